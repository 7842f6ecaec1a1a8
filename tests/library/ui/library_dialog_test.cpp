/*
 * Drives the library dialog as a user would, with mouse and key events, and checks its rows, its
 * looks and the path it hands back. The song files are written first, since the dialog fills its
 * list while it is built. Run blocks until the dialog closes, so tests that call it queue their
 * actions beforehand with WhenModal. The search dialog is answered in the same way, queued before
 * the press that opens it. Messages go to a reporter, whose collected lines the tests compare and
 * count.
 */
#include "library/ui/library_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controls/dialog_look.h"
#include "controls/gui_test_app.h"
#include "controls/keyboard_walk.h"
#include "language/language.h"
#include "library/ui/search_dialog.h"
#include "song/ui/cp932_text.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

using test::SongImageWriter;
using testing::HasInk;
using testing::NearColour;
using Texts = std::vector<std::string>;

// Takes UTF-8 and turns both texts into CP932 for the song image, so a row that shows the same
// title again has been through the conversion both ways.
void WriteSong(const std::filesystem::path& path, const char* title, const char* composer) {
    const SongImageWriter writer = SongImageWriter::FullFile()
                                       .Title(ToCp932(QString::fromUtf8(title)))
                                       .Composer(ToCp932(QString::fromUtf8(composer)));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(writer.Image().data()),
               static_cast<std::streamsize>(writer.Image().size()));
}

// Reads the rows as displayed: a song without a readable summary appears by its file name.
Texts RowTexts(QListWidget& list) {
    Texts texts;
    for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

// Runs action in the event loop of the next modal dialog.
void WhenModal(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// Sends the press without the release, because the buttons differ in when they act: Cancel, Search
// and ShowAll on the press, Load on the release. The point (20, 10) is relative to the button.
void Press(LibraryDialog& dialog, LibraryButton button) {
    QTest::mousePress(&dialog.ButtonControl(button), Qt::LeftButton, {}, {20, 10});
}
// The full click that Load needs, as a press alone leaves the dialog open.
void Click(LibraryDialog& dialog, LibraryButton button) {
    Press(dialog, button);
    QTest::mouseRelease(&dialog.ButtonControl(button), Qt::LeftButton, {}, {20, 10});
}

// Types word into the search dialog that opens next and presses Enter (or Escape).
void AnswerSearch(const char* word, Qt::Key key = Qt::Key_Return) {
    // word and key are captured by value, because AnswerSearch has returned by the time the action
    // runs.
    WhenModal([word, key] {
        SearchDialog* search = testing::ModalDialog<SearchDialog>();
        // ASSERT returns from this lambda only; the test that queued it goes on.
        ASSERT_NE(search, nullptr);
        search->Field().setText(QString::fromUtf8(word));
        // Either key closes the search dialog, and that lets the press which opened it return to
        // the test.
        QTest::keyClick(&search->Field(), key);
    });
}

// The files give five rows: 0 blue.ksd, 1 broken.ksd, 2 kojo.ksd, 3 Sakura.ksd, 4 sakura2.ksd.
// Tests below use these row numbers, so a file added here can shift them.
class LibraryDialogTest : public ::testing::Test {
  protected:
    LibraryDialogTest() {
        std::filesystem::create_directory(archive_);
        WriteSong(archive_ / "kojo.ksd", "荒城の月", "滝廉太郎");
        WriteSong(archive_ / "Sakura.ksd", "さくらさくら", "日本古謡");
        WriteSong(archive_ / "sakura2.ksd", "さくらさくら", "Anon Ymous");
        WriteSong(archive_ / "blue.ksd", "Blue Moon", "Rodgers");
        // A folder with a song's extension takes the part of a file that cannot be read.
        std::filesystem::create_directory(archive_ / "broken.ksd");
    }

    // As a member of the fixture it outlives the dialogs in the tests, which may report at a later
    // press as well as while they are built.
    test::Findings errors_;
    testing::TempDir dir_;
    std::filesystem::path start_ = dir_.Path("");
    std::filesystem::path archive_ = dir_.Path("Archive");
};

TEST_F(LibraryDialogTest, LooksAsTheProgramsDialogsDo) {
    // Built directly and not through Run, so nothing blocks and the test can look at the dialog
    // without queued actions.
    LibraryDialog dialog(start_, errors_.reporter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("書庫"));
    EXPECT_EQ(dialog.size(), QSize(305, 428));
    // Listing order, titles decoded, the unreadable file by its name.
    EXPECT_EQ(RowTexts(dialog.List()),
              (Texts{"Blue Moon", "broken.ksd", "荒城の月", "さくらさくら", "さくらさくら"}));
    // grab() renders the widget into a picture even when it is not on the screen.
    const QImage picture = dialog.grab().toImage();
    // Pictures are saved for a person to look at when the variable is set; no check depends on
    // them.
    if (const char* folder = std::getenv("KOTORIBA_SCREENSHOT_DIR")) {
        picture.save(QString::fromLocal8Bit(folder) + "/library_dialog.png");
    }
    // A tolerance of 0 asks for the exact background colour.
    EXPECT_TRUE(NearColour(picture.pixel(300, 200), kDialogBackground, 0));
    for (int i = 0; i < kLibraryButtonCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasInk(dialog.Buttons().Slot(i).image, kLibraryButtonTextColour));
    }
    EXPECT_EQ(dialog.Buttons().Label(static_cast<int>(LibraryButton::ShowAll)),
              QStringLiteral("　 全表示"));
    EXPECT_TRUE(errors_.Lines().empty());
}

// The ink of a label's text lies inside its face: nothing is cut at the edge.
bool LabelFits(const QImage& face, const QColor& textColour) {
    // -1 means that no ink was found. The return below rejects it, so a blank face does not pass
    // as one whose label fits.
    int right = -1;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (NearColour(face.pixel(x, y), textColour)) right = std::max(right, x);
        }
    }
    // The last two columns must be free of ink: on a face 80 pixels wide, ink up to column 77
    // passes and ink in column 78 fails.
    return right >= 0 && right < face.width() - 2;
}

