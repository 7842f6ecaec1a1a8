/*
 * Checks the import dialog against real MIDI and MusicXML files that the tests write to a
 * temporary directory. Some tests build the dialog themselves and read or click its controls;
 * others go through ImportDialog::Run, which blocks in a modal loop, so a zero-delay timer queued
 * beforehand finds the dialog and drives it from inside that loop. Previews play to an output that
 * records messages to a text file, and the tests read the notes back from there. The fixture
 * shares its services, the collected error reports, the directory and the record path with every
 * test. Playback has to be stopped before the directory goes away.
 */
#include "import/ui/import_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controls/dialog_look.h"
#include "controls/gui_test_app.h"
#include "controls/keyboard_walk.h"
#include "import/import_pipeline.h"
#include "import/musicxml_import.h"
#include "language/language.h"
#include "platform/midi_output.h"
#include "playback/midi_control.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "support/findings.h"
#include "support/import_fixtures.h"
#include "support/midi_writer.h"
#include "support/musicxml_writer.h"
#include "support/window_services.h"
#include "support/window_texts.h"

namespace kotoriba {
namespace {

using ::testing::ElementsAre;
using testing::GsRhythmPartSysEx;
using testing::HasInk;
using testing::MidiWriter;
using ::testing::StartsWith;
using testing::TempDir;
using testing::TimedChunk;

// Ticks per quarter note in the MIDI files written here. An eighth is then 48 ticks, a sixteenth
// 24 and a 4/4 measure 384, which is how the bare tick numbers in the tests below are to be read.
constexpr std::int64_t kQuarter = 96;

// A point on each button, in the dialog's client pixels.
QPoint On(ImportButton button) {
    // The points are the centres of the button rectangles checked in LooksAsTheProgramsDialogsDo:
    // Import at (20, 40) sized 88 by 27 gives 20 + 44 = 64 and 40 + 13 = 53. If the layout moves,
    // both places must change together.
    switch (button) {
        case ImportButton::Import:
            return {64, 53};
        case ImportButton::Cancel:
            return {184, 53};
        // PlayStop leaves the switch and takes the return below it, so the function has a return
        // value on every path without a default label.
        case ImportButton::PlayStop:
            break;
    }
    return {184, 18};
}

// Sends the press and the release to the native window instead of to a widget, so the dialog's own
// mouse handling decides which button was hit. windowHandle() is null until the native window
// exists, so the dialog must have been shown first, either by show() or by Run.
void Click(QDialog& dialog, ImportButton button) {
    QTest::mousePress(dialog.windowHandle(), Qt::LeftButton, {}, On(button));
    QTest::mouseRelease(dialog.windowHandle(), Qt::LeftButton, {}, On(button));
}

// The dialog's controls, found by their object names.
template <typename T>
T& Child(ImportDialog& dialog, const QString& name) {
    // The search needs both the type and the object name to match, so a control that keeps its
    // name but changes its class is reported as missing too.
    T* child = dialog.findChild<T*>(name);
    if (!child) {
        ADD_FAILURE() << "no control named " << name.toStdString();
        // The function returns a reference and has nothing to refer to here. Aborting ends the
        // whole test program, after the failure above has named the control.
        std::abort();
    }
    return *child;
}
QComboBox& ChannelList(ImportDialog& dialog) { return Child<QComboBox>(dialog, kChannelListName); }
QLabel& FindingsLabel(ImportDialog& dialog) { return Child<QLabel>(dialog, kFindingsLabelName); }
QSpinBox& BeatsSpin(ImportDialog& dialog) { return Child<QSpinBox>(dialog, kBeatsSpinName); }
QSpinBox& TempoSpin(ImportDialog& dialog) { return Child<QSpinBox>(dialog, kImportTempoSpinName); }
QComboBox& KeyList(ImportDialog& dialog) { return Child<QComboBox>(dialog, kKeyListName); }
OffscreenControl& ButtonControl(ImportDialog& dialog, ImportButton button) {
    return Child<OffscreenControl>(dialog, ImportButtonControlName(button));
}

// Runs the event loop until done() holds, for at most five seconds.
bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

// The note messages of a record file: note-ons and note-offs, as "90 3c 64".
std::vector<std::string> NoteMessages(const std::string& record) {
    std::vector<std::string> notes;
    for (const RecordedMessage& m : ReadMidiRecord(record)) {
        // The first hex digit is the message type: 8 is a note-off and 9 a note-on, on whichever
        // channel the second digit names. Program changes, controllers and system exclusive
        // messages are dropped, so the expectations don't depend on what a preview sends to set up
        // the device.
        if (m.bytes.starts_with('8') || m.bytes.starts_with('9')) notes.push_back(m.bytes);
    }
    return notes;
}

// Gives each test fresh services, a fresh directory and a fresh record file. Members are destroyed
// in reverse order, so the directory goes before the services do; that is why playback is stopped
// in TearDown and not left to a destructor.
class MidiImportDialogTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // against an output that could not be selected.
    void SetUp() override { ASSERT_TRUE(services_.UseOutput({"record:" + record_, ""})); }
    void TearDown() override { services_.playback.Stop(); }
    ImportDialogServices Services() { return test::ImportServicesOf(services_); }

