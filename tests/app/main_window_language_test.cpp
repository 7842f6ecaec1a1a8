// The main window and the dialogs it opens by itself, in each language: every
// control's text comes from the translation (English holds no Japanese but the
// song's own texts), fits its control, and the bitmap buttons' labels stay on
// their faces.

#include <gtest/gtest.h>

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/about_dialog.h"
#include "app/help_window.h"
#include "app/main_buttons.h"
#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "app/new_song_dialog.h"
#include "app/song_information_dialog.h"
#include "app/sound_settings_dialog.h"
#include "controls/button_picture.h"
#include "controls/gui_test_app.h"
#include "language/language.h"
#include "notation/ui/fingering_legend.h"
#include "notation/ui/sign_palette.h"
#include "song/ui/cp932_text.h"
#include "support/song_writer.h"
#include "support/window_services.h"
#include "support/window_texts.h"

namespace kotoriba {
namespace {

// The literals are UTF-8, while the song's text fields are given CP932 bytes, so the text goes
// through QString.
std::string Cp932(const char* utf8) { return ToCp932(QString::fromUtf8(utf8)); }

// Writes eight 4/4 measures of one whole note each, all with a syllable. The title, names and
// lyrics are Japanese in both languages, since they belong to the song and not to the translation.
std::filesystem::path WriteKojo(const std::string& name) {
    test::SongImageWriter writer = test::SongImageWriter::FullFile();
    const std::string syllable = Cp932("ら");
    for (int m = 0; m < 8; ++m) {
        // A measure takes 8 cells: measure 2 starts at cell 16 and holds through 17 to 23. The
        // notes run 69 to 73 and start over, so measure 5 has 69 again.
        writer.Cell(8 * m, 69 + m % 5, slot::Hold, slot::TwoPart, {syllable});
        writer.Cells(8 * m + 1, 7, slot::Hold, slot::Hold, slot::TwoPart);
    }
    writer.Trailer(8, 4, 0, 0)
        .Title(Cp932("荒城の月"))
        .Composer(Cp932("滝廉太郎"))
        .Lyricist(Cp932("土井晩翠"))
        .Tempo(80);
    return writer.WriteFile(name);
}

// What the window must show in one language, compared letter by letter.
struct LanguageCase {
    Language language;
    const char* notation;  // the first notation
    const char* open;      // the open button's label
    const char* caption;   // the song's caption
};

// The caption is the same in both rows because it is made of the song's title and the program's
// name. The wide spaces in the Japanese label are part of the expected text.
const LanguageCase kLanguages[] = {
    {Language::Japanese, "尺八(琴古流)", "   読　込", "荒城の月 — Kotoriba"},
    {Language::English, "Shakuhachi (Kinko)", "Open", "荒城の月 — Kotoriba"},
};

// Holds the services and a data folder; the tests build their windows themselves, one set per
// language.
class MainWindowLanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    test::TestServices services_;
    QTemporaryDir dataHome_;
};

TEST_F(MainWindowLanguageTest, EveryTextIsTranslatedAndFits) {
    const std::filesystem::path song = WriteKojo("kojo.ksd");
    for (const LanguageCase& c : kLanguages) {
        const char* code = LanguageCode(c.language);
        SCOPED_TRACE(code);
        // Installed before the window is built, so its texts are made in this language. As a local
        // declared earlier it also outlives the window.
        const InstalledTranslations translations(c.language);
        MainWindow w(test::WindowServicesOf(services_));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.OpenSongPath(QString::fromStdString(song.string()));
        ASSERT_NE(w.Song(), nullptr);

        EXPECT_EQ(testing::NotationCombo(w).itemText(0), QString::fromUtf8(c.notation));
        EXPECT_EQ(w.Buttons().Label(static_cast<int>(MainButton::Open)), QString::fromUtf8(c.open));
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        // Comparing with an empty list, rather than testing for emptiness, prints the offending
        // texts when it fails.
        EXPECT_EQ(testing::ClippedTexts(w), std::vector<std::string>{});
        for (int i = 0; i < kMainButtonCount; ++i) {
            SCOPED_TRACE(w.Buttons().Label(i).toStdString());
            // The label is part of the button's picture, so the check gets the image and the text
            // colour instead of a string.
            EXPECT_TRUE(testing::LabelFits(w.Buttons().Slot(i).image, kDefaultEnabledTextColour));
        }
        // The loop's settings, in the menu of its button.
        auto* loop = w.findChild<QToolButton*>();
        ASSERT_NE(loop, nullptr);
        ASSERT_NE(loop->menu(), nullptr);
        if (c.language == Language::English) {
            // The caption is passed as an exception, since the song's title in it stays Japanese.
            EXPECT_EQ(testing::JapaneseTexts(w, {w.windowTitle()}), QStringList{});
            EXPECT_EQ(testing::JapaneseTexts(*loop->menu()), QStringList{});
        }
        testing::SaveScreenshot(w, QStringLiteral("main_window_") + QLatin1String(code));
        // popup() returns at once, where exec() would block the test. The point is the button's
        // lower left corner, so the menu opens right below it. It has to be shown before its texts
        // are measured.
        loop->menu()->popup(loop->mapToGlobal(QPoint(0, loop->height())));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loop->menu()));
        EXPECT_EQ(testing::ClippedTexts(*loop->menu()), std::vector<std::string>{});
        testing::SaveScreenshot(*loop->menu(), QStringLiteral("loop_menu_") + QLatin1String(code));
        loop->menu()->close();
    }
}