TEST_F(LibraryDialogTest, SpeaksTheLanguageOfTheTranslation) {
    struct Case {
        Language language;
        const char* caption;
        std::array<const char*, kLibraryButtonCount> labels;  // LibraryButton order
    };
    const Case kCases[] = {
        {Language::Japanese, "書庫", {"　 読　込", "　 取　消", "　 検　索", "　 全表示"}},
        {Language::English, "Library", {"     Open", "    Cancel", "    Search", "   Show all"}},
    };
    for (const Case& c : kCases) {
        const char* code = LanguageCode(c.language);
        SCOPED_TRACE(code);
        // Has to come before the dialog, which is expected to carry the translated caption and
        // labels as soon as it is built. Being declared earlier, it is also destroyed later.
        const InstalledTranslations translations(c.language);
        LibraryDialog dialog(start_, errors_.reporter);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        for (int i = 0; i < kLibraryButtonCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(dialog.Buttons().Label(i), QString::fromUtf8(c.labels[i]));
            EXPECT_TRUE(LabelFits(dialog.Buttons().Slot(i).image, kLibraryButtonTextColour));
        }
        // The songs' own texts stay as they are.
        EXPECT_EQ(dialog.List().item(2)->text(), QStringLiteral("荒城の月"));
        if (const char* folder = std::getenv("KOTORIBA_SCREENSHOT_DIR")) {
            dialog.grab().save(QString::fromLocal8Bit(folder) + "/library_dialog_" + code + ".png");
        }
    }
}

