/*
 * Checks the dialogs that edit a song's information and choose the shape of a new song. The tests
 * never show a dialog: they find its controls by object name, set values as a user would, and read
 * the outcome through Chosen(). For song information that is an optional, empty while a text does
 * not fit the song file.
 */
#include "app/song_information_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "app/new_song_dialog.h"
#include "controls/gui_test_app.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {
namespace {

// Looks up a control by type and object name together, so T has to match the control that carries
// the name.
template <class T>
T* Child(QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Texts are kept as CP932 bytes, hence the conversion of the title; plain ASCII is the same in
// both encodings.
SongInformation Information() {
    SongInformation information;
    information.title = ToCp932(QStringLiteral("さくら"));
    information.composer = "composer";
    information.tempo = 96;
    information.beatsPerMeasure = 3;
    information.keyIndex = 15;
    return information;
}

TEST(SongInformationDialog, ShowsTheInformationAndGivesWhatWasTyped) {
    SongInformationDialog dialog(Information());
    EXPECT_EQ(Child<QLineEdit>(dialog, kTitleEditName)->text(), QStringLiteral("さくら"));
    EXPECT_EQ(Child<QSpinBox>(dialog, kSongTempoSpinName)->value(), 96);
    EXPECT_EQ(Child<QComboBox>(dialog, kMetreComboName)->currentText(), QStringLiteral("3/4"));
    EXPECT_TRUE(Child<QComboBox>(dialog, kSongKeyComboName)->currentText().startsWith("Am"));
    EXPECT_EQ(Child<QComboBox>(dialog, kSongKeyComboName)->count(), 30);
    Child<QLineEdit>(dialog, kLyricistEditName)->setText(QStringLiteral("作詞者"));
    Child<QSpinBox>(dialog, kSongTempoSpinName)->setValue(400);  // beyond: the highest
    // Rows start at one beat, so row 5 is 6/4 and gives beatsPerMeasure 6.
    Child<QComboBox>(dialog, kMetreComboName)->setCurrentIndex(5);
    Child<QComboBox>(dialog, kSongKeyComboName)->setCurrentIndex(9);
    const std::optional<SongInformation> chosen = dialog.Chosen();
    ASSERT_TRUE(chosen);
    // Built on the starting values, so the untouched title and composer must come through the
    // dialog unchanged.
    SongInformation expected = Information();
    expected.lyricist = ToCp932(QStringLiteral("作詞者"));
    expected.tempo = kMaxSongTempo;
    expected.beatsPerMeasure = 6;
    expected.keyIndex = 9;
    EXPECT_EQ(*chosen, expected);
}

TEST(SongInformationDialog, ATextTheSongFileCannotHoldIsNamedAndNotTaken) {
    struct Case {
        const char* field;
        QString text;
    };
    const Case kCases[] = {
        {kTitleEditName, QString(32, QChar(u'あ'))},          // 64 bytes: one too many
        {kComposerEditName, QStringLiteral("Kōsaku")},        // ō is not in CP932
        {kLyricistEditName, QString(128, QLatin1Char('x'))},  // 128 bytes
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.field);
        SongInformationDialog dialog(Information());
        Child<QLineEdit>(dialog, c.field)->setText(c.text);
        EXPECT_FALSE(dialog.Chosen());
        // accept() has to refuse as well, not just Chosen(). The result of a QDialog starts as
        // Rejected and stays so until it closes as accepted.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);  // still open
        EXPECT_FALSE(Child<QLabel>(dialog, kInformationProblemName)->text().isEmpty());
    }
    SongInformationDialog dialog(Information());
    // 31 characters of two bytes and one of a single byte: 31 * 2 + 1 = 63, the longest title that
    // fits.
    Child<QLineEdit>(dialog, kTitleEditName)->setText(QString(31, QChar(u'あ')) + "x");  // 63
    EXPECT_TRUE(dialog.Chosen());
}

TEST(NewSongDialog, AMetreALengthAndAKey) {
    NewSongDialog dialog;
    EXPECT_EQ(dialog.Chosen(), (NewSongChoice{4, 32, 0}));
    auto* measures = Child<QSpinBox>(dialog, kNewMeasuresSpinName);
    EXPECT_EQ(measures->maximum(), 256);
    // Allowed at four beats a measure, but not after the change to eight. 256 measures of 4 beats
    // and 128 of 8 are both 1024 beats, so the spin box lowers its maximum and pulls 200 down to
    // 128.
    measures->setValue(200);
    Child<QComboBox>(dialog, kNewMetreComboName)->setCurrentIndex(7);  // 8/4
    EXPECT_EQ(measures->maximum(), 128);
    Child<QComboBox>(dialog, kNewKeyComboName)->setCurrentIndex(17);
    EXPECT_EQ(dialog.Chosen(), (NewSongChoice{8, 128, 17}));
}

}  // namespace
}  // namespace kotoriba