// The dialogs the window opens without a service of their own.
TEST_F(MainWindowLanguageTest, TheWindowsOwnDialogsAreTranslatedAndFit) {
    for (const LanguageCase& c : kLanguages) {
        const char* code = LanguageCode(c.language);
        SCOPED_TRACE(code);
        const InstalledTranslations translations(c.language);
        // Port names are data and not translated, so they are plain Latin text here; Japanese ones
        // would fail the English check below. The same goes for the title and composer further
        // down.
        const std::vector<std::string> ports = {"Synth input port 0", "Keyboard 1"};
        SoundSettingsDialog sound(SoundSettings{}, ports, true);
        AboutDialog about;
        HelpWindow help;
        FingeringLegend legend;
        NewSongDialog newSong;
        SongInformation information;
        information.title = "Sakura";
        information.composer = "Traditional";
        SongInformationDialog songInformation(information);
        // Points at the locals above, which live until the end of this language's round. A new
        // dialog needs a row here, and its name becomes part of the screenshot's name.
        const std::pair<QWidget*, const char*> kDialogs[] = {
            {&sound, "sound_settings_dialog"},
            {&about, "about_dialog"},
            {&help, "help_window"},
            {&legend, "fingering_legend"},
            {&newSong, "new_song_dialog"},
            {&songInformation, "song_information_dialog"}};
        for (const auto& [dialog, name] : kDialogs) {
            SCOPED_TRACE(name);
            // Shown with show() and not exec(), so the test goes on while the dialog is up.
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            EXPECT_EQ(testing::ClippedTexts(*dialog), std::vector<std::string>{});
            if (c.language == Language::English) {
                EXPECT_EQ(testing::JapaneseTexts(*dialog), QStringList{});
            }
            testing::SaveScreenshot(*dialog, QLatin1String(name) + u'_' + QLatin1String(code));
            dialog->close();
        }
        // The sign palette shows the notation's own signs in either language.
        SignPalette palette;
        // Kept out of the table because its Japanese signs would fail the English check; only
        // clipping is tested.
        palette.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
        EXPECT_EQ(testing::ClippedTexts(palette), std::vector<std::string>{});
        testing::SaveScreenshot(palette, QStringLiteral("sign_palette_") + QLatin1String(code));
    }
}

}  // namespace
}  // namespace kotoriba