TEST_F(LibraryDialogTest, LoadGivesThePathOfTheSelectedRow) {
    struct Case {
        const char* name;
        // -1 leaves the list as it opens, with no row selected.
        int row;
        bool doubleClick;
        // A path and not a title, because rows 3 and 4 show the same title and just the file tells
        // them apart.
        std::optional<std::filesystem::path> chosen;
    };
    const Case kCases[] = {
        {"load, second of two equal titles", 4, false, archive_ / "sakura2.ksd"},
        {"load, first of them", 3, false, archive_ / "Sakura.ksd"},
        {"double click", 2, true, archive_ / "kojo.ksd"},
        {"no row selected", -1, false, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference works because Run below returns only after the dialog has
        // closed, within the same turn of the loop.
        WhenModal([&c] {
            LibraryDialog* dialog = testing::ModalDialog<LibraryDialog>();
            ASSERT_NE(dialog, nullptr);
            QListWidget& list = dialog->List();
            if (c.row >= 0) list.setCurrentRow(c.row);
            if (c.doubleClick) {
                // visualItemRect answers in viewport coordinates, which is why the clicks go to
                // the viewport and not to the list itself.
                const QPoint at = list.visualItemRect(list.item(c.row)).center();
                // A double click follows a click on the same row.
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
            } else {
                // The load button acts on release: the press alone keeps the dialog.
                Press(*dialog, LibraryButton::Load);
                EXPECT_TRUE(dialog->isVisible());
                QTest::mouseRelease(&dialog->ButtonControl(LibraryButton::Load), Qt::LeftButton, {},
                                    {20, 10});
            }
        });
        EXPECT_EQ(LibraryDialog::Run(nullptr, start_, errors_.reporter), c.chosen);
    }
}

// Tab visits the list and the buttons as they stand; the keyboard alone
// picks a song and loads it.
TEST_F(LibraryDialogTest, TheKeyboardAloneLoadsASong) {
    // Filled while the dialog is open and compared after Run has returned; they hold names, not
    // pointers to widgets that are gone by then.
    std::vector<std::string> walk, nameless;
    WhenModal([&] {
        LibraryDialog* dialog = testing::ModalDialog<LibraryDialog>();
        ASSERT_NE(dialog, nullptr);
        // Keyboard focus goes to a widget of the active window, and the change may take a few
        // events to arrive, hence the wait below before keys are sent.
        QApplication::setActiveWindow(dialog);
        dialog->List().setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->List().hasFocus(); }));
        walk = testing::TabWalk();
        nameless = testing::NamelessControls(*dialog);
        // Puts the focus back on the list, wherever the walk has left it.
        ASSERT_TRUE(testing::TabTo(dialog->List()));
        // Home goes to row 0 and two Downs lead to row 2, kojo.ksd, whichever row was current
        // before.
        QTest::keyClick(&dialog->List(), Qt::Key_Home);
        for (int i = 0; i < 2; ++i) QTest::keyClick(&dialog->List(), Qt::Key_Down);
        ASSERT_TRUE(testing::TabTo(dialog->ButtonControl(LibraryButton::Load)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const std::optional<std::filesystem::path> chosen =
        LibraryDialog::Run(nullptr, start_, errors_.reporter);
    // Tab follows the places on the screen, not the LibraryButton order of Load, Cancel, Search,
    // ShowAll.
    EXPECT_EQ(walk, (std::vector<std::string>{"曲の一覧", "検索", "全表示", "読込", "取消"}));
    EXPECT_EQ(nameless, std::vector<std::string>{});
    EXPECT_EQ(chosen, archive_ / "kojo.ksd");
}

TEST_F(LibraryDialogTest, CancelEscapeAndTheCloseBoxChooseNothing) {
    const std::function<void(LibraryDialog&)> kCloses[] = {
        [](LibraryDialog& d) { Press(d, LibraryButton::Cancel); },
        [](LibraryDialog& d) { QTest::keyClick(&d.List(), Qt::Key_Escape); },
        [](LibraryDialog& d) { d.close(); },
    };
    for (const auto& closeIt : kCloses) {
        WhenModal([&closeIt] {
            LibraryDialog* dialog = testing::ModalDialog<LibraryDialog>();
            ASSERT_NE(dialog, nullptr);
            // A row is selected on purpose: without one the result would be empty even if closing
            // were taken for loading.
            dialog->List().setCurrentRow(2);
            closeIt(*dialog);
        });
        EXPECT_EQ(LibraryDialog::Run(nullptr, start_, errors_.reporter), std::nullopt);
    }
}

TEST_F(LibraryDialogTest, SearchNarrowsTheListAndAnEmptyWordShowsAll) {
    LibraryDialog dialog(start_, errors_.reporter);
    struct Step {
        const char* word;
        Qt::Key key;
        Texts rows;
    };
    // The steps share one dialog, so each starts from the list that the one before left. さくら finds
    // two rows right after "n Y" has cut the list to one, which shows that a search covers the
    // whole library and not the rows in view.
    const Step kSteps[] = {
        {"滝廉", Qt::Key_Return, {"荒城の月"}},  // a composer, shown by its title
        {"",
         Qt::Key_Return,
         {"Blue Moon", "broken.ksd", "荒城の月", "さくらさくら", "さくらさくら"}},
        {"n Y", Qt::Key_Return, {"さくらさくら"}},
        {"さくら", Qt::Key_Return, {"さくらさくら", "さくらさくら"}},
        // Cancelled with text in the field: every song again.
        {"Blue",
         Qt::Key_Escape,
         {"Blue Moon", "broken.ksd", "荒城の月", "さくらさくら", "さくらさくら"}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.word);
        // Queued first, because the press returns only after the search dialog has closed.
        AnswerSearch(step.word, step.key);
        Press(dialog, LibraryButton::Search);
        EXPECT_EQ(RowTexts(dialog.List()), step.rows);
        // The release comes after another dialog has opened and closed in between; the button must
        // still come up again.
        QTest::mouseRelease(&dialog.ButtonControl(LibraryButton::Search), Qt::LeftButton, {},
                            {20, 10});
        EXPECT_FALSE(dialog.Buttons().IsPressed(static_cast<int>(LibraryButton::Search)));
    }
    // A matching row opens its own file.
    AnswerSearch("Anon");
    Press(dialog, LibraryButton::Search);
    // Row 0 is sakura2.ksd in the narrowed list but blue.ksd in the full one, so the path has to
    // be taken from the rows in view.
    dialog.List().setCurrentRow(0);
    QTest::mouseRelease(&dialog.ButtonControl(LibraryButton::Load), Qt::LeftButton, {}, {20, 10});
    Click(dialog, LibraryButton::Load);
    EXPECT_EQ(dialog.ChosenPath(), archive_ / "sakura2.ksd");
}

TEST(LibraryDialogSamplesTest, TheSampleLibraryListsItsSongs) {
    const char* source = std::getenv("KOTORIBA_TEST_SOURCE_DIR");
    // A path cannot be built from a null pointer, so the test stops here when the variable is not
    // set.
    ASSERT_NE(source, nullptr);
    test::Findings errors;
    LibraryDialog dialog(std::filesystem::path(source) / "samples", errors.reporter);
    // Count and positions follow the songs in the samples folder: adding or removing one there
    // means changing the numbers here.
    ASSERT_EQ(dialog.List().count(), 12);
    EXPECT_EQ(dialog.List().item(0)->text(), QStringLiteral("アメージング・グレース"));
    EXPECT_EQ(dialog.RowName(10), "sakura.ksd");
    if (const char* folder = std::getenv("KOTORIBA_SCREENSHOT_DIR")) {
        dialog.List().setCurrentRow(10);
        dialog.grab().save(QString::fromLocal8Bit(folder) + "/library_samples.png");
    }
    EXPECT_TRUE(errors.Lines().empty());
}

TEST(LibraryDialogLimitTest, TheFullListStopsAt2000RowsWithAMessageEachTime) {
    test::Findings errors;
    testing::TempDir dir;
    const std::filesystem::path archive = dir.Path("Archive");
    std::filesystem::create_directory(archive);
    // Inclusive bound: one song more than the list holds.
    for (int i = 0; i <= kMaxLibraryRows; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.ksd", i);
        std::ofstream out(archive / name, std::ios::binary);
        // The same position as 90112 + 256 in the song library's tests; the bytes before it read
        // as zero.
        out.seekp(90368);
        // The number in the title lets a search pick a single row. Songs 0 to 1999 fill the list,
        // so song1999 is its last row and song2000 is left out.
        out << "song" << i << '\0';
    }
    LibraryDialog dialog(dir.Path(""), errors.reporter);
    EXPECT_EQ(dialog.List().count(), kMaxLibraryRows);
    // This first message is reported while the dialog is being built.
    EXPECT_EQ(errors.Lines(), Texts{"書庫の曲が最大数に達しています。"});
    // Listing everything anew reports the limit again, which takes the count from one to two; the
    // search further down leaves it at two.
    Press(dialog, LibraryButton::ShowAll);
    EXPECT_EQ(errors.Lines().size(), 2u);
    AnswerSearch("song1999");
    Press(dialog, LibraryButton::Search);
    EXPECT_EQ(RowTexts(dialog.List()), Texts{"song1999"});
    EXPECT_EQ(errors.Lines().size(), 2u);
}

TEST(LibraryDialogEmptyTest, AMissingArchiveFolderGivesAnEmptyList) {
    test::Findings errors;
    testing::TempDir dir;
    LibraryDialog dialog(dir.Path(""), errors.reporter);
    EXPECT_EQ(dialog.List().count(), 0);
    EXPECT_TRUE(errors.Lines().empty());
    Click(dialog, LibraryButton::Load);
    EXPECT_EQ(dialog.ChosenPath(), std::nullopt);
    // Load without a selected row still accepts the dialog, so the result code does not tell
    // whether a song was chosen; ChosenPath() does.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace kotoriba