    // Puts the chunk into a single track and always uses the same file name, so a second call in
    // one test overwrites the first file. A test that needs two files at once has to name them
    // itself.
    std::filesystem::path Write(const TimedChunk& chunk) {
        MidiWriter writer(0, kQuarter);
        chunk.WriteInto(writer.AddTrack());
        return writer.WriteTo(dir_.Path("song.mid"));
    }

    // Two voices of two quarters each: channel 0 high, channel 1 low.
    std::filesystem::path TwoVoices() {
        return Write(TimedChunk()
                         .Program(0, 0, 73)
                         .Program(1, 0, 33)
                         .Note(0, 0, 72, kQuarter)
                         .Note(0, kQuarter, 74, kQuarter)
                         .Note(1, 0, 48, kQuarter)
                         .Note(1, kQuarter, 50, kQuarter)
                         .End(2 * kQuarter));
    }

    // One note of eight quarters (two seconds in the preview) on channel 0.
    std::filesystem::path LongNote() {
        return Write(TimedChunk().Note(0, 0, 67, 8 * kQuarter).End(8 * kQuarter));
    }

    test::TestServices services_;
    // An alias into services_, so it must be declared after it.
    test::Findings& errors_ = services_.findings;
    TempDir dir_;
    // Initialised from dir_, so it must stay below it: members are initialised in the order of
    // declaration.
    std::string record_ = dir_.Path("record.txt").string();
};

TEST_F(MidiImportDialogTest, ListsTheChannelsThatAreNotDrums) {
    struct Case {
        const char* name;
        TimedChunk chunk;
        std::vector<int> channels;
        int selected;  // the row of the melody the analysis finds
    };
    // In the second case the GS part numbers decide: block 0x14 is part 4, channel 3 counted from
    // zero, and becomes drums, while 0x10 is part 10, channel 9, and becomes a normal part.
    // Channel 5 has no note but is listed for its program change. Row 2 is therefore channel 15,
    // whose note 62 is the melody. The empty list has -1, Qt's index for no selection.
    const Case cases[] = {
        {"notes on 0, 1 and the drum channel 9",
         TimedChunk().Note(0, 0, 60, 96).Note(1, 0, 48, 96).Note(9, 0, 36, 96).End(384),
         {0, 1},
         0},
        {"a GS rhythm part on channel 3, channel 9 made a normal part, a program change alone",
         TimedChunk()
             .SysEx(0, GsRhythmPartSysEx(0x14))
             .SysEx(0, GsRhythmPartSysEx(0x10, 0))
             .Program(5, 0, 10)
             .Note(3, 0, 36, 96)
             .Note(9, 0, 60, 96)
             .Note(15, 0, 62, 96)
             .End(384),
         {5, 9, 15},
         2},
        {"no channel event at all", TimedChunk().End(384), {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportDialog dialog(SongData::CreateEmpty(), Write(c.chunk), Services());
        QComboBox& list = ChannelList(dialog);
        // Fatal, because the loop indexes c.channels by the list's rows and would run past its end
        // if the list were longer.
        ASSERT_EQ(list.count(), static_cast<int>(c.channels.size()));
        for (int row = 0; row < list.count(); ++row) {
            // Rows count channels from 1 while ChannelOfRow counts from 0. The two spaces after
            // the number are part of the check: without them "Channel 1" would also match the
            // start of "Channel 16".
            EXPECT_TRUE(list.itemText(row).startsWith(
                QStringLiteral("Channel %1  ").arg(c.channels[row] + 1)));
            EXPECT_EQ(dialog.ChannelOfRow(row), c.channels[row]);
        }
        EXPECT_EQ(list.currentIndex(), c.selected);
    }
    EXPECT_TRUE(errors_.Lines().empty());
}

TEST_F(MidiImportDialogTest, LooksAsTheProgramsDialogsDo) {
    ImportDialog dialog(SongData::CreateEmpty(), TwoVoices(), Services());
    dialog.show();
    // The window has to be on screen before it is grabbed or clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MIDI インポート"));
    EXPECT_EQ(dialog.size(), QSize(250, 198));
    // The notice line below the choices too.
    EXPECT_EQ(testing::OverlappingControls(dialog), std::vector<std::string>{});
    const QImage shown = dialog.grab().toImage();
    // The point (5, 75) lies left of the buttons, which begin at x = 20, and below them, as they
    // end at y = 67, so only the background can be there.
    EXPECT_EQ(QColor(shown.pixel(5, 75)), kDialogBackground);

    struct Case {
        ImportButton button;
        const char* label;
        QRect rect;
    };
    const Case cases[] = {
        {ImportButton::Import, "　 読　込", QRect(20, 40, 88, 27)},
        {ImportButton::Cancel, "　 取　消", QRect(140, 40, 88, 27)},
        {ImportButton::PlayStop, "　 再　生", QRect(140, 5, 88, 27)},
    };
    for (const Case& c : cases) {
        // The enumerator's value serves as the index of the label, of the image slot and as the
        // control's id. Reordering ImportButton would change all three.
        const int index = static_cast<int>(c.button);
        SCOPED_TRACE(index);
        EXPECT_EQ(dialog.Buttons().Label(index), QString::fromUtf8(c.label));
        EXPECT_EQ(ButtonControl(dialog, c.button).geometry(), c.rect);
        EXPECT_EQ(ButtonControl(dialog, c.button).ControlId(), index);
        // Every label of the set is drawn in the dialog's text colour, the first too.
        EXPECT_TRUE(HasInk(dialog.Buttons().Slot(index).image, kImportButtonTextColour));
        // The check for the wrong colour is needed beside the one for the right colour: a label
        // drawn twice, once in each colour, would pass the first check alone.
        EXPECT_FALSE(HasInk(dialog.Buttons().Slot(index).image, kDefaultEnabledTextColour));
    }
    // The channel list keeps the default colours.
    EXPECT_NE(ChannelList(dialog).palette().color(QPalette::Window), kDialogBackground);
}

TEST_F(MidiImportDialogTest, SpeaksTheLanguageOfTheTranslation) {
    struct Case {
        Language language;
        const char* caption;
        const char* import;
        const char* firstRow;  // channel 1 with program 73
    };
    const Case kCases[] = {
        {Language::Japanese, "MIDI インポート", "　 読　込", "Channel 1  フルート  C5〜D5"},
        {Language::English, "MIDI Import", "Import", "Channel 1  Flute  C5〜D5"},
    };
    for (const Case& c : kCases) {
        const char* code = LanguageCode(c.language);
        SCOPED_TRACE(code);
        // Declared before the dialog so that the translation is in place while the dialog builds
        // its texts, and is removed only after the dialog is destroyed. It lives for one pass of
        // the loop, so the languages don't mix.
        const InstalledTranslations translations(c.language);
        ImportDialog dialog(SongData::CreateEmpty(), TwoVoices(), Services());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.Buttons().Label(static_cast<int>(ImportButton::Import)),
                  QString::fromUtf8(c.import));
        // The row is put together from translated and fixed parts: program 73 gives the flute's
        // name in the language, and notes 72 to 74 give C5〜D5, with note 60 as C4.
        EXPECT_EQ(ChannelList(dialog).itemText(0), QString::fromUtf8(c.firstRow));
        // The channel rows are whole in the list's drop-down.
        testing::ExpectTextsInLanguage(dialog, c.language, kImportButtonTextColour,
                                       QStringLiteral("import_dialog"), {}, {&ChannelList(dialog)});
    }
}

TEST_F(MidiImportDialogTest, ImportFillsTheSongWithTheMelodyAndItsLyrics) {
    // A flute melody with lyrics over a bass line and drums.
    const std::filesystem::path path = Write(TimedChunk()
                                                 .Program(0, 0, 73)
                                                 .Program(1, 0, 33)
                                                 .Note(0, 0, 72, 96)
                                                 .Lyric(0, "ka")
                                                 .Note(0, 96, 74, 96)
                                                 .Lyric(96, "ra")
                                                 .Note(0, 192, 76, 192)
                                                 .Lyric(192, "su")
                                                 .Note(1, 0, 36, 384)
                                                 .Note(9, 0, 35, 96)
                                                 .Note(9, 192, 38, 96)
                                                 .End(384));
    std::unique_ptr<SongData> song = SongData::CreateEmpty();
    SongData* given = song.get();
    // Must be queued before Run is called, since nothing after that call executes until the dialog
    // has closed. The timer fires in the dialog's own event loop, when ModalDialog can find it,
    // and the click on Import is what lets Run return.
    QTimer::singleShot(0,
                       [] { Click(*testing::ModalDialog<ImportDialog>(), ImportButton::Import); });
    song = ImportDialog::Run(nullptr, std::move(song), path, Services());
    ASSERT_EQ(song.get(), given);  // the same object, filled
    EXPECT_EQ(testing::ModalDialog<ImportDialog>(), nullptr);

    EXPECT_EQ(song->measureCount, 1);
    // Cells are eighths of 48 ticks: the notes at ticks 0, 96 and 192 land in cells 0, 2 and 4 of
    // measure 0, and the lyrics stand in the same cells. The file's 384 ticks make one 4/4
    // measure.
    EXPECT_EQ(song->GetCell(0, 0).slot[0], 72);
    EXPECT_EQ(song->GetCell(0, 2).slot[0], 74);
    EXPECT_EQ(song->GetCell(0, 4).slot[0], 76);
    EXPECT_EQ(song->LyricAt(0, 0, 0), "ka");
    EXPECT_EQ(song->LyricAt(0, 2, 0), "ra");
    EXPECT_EQ(song->LyricAt(0, 4, 0), "su");
    // Exactly what the import gives without the dialog.
    std::unique_ptr<SongData> expected = SongData::CreateEmpty();
    // Uses the same reporter as the dialog's services, so the final check for no reports covers
    // this direct import as well as the one through the dialog.
    ImportMidiFile(path, *expected, errors_.reporter);
    for (int cell = 0; cell < 8; ++cell) {
        for (int slot = 0; slot < kSlotsPerCell; ++slot) {
            EXPECT_EQ(song->GetCell(0, cell).slot[slot], expected->GetCell(0, cell).slot[slot]);
        }
    }
    EXPECT_TRUE(errors_.Lines().empty());
}

// The rows name the instrument and the range; the list starts on the melody
// the analysis finds, and the channel selected is the one imported.
TEST_F(MidiImportDialogTest, TheSelectedChannelIsImported) {
    // A bass line on channel 0 under a flute melody on channel 1.
    const std::filesystem::path path = Write(TimedChunk()
                                                 .Program(0, 0, 33)
                                                 .Program(1, 0, 73)
                                                 .Note(0, 0, 40, 96)
                                                 .Note(0, 96, 45, 96)
                                                 .Note(1, 0, 72, 96)
                                                 .Note(1, 96, 74, 96)
                                                 .Note(1, 192, 76, 96)
                                                 .Note(1, 288, 77, 96)
                                                 .End(384));
    struct Case {
        int row;  // -1: the list's first selection
        int firstNote;
        int channel;  // the one the window keeps the accompaniment without
    };
    // The first case leaves the selection alone and so proves the default; the other two pick each
    // row in turn. Row 1 is the default already, and choosing it explicitly must give the same
    // result.
    for (const Case c : {Case{-1, 72, 1}, Case{0, 40, 0}, Case{1, 72, 1}}) {
        SCOPED_TRACE(c.row);
        std::unique_ptr<SongData> song = SongData::CreateEmpty();
        // Capturing by reference is sound because the timer fires while Run is still blocking,
        // within the same pass of the loop.
        QTimer::singleShot(0, [&] {
            ImportDialog& dialog = *testing::ModalDialog<ImportDialog>();
            QComboBox& list = ChannelList(dialog);
            // The ranges come from the lowest and highest note: 40 and 45 are E2 and A2, 72 and 77
            // are C5 and F5. The bass on the first channel carries the runner-up mark, the flute
            // is the melody.
            EXPECT_EQ(list.itemText(0),
                      QStringLiteral("Channel 1  フィンガー・ベース  E2〜A2（次点）"));
            EXPECT_EQ(list.itemText(1), QStringLiteral("Channel 2  フルート  C5〜F5"));
            EXPECT_EQ(list.currentIndex(), 1);
            if (c.row >= 0) list.setCurrentIndex(c.row);
            Click(dialog, ImportButton::Import);
        });
        ImportDialogOutcome outcome;
        song = ImportDialog::Run(nullptr, std::move(song), path, Services(), &outcome);
        ASSERT_NE(song, nullptr);
        EXPECT_EQ(outcome.importedChannel, c.channel);
        EXPECT_FALSE(outcome.fileMessage.has_value());
        // The import may move a low line into the flutes' register by octaves.
        const int first = song->GetCell(0, 0).slot[0];
        // Accepts a shift by whole octaves only. The bass's 40 may arrive as 64, since 64 - 40 =
        // 24 leaves no remainder, but not as 65.
        EXPECT_EQ((first - c.firstNote) % 12, 0) << first;
        // For the flute this narrows the result to 72 or 84, no shift or one octave up. For the
        // bass it demands the opposite: an E can be neither of those two Cs.
        EXPECT_EQ(first == 72 || first == 84, c.firstNote == 72) << first;
    }
    EXPECT_TRUE(errors_.Lines().empty());
}

TEST_F(MidiImportDialogTest, CancelDeletesTheSongAndOtherClosesKeepIt) {
    struct Case {
        const char* name;
        std::function<void(ImportDialog&)> close;
        // The dialog's result alone can't tell the caller what happened to the song: the cancel
        // button and Esc both give Rejected, yet only the button makes Run return null. Accepted
        // doesn't prove an import either, as the last case shows.
        bool songKept;
        int result;
    };
    const Case cases[] = {
        {"the cancel button", [](ImportDialog& d) { Click(d, ImportButton::Cancel); }, false,
         QDialog::Rejected},
        {"Esc", [](ImportDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true,
         QDialog::Rejected},
        // Pressed on the background, let go on the import button: it closes
        // without importing.
        {"a release alone on the import button",
         [](ImportDialog& d) {
             QTest::mousePress(d.windowHandle(), Qt::LeftButton, {}, {5, 75});
             QTest::mouseRelease(d.windowHandle(), Qt::LeftButton, {}, On(ImportButton::Import));
         },
         true, QDialog::Accepted},
    };
    const std::filesystem::path path = TwoVoices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SongData> song = SongData::CreateEmpty();
        // Three measures mark the song as untouched; an import would replace the count.
        song->Reset(3, 4, 0, 0, test::Discarded());
        SongData* given = song.get();
        // Neither Accepted nor Rejected, so a dialog that never emitted finished fails the
        // comparison.
        int result = -1;
        QTimer::singleShot(0, [&] {
            ImportDialog& dialog = *testing::ModalDialog<ImportDialog>();
            // Connected before the closing action, because finished is emitted while the dialog
            // closes and would otherwise be missed.
            QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
            c.close(dialog);
        });
        song = ImportDialog::Run(nullptr, std::move(song), path, Services());
        EXPECT_EQ(result, c.result);
        if (c.songKept) {
            EXPECT_EQ(song.get(), given);
            EXPECT_EQ(song->measureCount, 3);  // not imported
        } else {
            EXPECT_EQ(song, nullptr);
        }
    }
}

// Tab visits every control as they stand, each with a name; the keyboard
// alone imports the second channel.
TEST_F(MidiImportDialogTest, TheKeyboardAloneImports) {
    std::vector<std::string> walk, nameless;
    int result = -1;
    QTimer::singleShot(0, [&] {
        ImportDialog& dialog = *testing::ModalDialog<ImportDialog>();
        QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
        // A widget reports focus only in the active window, so the dialog is made active before
        // the list is given the focus.
        QApplication::setActiveWindow(&dialog);
        ChannelList(dialog).setFocus();
        ASSERT_TRUE(WaitFor([&] { return ChannelList(dialog).hasFocus(); }));
        // The walk starts from the focused list, which is why the channel list comes first in the
        // expected names. It runs before the keys below, as the import ends the dialog.
        walk = testing::TabWalk();
        nameless = testing::NamelessControls(dialog);
        QTest::keyClick(&ChannelList(dialog), Qt::Key_Down);
        ASSERT_TRUE(testing::TabTo(ButtonControl(dialog, ImportButton::Import)));
        // Sent to whatever holds the focus after TabTo, so the button is pressed only if Tab
        // really reached it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    });
    std::unique_ptr<SongData> song =
        ImportDialog::Run(nullptr, SongData::CreateEmpty(), TwoVoices(), Services());
    EXPECT_EQ(walk, (std::vector<std::string>{"チャンネル", "再生", "読込", "取消", "拍子",
                                              "テンポ", "調", "弱起"}));
    EXPECT_EQ(nameless, std::vector<std::string>{});
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_NE(song, nullptr);
}

TEST_F(MidiImportDialogTest, PreviewPlaysTheSelectedChannelAndItsLabelComesBack) {
    ImportDialog dialog(SongData::CreateEmpty(), TwoVoices(), Services());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Row 0 is the melody and the default here, so choosing row 1 shows that the preview follows
    // the selection and not the analysis.
    ChannelList(dialog).setCurrentIndex(1);  // Channel 2
    Click(dialog, ImportButton::PlayStop);
    EXPECT_TRUE(dialog.Previewing());
    EXPECT_EQ(dialog.Buttons().Label(2), QString::fromUtf8(kPreviewStopLabel));
    // The end of the preview brings the label back by itself.
    ASSERT_TRUE(WaitFor([&] { return !dialog.Previewing(); }));
    EXPECT_EQ(dialog.Buttons().Label(2), QString::fromUtf8(kPreviewPlayLabel));
    services_.playback.Stop();  // the play thread closes the record file
    // Channel 2 alone: no note of channel 1 sounds.
    const std::vector<std::string> expected = {"91 30 64", "81 30 00", "91 32 64", "81 32 00"};
    EXPECT_EQ(NoteMessages(record_), expected);
    EXPECT_TRUE(errors_.Lines().empty());
}

TEST_F(MidiImportDialogTest, SecondPressStopsThePreview) {
    ImportDialog dialog(SongData::CreateEmpty(), LongNote(), Services());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Click(dialog, ImportButton::PlayStop);
    ASSERT_TRUE(dialog.Previewing());
    ASSERT_TRUE(WaitFor([&] { return services_.playback.HasPlayer(); }));
    // Stopping before the note has begun would leave the record without notes, and the check
    // below, which wants exactly one, would fail.
    ASSERT_TRUE(WaitFor([&] { return !NoteMessages(record_).empty(); }));  // the note starts
    Click(dialog, ImportButton::PlayStop);
    EXPECT_FALSE(dialog.Previewing());
    // Waited for, since the player may go a little later than the dialog's own state, which is
    // checked at once above.
    EXPECT_TRUE(WaitFor([&] { return !services_.playback.HasPlayer(); }));
    EXPECT_EQ(dialog.Buttons().Label(2), QString::fromUtf8(kPreviewPlayLabel));
    // The device was reset and closed before the note's end, which never came.
    EXPECT_THAT(NoteMessages(record_), ElementsAre(StartsWith("90 43 64")));
    // Pressed again, it plays again.
    Click(dialog, ImportButton::PlayStop);
    EXPECT_TRUE(dialog.Previewing());
    EXPECT_TRUE(WaitFor([&] { return services_.playback.HasPlayer(); }));
}

TEST_F(MidiImportDialogTest, ClosingWhilePreviewingStopsThePreview) {
    const std::filesystem::path path = LongNote();
    // Captures the fixture for the record's path. The WaitFor below runs a nested event loop
    // inside the dialog's modal one, so the dialog stays alive while the note begins.
    QTimer::singleShot(0, [this] {
        ImportDialog& dialog = *testing::ModalDialog<ImportDialog>();
        Click(dialog, ImportButton::PlayStop);
        EXPECT_TRUE(dialog.Previewing());
        EXPECT_TRUE(WaitFor([&] { return !NoteMessages(record_).empty(); }));  // the note starts
        Click(dialog, ImportButton::Cancel);
    });
    EXPECT_EQ(ImportDialog::Run(nullptr, SongData::CreateEmpty(), path, Services()), nullptr);
    // Checked without waiting, unlike after a press on the stop button: once Run has returned, the
    // player must already be gone.
    EXPECT_FALSE(services_.playback.HasPlayer());
    // The note was cut off by the stop (all notes off), not left to end.
    EXPECT_THAT(NoteMessages(record_), ElementsAre(StartsWith("90 43 64")));
    EXPECT_TRUE(errors_.Lines().empty());
}

TEST_F(MidiImportDialogTest, APreviewStopsAPlaybackThatRuns) {
    // The main window's playback of another sequence.
    MidiFormat0 song;
    song.Track()->AddNote(0, 0, 60, 100, 16 * 960);
    song.Track()->AddEndOfTrack(0, errors_.reporter);
    // Started through the same playback service that the dialog receives, so the preview finds a
    // player already at work.
    services_.playback.Play(song, nullptr, nullptr, LeadingSilence::Keep);
    ASSERT_TRUE(services_.playback.HasPlayer());

    ImportDialog dialog(SongData::CreateEmpty(), TwoVoices(), Services());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Taken after the window is exposed so that only the click is timed. The click has to stop the
    // running playback and return within a second, not wait for its long note to end. The steady
    // clock is immune to changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    Click(dialog, ImportButton::PlayStop);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(dialog.Previewing());
    ASSERT_TRUE(WaitFor([&] { return !dialog.Previewing(); }));
}

TEST_F(MidiImportDialogTest, WithAnEmptyListThePlayButtonDoesNothing) {
    ImportDialog dialog(SongData::CreateEmpty(), Write(TimedChunk().End(384)), Services());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Click(dialog, ImportButton::PlayStop);
    EXPECT_FALSE(dialog.Previewing());
    EXPECT_EQ(dialog.Buttons().Label(2), QString::fromUtf8(kPreviewPlayLabel));
    EXPECT_FALSE(services_.playback.HasPlayer());
}

TEST_F(MidiImportDialogTest, AnUnreadableFileGivesAnEmptyListAndAnEmptySong) {
    // A standard MIDI file begins with MThd, so these bytes exist as a file but fail as MIDI.
    // missing.mid is never written, which gives the other kind of failure.
    testing::WriteBytes(dir_.Path("not-midi.mid"), {'R', 'I', 'F', 'F', 0, 0, 0, 0});
    for (const char* name : {"missing.mid", "not-midi.mid"}) {
        SCOPED_TRACE(name);
        // Tells a list that was never looked at, -1, from one that was found empty, 0.
        int rows = -1;
        QTimer::singleShot(0, [&] {
            ImportDialog& dialog = *testing::ModalDialog<ImportDialog>();
            rows = ChannelList(dialog).count();
            Click(dialog, ImportButton::PlayStop);
            EXPECT_FALSE(dialog.Previewing());
            Click(dialog, ImportButton::Import);
        });
        std::unique_ptr<SongData> song = SongData::CreateEmpty();
        song->Reset(3, 4, 0, 0, test::Discarded());
        song = ImportDialog::Run(nullptr, std::move(song), dir_.Path(name), Services());
        EXPECT_EQ(rows, 0);
        ASSERT_NE(song, nullptr);
        // Down from the three measures set above: importing an unreadable MIDI file empties the
        // song. An unreadable score behaves differently and leaves the song as it was, see
        // AnUnreadableScoreIsReportedAndLeavesTheSong.
        EXPECT_EQ(song->measureCount, 0);
        // The reader's own reports, shown and gone past.
        EXPECT_FALSE(errors_.Lines().empty());
        // Each file has to produce its own reports; without this the second case would pass on
        // those of the first.
        errors_.Clear();
    }
}

// Without an output device the play thread reports while the preview starts;
// nothing waits for the report, and the dialog goes on.
// (Last in this file: a player without a device stays until the next playback.)
TEST_F(MidiImportDialogTest, AFailingDeviceNeverFreezesTheDialog) {
    // Replaces the recording output that SetUp selected.
    ASSERT_TRUE(services_.UseOutput({"none", ""}));
    {
        ImportDialog dialog(SongData::CreateEmpty(), TwoVoices(), Services());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // A dialog that waited for the report would never return from the
        // click: the test program's time limit catches that.
        Click(dialog, ImportButton::PlayStop);
        EXPECT_TRUE(WaitFor([&] { return !dialog.Previewing(); }));
        // The report comes from the play thread and may arrive after the preview has ended, so it
        // is waited for separately.
        EXPECT_TRUE(WaitFor([&] { return !errors_.Boxes().empty(); }));
    }
    // Runs after the block has destroyed the dialog, so reports made during its destruction are
    // cleared as well.
    errors_.Clear();
}

// A score of a piano part and a flute part (the one chosen); the flute's
// 32nd note cannot be shown and moves.
std::filesystem::path WriteScore(const std::filesystem::path& path) {
    // Eight divisions to the quarter in 4/4, so a measure holds 32. The piano fills it with one
    // note; the flute has 8 + 1 + 7 + 16 = 32, where the length of 1 is the 32nd note.
    const std::string attributes = testing::XmlAttributes(8, 4, 4);
    const std::string xml = testing::XmlScore(
        {{"Piano", testing::XmlMeasure(attributes + testing::XmlNote("C6", 32))},
         {"Flute",
          testing::XmlMeasure(attributes + testing::XmlRest(8) + testing::XmlNote("A4", 1) +
                              testing::XmlNote("B4", 7) + testing::XmlRest(16))}});
    // The stream is a temporary and closes at the end of the statement, so the whole text is on
    // disk before a dialog reads it.
    std::ofstream(path) << xml;
    return path;
}

TEST_F(MidiImportDialogTest, AScoreListsItsPartsAndImportsTheChosenOne) {
    const std::filesystem::path path = WriteScore(dir_.Path("score.musicxml"));
    // The flute, the default, comes first and then the piano, so both the choice left as found and
    // a changed one are imported.
    for (int row : {1, 0}) {
        SCOPED_TRACE(row);
        errors_.Clear();
        std::unique_ptr<SongData> song = SongData::CreateEmpty();
        QTimer::singleShot(0, [row] {
            ImportDialog& dialog = *testing::ModalDialog<ImportDialog>();
            EXPECT_TRUE(dialog.ListsParts());
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MusicXML インポート"));
            ASSERT_EQ(ChannelList(dialog).count(), 2);
            // Two notes, from A4 to B4.
            EXPECT_EQ(ChannelList(dialog).itemText(1), QStringLiteral("Flute (2, A4-B4)"));
            EXPECT_EQ(ChannelList(dialog).currentIndex(), 1);  // the flute
            ChannelList(dialog).setCurrentIndex(row);
            Click(dialog, ImportButton::Import);
        });
        ImportDialogOutcome outcome;
        song = ImportDialog::Run(nullptr, std::move(song), path, Services(), &outcome);
        ASSERT_NE(song, nullptr);
        std::unique_ptr<SongData> expected = SongData::CreateEmpty();
        // The same import without the dialog gives the cells and the notice to compare with. Its
        // reports go to the discarding reporter, so that the check for no reports concerns the
        // dialog alone.
        const MusicXmlImport result = ImportMusicXml(*LoadMusicXmlScore(path, test::Discarded()),
                                                     row, *expected, test::Discarded());
        for (int cell = 0; cell < 8; ++cell) {
            for (int slot = 0; slot < kSlotsPerCell; ++slot) {
                EXPECT_EQ(song->GetCell(0, cell).slot[slot], expected->GetCell(0, cell).slot[slot]);
            }
        }
        // The note moved is told once, after the import, by the window: no box.
        EXPECT_EQ(result.simplified.retimed, row == 1 ? 1 : 0);
        EXPECT_EQ(outcome.simplificationNotice.toStdString(),
                  SimplificationNotice(result.simplified));
        // Only the flute has a note to move. The piano's single note starts on the measure and
        // fills it, so its notice is empty.
        EXPECT_EQ(outcome.simplificationNotice.isEmpty(), row != 1);
        EXPECT_TRUE(errors_.Lines().empty());
    }
}

TEST_F(MidiImportDialogTest, APartPreviewPlaysItsMelody) {
    ImportDialog dialog(SongData::CreateEmpty(), WriteScore(dir_.Path("score.xml")), Services());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // No part is selected first, so the default one, the flute, is heard: 45 and 47 are hex for A4
    // and B4, notes 69 and 71. The piano's C6 must not appear.
    Click(dialog, ImportButton::PlayStop);
    ASSERT_TRUE(WaitFor([&] { return !dialog.Previewing(); }));
    services_.playback.Stop();
    const std::vector<std::string> expected = {"90 45 64", "80 45 00", "90 47 64", "80 47 00"};
    EXPECT_EQ(NoteMessages(record_), expected);
}

TEST_F(MidiImportDialogTest, AnUnreadableScoreIsReportedAndLeavesTheSong) {
    const std::filesystem::path path = dir_.Path("broken.mxl");
    // An .mxl file is a zip archive and these are a zip entry's first four bytes, so the file
    // looks right at the start and fails further in. The space after \x04 ends the escape; a hex
    // digit there would be read as part of it.
    std::ofstream(path) << "PK\x03\x04 not a zip";
    std::unique_ptr<SongData> song = SongData::CreateEmpty();
    song->Reset(3, 4, 0, 0, test::Discarded());
    QTimer::singleShot(0, [] {
        ImportDialog& dialog = *testing::ModalDialog<ImportDialog>();
        EXPECT_EQ(ChannelList(dialog).count(), 0);
        Click(dialog, ImportButton::Import);
    });
    song = ImportDialog::Run(nullptr, std::move(song), path, Services());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->measureCount, 3);
    // One report for opening the dialog and pressing Import together, so the failure is not told
    // twice. Fatal because the next line reads the first element.
    ASSERT_EQ(errors_.Lines().size(), 1u);
    EXPECT_THAT(errors_.Lines()[0], StartsWith("MXL"));
}

TEST_F(MidiImportDialogTest, ShowsWhatTheImportFoundAndWritesWhatTheUserChose) {
    // 6/8, as the denominator is stored as a power of two and 3 means 8. The tempo is in
    // microseconds per quarter: 60,000,000 / 422,535 is 142. No sharps or flats with the minor
    // flag is Am.
    const std::filesystem::path path = Write(TimedChunk()
                                                 .TimeSignature(0, 6, 3)
                                                 .Tempo(0, 422535)
                                                 .KeySignature(0, 0, 1)
                                                 .Program(0, 0, 73)
                                                 .Note(0, 0, 69, 144)
                                                 .Note(0, 144, 72, 144)
                                                 .Note(0, 288, 76, 144)
                                                 .Note(0, 432, 69, 144)
                                                 .End(576));
    {
        // Never shown: the constructor alone fills the controls from the file. The beats are
        // quarters, so a 6/8 measure of six eighths counts as 3.
        ImportDialog dialog(SongData::CreateEmpty(), path, Services());
        EXPECT_EQ(BeatsSpin(dialog).value(), 3);
        EXPECT_EQ(TempoSpin(dialog).value(), 142);
        EXPECT_EQ(KeyList(dialog).currentText(), QStringLiteral("Am"));
        EXPECT_EQ(FindingsLabel(dialog).text(),
                  QStringLiteral("拍子 6/8 (3拍)・テンポ 142\n調 Am・Channel 1"));
    }

    std::unique_ptr<SongData> song = SongData::CreateEmpty();
    QTimer::singleShot(0, [] {
        ImportDialog& dialog = *testing::ModalDialog<ImportDialog>();
        BeatsSpin(dialog).setValue(6);
        TempoSpin(dialog).setValue(90);
        // On a list that can't be edited this selects the entry with that text and does nothing if
        // there is none.
        KeyList(dialog).setCurrentText(QStringLiteral("Em"));
        Click(dialog, ImportButton::Import);
    });
    song = ImportDialog::Run(nullptr, std::move(song), path, Services());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->beatsPerMeasure, 6);
    EXPECT_EQ(song->info.tempo, 90);
    EXPECT_EQ(std::string(FieldText(song->keyName)), "Em");
    EXPECT_EQ(song->measureCount, 1);
    // With six quarters to the measure, the file's 576 ticks make one measure of 12 eighth cells,
    // and the last note, at tick 432, stands in cell 432 / 48 = 9. With the three beats found in
    // the file it would fall in the second measure.
    EXPECT_EQ(song->GetCell(0, 9).slot[0], 69);
}

// The voice that comes next after the melody is named and can be picked; the
// first bar line the import found is shown and moved by sixteenths before
// the score is written, and the file's other channels follow the music.
TEST_F(MidiImportDialogTest, NamesTheRunnerUpAndMovesTheFirstBarLine) {
    // A flute tune with an upbeat of three eighths over a held violin line.
    TimedChunk chunk;
    chunk.Program(0, 0, 73).Program(1, 0, 40);
    chunk.Note(0, 0, 67, 48).Note(0, 48, 69, 48).Note(0, 96, 71, 48);
    // The upbeat takes 3 * 48 = 144 ticks, so each bar starts at 144 plus a multiple of 384. In
    // both voices the notes of a bar add up to 384 ticks.
    for (int bar = 0; bar < 4; ++bar) {
        chunk.Note(0, 144 + bar * 384, 72, 288).Note(0, 144 + bar * 384 + 288, 74, 96);
        chunk.Note(1, 144 + bar * 384, 60, 384);
    }
    const std::filesystem::path path = Write(chunk.End(144 + 4 * 384));
    {
        ImportDialog dialog(SongData::CreateEmpty(), path, Services());
        EXPECT_TRUE(FindingsLabel(dialog).text().endsWith(QStringLiteral("（次点 Channel 2）")))
            << FindingsLabel(dialog).text().toStdString();
        EXPECT_TRUE(ChannelList(dialog).itemText(1).endsWith(QString::fromUtf8(kRunnerUpMark)));
        // 144 ticks are six sixteenths of 24. The maximum is one less than the 16 sixteenths of a
        // 4/4 measure, as an upbeat is shorter than a full measure.
        EXPECT_EQ(Child<QSpinBox>(dialog, kUpbeatSpinName).value(), 6);
        EXPECT_EQ(Child<QSpinBox>(dialog, kUpbeatSpinName).maximum(), 15);
    }
    struct Case {
        int upbeat;          // sixteenths before the first bar line, as the player leaves it
        int firstCell;       // where the upbeat's first note stands (cells of an eighth)
        int onTheBarLine;    // the note on the first bar line
        std::int64_t delay;  // how much later the song's music comes than the file's
    };
    // The upbeat stands at the end of measure 0. Six sixteenths are three eighths, so it starts in
    // cell 8 - 3 = 5, 5 * 48 = 240 ticks late, and the C at tick 144 meets the bar line at 384.
    // With two sixteenths it starts in cell 7, 336 ticks late, and the second note, at tick 48,
    // meets the bar line instead.
    for (const Case& c : {Case{6, 5, 72, 240}, Case{2, 7, 69, 336}}) {
        SCOPED_TRACE(c.upbeat);
        QTimer::singleShot(0, [&c] {
            ImportDialog& dialog = *testing::ModalDialog<ImportDialog>();
            Child<QSpinBox>(dialog, kUpbeatSpinName).setValue(c.upbeat);
            Click(dialog, ImportButton::Import);
        });
        ImportDialogOutcome outcome;
        std::unique_ptr<SongData> song =
            ImportDialog::Run(nullptr, SongData::CreateEmpty(), path, Services(), &outcome);
        ASSERT_NE(song, nullptr);
        EXPECT_EQ(song->GetCell(0, c.firstCell).slot[0], 67);
        EXPECT_EQ(song->GetCell(1, 0).slot[0], c.onTheBarLine);
        EXPECT_EQ(outcome.musicDelay, c.delay);
    }
}

TEST_F(MidiImportDialogTest, SaysWhenTheMetreDoesNotFitOrChanges) {
    // One 9/8 bar is 9 * 48 = 432 ticks, so the change to 6/8 falls on a bar line.
    const std::filesystem::path path = Write(
        TimedChunk().TimeSignature(0, 9, 3).TimeSignature(432, 6, 3).Note(0, 0, 72, 96).End(864));
    ImportDialog dialog(SongData::CreateEmpty(), path, Services());
    // 9/8 is four and a half quarters, which is no whole number of beats, so the dialog offers 4
    // and says so in the label. With no tempo in the file, the label shows 120 and marks it as not
    // specified.
    EXPECT_EQ(BeatsSpin(dialog).value(), 4);
    EXPECT_EQ(FindingsLabel(dialog).text(),
              QStringLiteral("拍子 9/8 (4拍)・テンポ 120 (指定なし)\n調 C・Channel 1\n"
                             "9/8 は 4/4 で読み込みます。\n"
                             "拍子は途中で変わります。"));
    // Both remarks belong in the label alone; neither may arrive as an error report.
    EXPECT_TRUE(errors_.Lines().empty());
}

}  // namespace
}  // namespace kotoriba
