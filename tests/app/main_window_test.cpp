/*
 * Drives the real main window through its widgets and public calls, then reads back what it shows:
 * caption, controls, cell contents, findings and notices. The fixture builds a window on
 * substitute services with a temporary data folder; several tests replace it with one built from
 * other options, services or current folder. Song and MIDI files are written on the spot with
 * known notes, so the note found in a cell tells which measure, page, key or reader produced it.
 * Menus and dialogs run nested event loops that block the calling test, so a timer started
 * beforehand plays the user inside them.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <vector>

#include "app/empty_score_hint.h"
#include "app/file_dialog_answer.h"
#include "app/gui_report_sink.h"
#include "app/main_buttons.h"
#include "app/main_window_controls.h"
#include "controls/gui_test_app.h"
#include "controls/notice_line.h"
#include "import/musicxml_reader.h"
#include "import/ui/import_dialog.h"
#include "notation/ui/fill_view.h"
#include "song/song_file.h"
#include "song/ui/cp932_text.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/musicxml_writer.h"
#include "support/song_writer.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

// The texts come back in index order, so comparing the list also checks which index stands for
// which choice. The tests that call setCurrentIndex() rely on that order.
QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

// Song files and the lyrics held by the cells are CP932 bytes, while the literals here are UTF-8.
// Expected texts have to pass through this before a byte comparison such as EXPECT_STREQ can
// match.
std::string Cp932(const char* utf8) { return ToCp932(QString::fromUtf8(utf8)); }

// A 4/4 song file whose measure m starts with the note notes[m % size] (a
// whole note), the syllable "ら" on it.
std::filesystem::path WriteSong(std::string_view name, int measures, std::vector<int> notes,
                                int tempo = 96) {
    // notes must not be empty, since the index is taken modulo its size. A short list repeats over
    // a long song: {60, 62} gives 60 in the even measures and 62 in the odd ones, so measure 64
    // starts with 60 again.
    test::SongImageWriter writer = test::SongImageWriter::FullFile();
    const std::string syllable = Cp932("ら");
    for (int m = 0; m < measures; ++m) {
        // A measure takes eight cells. Measure m puts its note into cell 8 * m, and the seven
        // cells from 8 * m + 1 hold it on, which makes the whole note. Measure 2, for example, has
        // its note in cell 16 and holds in 17 to 23.
        writer.Cell(8 * m, notes[m % notes.size()], slot::Hold, slot::TwoPart, {syllable});
        writer.Cells(8 * m + 1, 7, slot::Hold, slot::Hold, slot::TwoPart);
    }
    writer.Trailer(measures, 4, 0, 0)
        .Title(Cp932("荒城の月"))
        .Composer(Cp932("滝廉太郎"))
        .Lyricist(Cp932("土井晩翠"))
        .Tempo(tempo);
    return writer.WriteFile(name);
}

// Gives the notes in the order of the view's items. Comparing with a one-element vector therefore
// also proves that the cell shows exactly one note; a cell without items gives an empty vector.
std::vector<int> NotesOfCell(ScoreView& view, int cell) {
    std::vector<int> notes;
    for (const CellItem& item : view.Items(cell)) notes.push_back(item.note);
    return notes;
}

class MainWindowTest : public ::testing::Test {
  protected:
    // The data folder must be in the environment before the window is built, so that whatever the
    // window looks up there lands in the temporary folder and not in the user's own. If the folder
    // could not be made, the fatal assertion skips the test body and window_ stays null.
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
    }
    // The window goes first, while its data folder is still set and its services still exist.
    // Tests may already have reset window_; resetting a null pointer again does nothing.
    void TearDown() override {
        window_.reset();
        qunsetenv("XDG_DATA_HOME");
    }

    // The order of these members matters. errors_ is bound to a part of services_, and the window
    // is built from services_, so services_ is declared first and thus destroyed last. The same
    // services stay in use when a test replaces window_, and findings from an earlier window
    // remain in errors_ until they are cleared.
    test::TestServices services_;
    test::Findings& errors_ = services_.findings;
    QTemporaryDir dataHome_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, InitialState) {
    MainWindow& w = *window_;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("尺八・篠笛楽譜ソフト"));
    // Room for the cells of both layouts, the fingering chart's place beside
    // them and the buttons, on a screen 1366 pixels wide.
    EXPECT_GE(w.width(), ChartPanelRect().right);
    EXPECT_GE(w.height(), 713);
    EXPECT_LE(w.width(), 1300);
    EXPECT_LE(w.height(), 730);

    EXPECT_EQ(Items(testing::NotationCombo(w)), (QStringList{"尺八(琴古流)", "尺八(都山流)", "篠笛",
                                                             "大正琴(標準)", "大正琴(新形式)"}));
    EXPECT_EQ(testing::NotationCombo(w).currentIndex(), 1);
    EXPECT_EQ(Items(testing::DisplaySizeCombo(w)), (QStringList{"標準表示", "縮小表示"}));
    EXPECT_EQ(testing::DisplaySizeCombo(w).currentIndex(), 0);
    EXPECT_EQ(Items(testing::LyricsCombo(w)), (QStringList{"表示", "非表示"}));
    EXPECT_EQ(testing::LyricsCombo(w).currentIndex(), 0);

    EXPECT_EQ(testing::TempoSpin(w).minimum(), 30);
    EXPECT_EQ(testing::TempoSpin(w).maximum(), 340);
    EXPECT_EQ(testing::TempoSpin(w).value(), 120);
    EXPECT_EQ(testing::KeySpin(w).minimum(), -12);
    EXPECT_EQ(testing::KeySpin(w).maximum(), 12);
    EXPECT_EQ(testing::KeySpin(w).value(), 0);
    EXPECT_EQ(testing::PageScrollBar(w).maximum(), 0);
    EXPECT_EQ(testing::PageScrollBar(w).value(), 0);

    // findChildren() follows the object tree, not the places on screen. Both lists are sorted
    // before they are compared, so the order of creation is free, but a missing, extra or
    // duplicated label still fails. That is why the empty string appears three times in the
    // expected list.
    QStringList labels;
    for (QLabel* label : w.findChildren<QLabel*>()) labels << label->text();
    labels.sort();
    // The four of the window, the page number of the empty page, the empty
    // notice line, then the practice panel's: its message line (empty until the
    // key fit runs) and the loop settings; the listen mode's summary (empty
    // until a take has been heard).
    QStringList expected{"音符",
                         "歌詞",
                         "速さ",
                         "主音",
                         "1 / 1",
                         "",
                         "",
                         "から",
                         "まで",
                         "最初の速さ",
                         "くり返しごとに",
                         "聴くとき 合格の幅",
                         "各段の合格回数",
                         "",
                         w.EmptyHint().Text()};
    expected.sort();
    // With no song, the score area says how to open one.
    EXPECT_TRUE(w.EmptyHint().isVisibleTo(&w));
    EXPECT_TRUE(w.EmptyHint().Text().contains(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(labels, expected);

    EXPECT_EQ(w.StartFolder(), QDir::currentPath());
    EXPECT_EQ(w.Song(), nullptr);
    EXPECT_EQ(w.KeyShift(), 0);
    // Setting the spin box is enough to change the window's key; no other call is needed for
    // KeyShift() to follow.
    testing::KeySpin(w).setValue(-3);
    EXPECT_EQ(w.KeyShift(), -3);
}

TEST_F(MainWindowTest, CellsChartsAndButtonsAtTheirPlaces) {
    MainWindow& w = *window_;
    // The vertical layout fills columns of four from the top, starting at the right, with a pitch
    // of 65 across and 165 down. Cell 5 is column 1, row 1: left 1000 - 65 = 935, top 5 + 165 =
    // 170. Cell 63 is column 15, row 3: left 1000 - 975 = 25, top 5 + 495 = 500.
    EXPECT_EQ(CellRectFor(LayoutDirection::Vertical, 0), (PixelRect{1000, 5, 1060, 165}));
    EXPECT_EQ(CellRectFor(LayoutDirection::Vertical, 5), (PixelRect{935, 170, 995, 330}));
    EXPECT_EQ(CellRectFor(LayoutDirection::Vertical, 63), (PixelRect{25, 500, 85, 660}));
    for (int i = 0; i < kCellCount; ++i) {
        const PixelRect r = CellRectFor(LayoutDirection::Vertical, i);
        // PixelRect holds left, top, right and bottom, while QRect takes a width and a height,
        // hence 60 by 160 for a cell from 1000 to 1060 and from 5 to 165.
        EXPECT_EQ(testing::CellControl(w, i).geometry(), QRect(r.left, r.top, 60, 160)) << i;
    }
    ASSERT_EQ(w.View().CellCount(), kCellCount);
    EXPECT_EQ(w.View().LoadedNotation(), 1);  // 尺八(都山流)
    EXPECT_EQ(w.View().Layout(), LayoutDirection::Vertical);
    EXPECT_EQ(w.Holes().HoleCount(), 5);
    EXPECT_FALSE(w.Holes().IsChartShown());
    EXPECT_FALSE(w.Keyboard().IsChartShown());
    // isHidden() reports the control's own state. It is meaningful here although the window was
    // not shown, whereas a check with isVisible() would pass even for a chart wrongly left on.
    EXPECT_TRUE(testing::HoleChartControl(w).isHidden());
    EXPECT_TRUE(testing::KeyboardChartControl(w).isHidden());
    // The charts have their own place beside the score, in the window, and
    // meet no cell in either layout.
    const PixelRect place = ChartPanelRect();
    const QRect chart(place.left, place.top, place.Width(), place.Height());
    EXPECT_EQ(testing::HoleChartControl(w).geometry(), chart);
    EXPECT_EQ(testing::KeyboardChartControl(w).geometry(), chart);
    EXPECT_TRUE(w.rect().contains(chart));
    // Both layouts are computed from CellRectFor() without switching the window. The chart keeps
    // one place for them all, so it has to stay clear of the cells of the layout not in use as
    // well.
    for (const LayoutDirection layout : {LayoutDirection::Vertical, LayoutDirection::Horizontal}) {
        for (int i = 0; i < kCellCount; ++i) {
            const PixelRect r = CellRectFor(layout, i);
            EXPECT_FALSE(chart.intersects(QRect(r.left, r.top, r.Width(), r.Height()))) << i;
        }
    }

    const QStringList labels = {"   終  了", "   読　込",  "   再　生", "   書　庫",
                                "   ヘルプ", " 画像/印刷", "  ﾀﾞｳｳﾛｰﾄﾞ"};
    // The index is the button's id, not its place in the row: button 0 sits near the right end at
    // 960 and button 1 at the far left at 20. The row spans 686 to 686 + 27 = 713, the least
    // window height that InitialState accepts.
    const int lefts[] = {960, 20, 340, 120, 860, 600, 220};
    ASSERT_EQ(w.Buttons().Count(), kMainButtonCount);
    for (int i = 0; i < kMainButtonCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.Buttons().Label(i), labels[i]);
        EXPECT_EQ(testing::ButtonControl(w, i).geometry(), QRect(lefts[i], 686, 88, 27));
        EXPECT_EQ(testing::ButtonControl(w, i).ControlId(), i);
    }
}

// Every text of the window has its glyphs in the dialog font, so none shows
// as an empty box.
TEST_F(MainWindowTest, EveryTextIsInTheDialogFont) {
    MainWindow& w = *window_;
    // QFontInfo gives the font that was really found. QFont::family() would repeat the requested
    // name even if another font had been put in its place, and the glyph checks below would then
    // be about the wrong font.
    EXPECT_EQ(QFontInfo(w.font()).family(), QStringLiteral("IPAPGothic"));
    QStringList texts{w.windowTitle()};
    for (QComboBox* combo :
         {&testing::NotationCombo(w), &testing::DisplaySizeCombo(w), &testing::LyricsCombo(w)}) {
        texts << Items(*combo);
    }
    for (QLabel* label : w.findChildren<QLabel*>()) texts << label->text();
    for (int i = 0; i < kMainButtonCount; ++i) texts << w.Buttons().Label(i);
    const QFontMetrics metrics(w.font());
    for (const QString& text : texts) {
        // The text is split into whole code points, not UTF-16 units, so a character outside the
        // basic plane is looked up once and not as two surrogates that no font has.
        for (char32_t c : text.toUcs4()) {
            EXPECT_TRUE(metrics.inFontUcs4(c))
                << text.toStdString() << " U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

// Every item of a combo shows whole in its field, and no combo runs into the
// label beside it.
TEST_F(MainWindowTest, CombosShowTheirItemsWhole) {
    MainWindow& w = *window_;
    QList<QLabel*> labels = w.findChildren<QLabel*>();
    for (QComboBox* combo :
         {&testing::NotationCombo(w), &testing::DisplaySizeCombo(w), &testing::LyricsCombo(w)}) {
        // The style decides how much of the combo is left for text once frame and arrow are taken
        // off. Asking it for the edit field therefore gives the width an item really has, which is
        // less than the width of the combo.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.rect = QRect(QPoint(0, 0), combo->size());
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        const QFontMetrics metrics(combo->font());
        for (const QString& item : Items(*combo)) {
            EXPECT_LE(metrics.horizontalAdvance(item), field.width()) << item.toStdString();
        }
        for (QLabel* label : labels) {
            EXPECT_FALSE(combo->geometry().intersects(label->geometry()))
                << label->text().toStdString();
        }
    }
}

// No control of the window lies over another, nor outside the window: the
// edits' row, the buttons' row with the practice controls, and the notice line
// below the buttons.
TEST_F(MainWindowTest, NoControlLiesOverAnother) {
    MainWindow& w = *window_;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Comparing with an empty list, rather than asking whether the result is empty, makes a
    // failure print the strings that describe the overlaps.
    EXPECT_EQ(testing::OverlappingControls(w), std::vector<std::string>{});
}

TEST_F(MainWindowTest, QuitButtonClosesAfterItsFaceIsSeen) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // This point lies inside button 0, which covers 960 to 1048 across and 686 to 713 down. The
    // click is sent to the window's handle, so Qt has to find the button under the point as it
    // does for a real mouse.
    const QPoint onQuit(1000, 700);
    QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, onQuit);
    EXPECT_TRUE(window_->Buttons().IsPressed(0));
    QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, onQuit);
    // The release must not hide the window at once, or the released button face would never be
    // seen. The window goes later from the event loop, within the five seconds allowed below, and
    // closes as an accepted dialog.
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 5000));
    EXPECT_EQ(window_->result(), QDialog::Accepted);
}

// The paint handler shows the surfaces again; that must not start a chain of
// repaints of the cells and buttons.
TEST_F(MainWindowTest, RepaintsSettle) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            // Returning false passes the event on to the widget. Swallowing it would stop the very
            // painting that could start a chain.
            return false;
        }
    } counter;
    // Rounds of the event loop, not time: a chain of repaints would take one
    // more paint in every round.
    auto runRounds = [] {
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // The paints that belong to showing the window are worked off before the filters go in, so the
    // counter sees just what the update() below causes.
    runRounds();
    testing::CellControl(*window_, 0).installEventFilter(&counter);
    testing::ButtonControl(*window_, 0).installEventFilter(&counter);
    window_->update();
    // At least one paint has to arrive first. Without this wait the limit below would also hold
    // for a window that had not been repainted at all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
    runRounds();
    // Two widgets are watched, cell 0 and button 0, so the limit is one paint for each. A chain
    // would add paints during the 20 rounds and go well past it.
    EXPECT_LE(counter.paints, 2);
}

// The window's context menu offers the about box.
// The context menu offers the sound settings and the about box; each opens
// its dialog.
TEST_F(MainWindowTest, ContextMenuOpensTheSoundSettingsAndTheAboutBox) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const struct {
        const char* item;
        const char* caption;
    } cases[] = {{"音の設定(&S)...", "音の設定"},
                 {"Kotoriba のﾊﾞｰｼﾞｮﾝ情報(&A)...", "Kotoribaのﾊﾞｰｼﾞｮﾝ情報"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QString caption;
        bool found = false;
        // The menu and the dialog each run their own loop; a timer plays the user.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            // The first tick that sees the menu picks the item and sets found; later ticks then
            // leave a menu alone, so the item is not chosen twice. If no action matches, closing
            // the menu lets the blocked sendEvent() return, and the check of found fails instead
            // of the test hanging.
            if (auto* menu = qobject_cast<QMenu*>(popup); menu && !found) {
                for (QAction* action : menu->actions()) {
                    // The action's text still holds its mnemonic, so the names in the table
                    // include the "(&S)" and "(&A)" parts and must match exactly.
                    if (action->text() != QString::fromUtf8(c.item)) continue;
                    found = true;
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
                menu->close();
                return;
            }
            // The main window is itself a dialog and could be the active modal widget, so it is
            // ruled out; otherwise its own caption would be taken and the window rejected. Once
            // the opened dialog is closed the timer has nothing left to do.
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                box && box != window_.get()) {
                caption = box->windowTitle();
                box->reject();
                user.stop();
            }
        });
        user.start(5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 300),
                                window_->mapToGlobal(QPoint(10, 300)));
        // This call blocks until the menu and the dialog it opens are closed. The timer has to be
        // running before it, and found and caption are settled when it returns.
        QApplication::sendEvent(window_.get(), &event);
        EXPECT_TRUE(found);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    }
}

// The title names the song, by its file where it has no title of its own.
TEST(WindowTitleTest, NamesTheSongThenTheProgram) {
    struct Case {
        const char* title;
        const char* composer;
        const char* shown;
    };
    // CP932 "月" and "滝".
    const Case cases[] = {
        {"\x8C\x8E", "\x91\xEA", "月 — Kotoriba"},
        {"", "\x91\xEA", "tune.mid — Kotoriba"},
        {"  ", "", "tune.mid — Kotoriba"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto song = SongData::CreateEmpty();
        SetFieldText(song->info.title, c.title);
        SetFieldText(song->info.composer, c.composer);
        EXPECT_EQ(WindowTitleFor(SongName(*song, QStringLiteral("/songs/tune.mid"))),
                  QString::fromUtf8(c.shown));
    }
}

TEST_F(MainWindowTest, OpeningASongFillsTheViewCaptionScrollRangeAndTempo) {
    MainWindow& w = *window_;
    w.OpenSongPath(QString::fromStdString(WriteSong("open.ksd", 3, {69, 71, 72}, 96).string()));
    ASSERT_NE(w.Song(), nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("荒城の月 — Kotoriba"));
    // Three measures fit on one page of 64 cells, so there is nothing to scroll to and the range
    // stays at 0.
    EXPECT_EQ(testing::PageScrollBar(w).maximum(), 0);
    EXPECT_EQ(testing::TempoSpin(w).value(), 96);
    EXPECT_EQ(NotesOfCell(w.View(), 0), std::vector<int>{69});
    EXPECT_EQ(NotesOfCell(w.View(), 2), std::vector<int>{72});
    EXPECT_TRUE(w.View().Items(3).empty());
    EXPECT_STREQ(w.View().Items(0)[0].lyric.data(), Cp932("ら").c_str());

    // The next song brings its own tempo and caption.
    testing::TempoSpin(w).setValue(300);
    w.OpenSongPath(QString::fromStdString(WriteSong("fast.ksd", 1, {60}, 240).string()));
    EXPECT_EQ(testing::TempoSpin(w).value(), 240);
    EXPECT_EQ(NotesOfCell(w.View(), 0), std::vector<int>{60});
    EXPECT_TRUE(errors_.Lines().empty());
}

// The open button's dialog starts in the Archive folder under the start
// folder, or in the start folder itself when there is none; the chosen file
// is opened.
TEST_F(MainWindowTest, TheOpenButtonStartsInTheArchiveFolder) {
    for (const bool withArchive : {true, false}) {
        SCOPED_TRACE(withArchive ? "with Archive" : "without Archive");
        QTemporaryDir start;
        ASSERT_TRUE(start.isValid());
        const QString archive = QDir(start.path()).filePath(QStringLiteral("Archive"));
        if (withArchive) {
            ASSERT_TRUE(QDir().mkpath(archive));
        }
        const QString song = QDir(withArchive ? archive : start.path()).filePath("tune.ksd");
        std::filesystem::copy_file(WriteSong("chosen.ksd", 2, {62}), song.toStdString());
        const QString previous = QDir::currentPath();
        // The window takes the current folder as its start folder while it is being built, so the
        // folder is switched just for the constructor and put back at once. That the dialog later
        // still opens under start.path() shows that the window kept the folder rather than asking
        // again.
        ASSERT_TRUE(QDir::setCurrent(start.path()));
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
        QDir::setCurrent(previous);

        QString shownFolder, fileName, firstFilter;
        QStringList boxes;
        int answers = 0;
        QTimer user;
        // The user answers the open dialog; any box on the way is noted and
        // closed, and a dialog that refuses the answer three times is
        // cancelled, so that a fault fails the test instead of hanging it.
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                // What the dialog offers is noted on its first sight, before the answer is typed
                // into it, since the answer changes the file name. The counter is 1 after a dialog
                // that accepts at once, which is what the test expects below.
                if (answers++ == 0) {
                    shownFolder = dialog->directory().absolutePath();
                    firstFilter = dialog->selectedNameFilter();
                    if (auto* edit = dialog->findChild<QLineEdit*>()) fileName = edit->text();
                }
                // A dialog that stays open is answered on ticks one to three; on the fourth the
                // counter is 4 and the dialog is cancelled, which lets the blocked button call
                // return.
                if (answers > 3) {
                    dialog->reject();
                    return;
                }
                testing::AnswerFileDialog(*dialog, song);
            }
        });
        user.start(5);
        window_->OnButtonPressed(static_cast<int>(MainButton::Open));
        user.stop();
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        // Compared as QDir objects, so two spellings of the same folder count as equal.
        EXPECT_EQ(QDir(shownFolder), QDir(withArchive ? archive : start.path()));
        // The dialog starts on the filter that shows songs and MIDI files alike.
        EXPECT_EQ(firstFilter, QStringLiteral("楽譜ファイル (*.ksd *.mid *.midi *.kar)"));
        EXPECT_TRUE(fileName.isEmpty()) << fileName.toStdString();
        ASSERT_NE(window_->Song(), nullptr);
        EXPECT_EQ(NotesOfCell(window_->View(), 0), std::vector<int>{62});
        // The window goes before its start folder is deleted at the end of the pass. After the
        // loop a new one is built in the usual folder, which leaves the fixture as SetUp() made
        // it.
        window_.reset();
    }
    window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
}

// "mid", "midi", "kar" and the MusicXML extensions in any case import; every
// other name is read as a song file.
TEST_F(MainWindowTest, TheExtensionChoosesImportOrSongFile) {
    testing::TempDir dir;
    testing::MidiWriter midi;
    // The MIDI file holds note 69 and the song file note 67, and the MusicXML score below has A4,
    // which is also 69. The note in cell 0 thus tells which way a file was read, whatever its
    // name. Names such as "a.mid.ksd" show that just the last extension counts.
    midi.AddTrack().NoteOn(0, 0, 69, 100).NoteOff(384, 0, 69).EndOfTrack();
    const std::filesystem::path song = WriteSong("song.ksd", 2, {67});
    struct Case {
        const char* name;
        bool imports;
    };
    const Case cases[] = {{"tune.mid", true},  {"TUNE.MID", true},      {"tune.Mid", true},
                          {"tune.midi", true}, {"song.KAR", true},      {"tune.ksd", false},
                          {"tune", false},     {"tune.txt", false},     {"a.mid.ksd", false},
                          {"a.kar.mi", false}, {"tune.musicxml", true}, {"TUNE.XML", true},
                          {"tune.mxl", true}};
    const std::string score =
        testing::XmlScore({{"Flute", testing::XmlMeasure(testing::XmlAttributes(1, 4, 4) +
                                                         testing::XmlNote("A4", 4))}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, so a song left from the case before cannot pass for the one
        // being opened.
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
        const std::filesystem::path path = dir.Path(c.name);
        // The zip case is tested first, so that a .mxl file gets a real archive, whose container
        // entry names the score inside it, and does not fall into the next branch, which writes
        // bare XML.
        if (path.extension() == ".mxl") {
            testing::WriteZip(path, {{"META-INF/container.xml", testing::XmlContainer("s.xml")},
                                     {"s.xml", score}});
        } else if (IsMusicXmlPath(path)) {
            std::ofstream(path) << score;
        } else if (c.imports) {
            midi.WriteTo(path);
        } else {
            std::filesystem::copy_file(song, path,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // The dialog's import button, pressed and released as the user would.
        bool dialogSeen = false, timerRan = false;
        // The shot is queued before the file is opened. An import runs the dialog's own loop
        // inside OpenSongPath(), and the shot fires there; a song file starts no such loop, so the
        // shot stays queued until after the call.
        QTimer::singleShot(0, [&] {
            timerRan = true;
            if (ImportDialog* dialog = testing::ModalDialog<ImportDialog>()) {
                dialogSeen = true;
                dialog->OnButtonPressed(static_cast<int>(ImportButton::Import));
                dialog->OnButtonReleased(static_cast<int>(ImportButton::Import));
            }
        });
        window_->OpenSongPath(QString::fromStdString(path.string()));
        // A song file opens without the dialog: the timer then runs only now.
        ASSERT_TRUE(QTest::qWaitFor([&] { return timerRan; }, 5000));
        EXPECT_EQ(dialogSeen, c.imports);
        ASSERT_NE(window_->Song(), nullptr);
        EXPECT_EQ(NotesOfCell(window_->View(), 0), std::vector<int>{c.imports ? 69 : 67});
    }
}

// A format 1 file without a master volume gets one, and says nothing of it:
// no box and no notice, since nothing the player hears changes.
TEST_F(MainWindowTest, AFormat1ImportWithoutAMasterVolumeSaysNothing) {
    // The window as the program builds it: its findings to the report sink.
    NoticeLog notices;
    const MidiOutputChoice sound(nullptr, "none");
    GuiReportSink sink(notices, sound);
    Reporter reporter(sink);
    window_ = std::make_unique<MainWindow>(
        WindowServices{reporter, notices, services_.sound, services_.playback});
    testing::TempDir dir;
    testing::MidiWriter midi(1, 96);
    // In format 1 the tempo has a track of its own and the notes follow in the next one. Neither
    // track sets a master volume, which is the case wanted here.
    midi.AddTrack().Tempo(0, 500000).EndOfTrack();
    midi.AddTrack().NoteOn(0, 0, 69, 100).NoteOff(384, 0, 69).EndOfTrack();
    const std::filesystem::path path = midi.WriteTo(dir.Path("format1.mid"));
    bool boxSeen = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A message box is noted and accepted so that the import can go on. The import button is
        // pressed just when the dialog is the active modal widget, so not while a box lies on top
        // of it.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxSeen = true;
            box->accept();
        } else if (ImportDialog* dialog = testing::ModalDialog<ImportDialog>();
                   dialog && modal == dialog) {
            dialog->OnButtonPressed(static_cast<int>(ImportButton::Import));
            dialog->OnButtonReleased(static_cast<int>(ImportButton::Import));
        }
    });
    user.start(5);
    window_->OpenSongPath(QString::fromStdString(path.string()));
    user.stop();
    ASSERT_NE(window_->Song(), nullptr);
    EXPECT_FALSE(boxSeen);
    // Findings are posted: a notice posted after the import is shown after any of its own.
    QMetaObject::invokeMethod(
        &sink, [&] { notices.Add(QStringLiteral("after the import")); }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window_->NoticeLineText().contains(QStringLiteral("after the import")); }));
    // The whole list is compared. A notice from the import would stand before this one and fail
    // the test, even if the notice line had already moved on to the later text.
    EXPECT_EQ(notices.Lines(), QStringList{QStringLiteral("after the import")});
    EXPECT_EQ(sink.OpenBox(), nullptr);
    // This window reports to the sink and the notice log, which are locals of the test. They are
    // destroyed before TearDown() runs, so the window has to go here, ahead of them.
    window_.reset();
}

// A file read with trouble: one box in plain words says what became of it,
// and each technical line is a notice, once, though the dialog, the import
// and the accompaniment each read a MIDI file.
TEST_F(MainWindowTest, ATroubledFileGivesOneBoxAndItsLinesAsNotices) {
    testing::TempDir dir;
    // The first track holds just the tempo. Each further track t plays note 69 + t four times on
    // channel t, each for 384 ticks, so two such tracks differ in both channel and pitch.
    auto format1 = [](int tracksWithNotes) {
        testing::MidiWriter midi(1, 96);
        midi.AddTrack().Tempo(0, 500000).EndOfTrack();
        for (int t = 0; t < tracksWithNotes; ++t) {
            testing::MidiChunk& track = midi.AddTrack();
            for (int m = 0; m < 4; ++m) track.NoteOn(0, t, 69 + t, 100).NoteOff(384, t, 69 + t);
            track.EndOfTrack();
        }
        return midi.Image();
    };
    testing::Bytes cutInTheLastTrack = format1(2);
    // An end-of-track event takes four bytes, its delta time and FF 2F 00, so dropping six also
    // cuts into the note-off before it. The length in the track's header was written earlier and
    // still promises the full size. The tracks before the last stay whole.
    cutInTheLastTrack.resize(cutInTheLastTrack.size() - 6);
    testing::MidiWriter format0(0, 96);
    format0.AddTrack().NoteOn(0, 0, 69, 100).NoteOff(384, 0, 69).EndOfTrack();
    const testing::Bytes cutFormat0 = format0.Image();
    testing::MidiWriter zeroTempo(0, 96);
    zeroTempo.AddTrack().Tempo(0, 0).NoteOn(0, 0, 69, 100).NoteOff(768, 0, 69).EndOfTrack();
    const std::string kCut = "MDTK0D000001 Midiのトラックデータで内部エラーが発生しました。";
    const std::string kNotMidi = "M1DT03000004 MIDIファイルではないか、壊れています。";
    struct Case {
        const char* name;
        testing::Bytes image;
        QString box;  // empty: none
        std::string notice;
        // Most cases expect their line once. The last one sets 0, which turns the same count into
        // a check that the line is absent.
        int times = 1;  // how often the notice is shown
    };
    const Case cases[] = {
        {"cut-in-the-last-track.mid", cutInTheLastTrack,
         QString::fromStdString(Describe({message::kDamagedMidi, Severity::Error, {"4"}})), kCut},
        {"cut-format-0.mid", testing::Bytes(cutFormat0.begin(), cutFormat0.end() - 3),
         QString::fromStdString(Describe(message::kNotAMidiFile)), kCut},
        {"random-bytes.mid", testing::Bytes{0x3A, 0x91, 0x07, 0xEE, 0x12, 0x00, 0x5C, 0xB3},
         QString::fromStdString(Describe(message::kNotAMidiFile)), kNotMidi},
        {"tempo-zero.mid", zeroTempo.Image(),
         QString::fromStdString(Describe({message::kDamagedMidi, Severity::Error, {"2"}})),
         "MDTK0D000005 テンポに誤りがあります。"},
        {"random-bytes.ksd", testing::Bytes(100, 0x5C),
         QString::fromStdString(Describe(message::kNotASongFile)), "[0]"},
        // A master volume added where there was none changes nothing heard: no notice.
        {"whole.mid", format1(1), QString(),
         "M1DT03000016 マスターボリュームが設定されていませんでしたので127を設定しました。", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The findings belong to the fixture and outlast the window, so without this the boxes and
        // lines of earlier cases would be counted again.
        errors_.Clear();
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
        // A .ksd case opens no import dialog, and the shot may then run after this pass has ended.
        // The lambda captures nothing and does nothing when it finds no dialog.
        QTimer::singleShot(0, [] {
            if (ImportDialog* dialog = testing::ModalDialog<ImportDialog>()) {
                dialog->OnButtonPressed(static_cast<int>(ImportButton::Import));
                dialog->OnButtonReleased(static_cast<int>(ImportButton::Import));
            }
        });
        window_->OpenSongPath(
            QString::fromStdString(testing::WriteBytes(dir.Path(c.name), c.image).string()));
        // A song is expected in each case, even for random bytes: a file that cannot be read still
        // leaves the window with a song object, unlike a cancelled import.
        ASSERT_NE(window_->Song(), nullptr);
        // The list of boxes must match as a whole, so a second box fails as much as a missing one.
        // The lines are only searched for the expected one, since others may stand beside it.
        EXPECT_EQ(errors_.Boxes(), c.box.isEmpty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.box.toStdString()});
        const std::vector<std::string> lines = errors_.Lines();
        EXPECT_EQ(std::ranges::count(lines, c.notice), c.times);
    }
}

// The import dialog's cancel button deletes the song: the window then shows none.
TEST_F(MainWindowTest, ACancelledImportLeavesNoSongOnScreen) {
    MainWindow& w = *window_;
    // With 70 measures this song needs a second page. The checks below therefore show that
    // cancelling also resets the scroll range and the caption, and not merely the cells.
    w.OpenSongPath(QString::fromStdString(WriteSong("before.ksd", 70, {67}).string()));
    testing::TempDir dir;
    testing::MidiWriter midi;
    midi.AddTrack().NoteOn(0, 0, 69, 100).NoteOff(384, 0, 69).EndOfTrack();
    const std::filesystem::path path = midi.WriteTo(dir.Path("cancel.mid"));
    QTimer::singleShot(0, [] {
        if (ImportDialog* dialog = testing::ModalDialog<ImportDialog>()) {
            dialog->OnButtonPressed(static_cast<int>(ImportButton::Cancel));
            dialog->OnButtonReleased(static_cast<int>(ImportButton::Cancel));
        }
    });
    w.OpenSongPath(QString::fromStdString(path.string()));
    EXPECT_EQ(w.Song(), nullptr);
    EXPECT_TRUE(w.View().Items(0).empty());
    EXPECT_EQ(testing::PageScrollBar(w).maximum(), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("尺八・篠笛楽譜ソフト"));
    // Play is asked for with no song loaded; the request has to be ignored instead of starting
    // playback.
    w.PlayOrStop();
    EXPECT_FALSE(w.Playing());
}

TEST_F(MainWindowTest, ScrollCodesMoveThroughThePages) {
    MainWindow& w = *window_;
    std::vector<int> notes(130);
    // The pages start at measures 0, 64 and 128, whose notes are 40, 40 + 64 % 40 = 64 and 40 +
    // 128 % 40 = 48. They differ, so the note in cell 0 is enough to tell the pages apart.
    for (int m = 0; m < 130; ++m) notes[m] = 40 + m % 40;
    w.OpenSongPath(QString::fromStdString(WriteSong("long.ksd", 130, notes).string()));
    ASSERT_EQ(testing::PageScrollBar(w).minimum(), 0);
    ASSERT_EQ(testing::PageScrollBar(w).maximum(), 2);
    struct Case {
        ScrollCode code;
        int from;
        int position;
        int page;
    };
    const Case cases[] = {
        {ScrollCode::LineRight, 0, 0, 1},      {ScrollCode::LineRight, 2, 0, 2},
        {ScrollCode::LineLeft, 1, 0, 0},       {ScrollCode::LineLeft, 0, 0, 0},
        {ScrollCode::PageRight, 0, 0, 2},      {ScrollCode::PageRight, 1, 0, 2},
        {ScrollCode::PageLeft, 2, 0, 0},       {ScrollCode::PageLeft, 1, 0, 0},
        {ScrollCode::ThumbPosition, 0, 1, 1},  {ScrollCode::ThumbPosition, 0, 7, 2},
        {ScrollCode::ThumbPosition, 2, -3, 0}, {ScrollCode::ThumbTrack, 1, 2, 1},
        {ScrollCode::EndScroll, 1, 0, 1},      {ScrollCode::LeftEnd, 2, 0, 0},
        {ScrollCode::RightEnd, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.code) << " from " << c.from);
        // The start page is set through ThumbPosition with a position in range, so each case
        // begins from a known page whatever the case before left behind.
        w.OnHScroll(ScrollCode::ThumbPosition, c.from);
        w.OnHScroll(c.code, c.position);
        EXPECT_EQ(testing::PageScrollBar(w).value(), c.page);
        EXPECT_EQ(w.FirstMeasure(), 64 * c.page);
        EXPECT_EQ(NotesOfCell(w.View(), 0), std::vector<int>{notes[std::size_t{64} * c.page]});
    }
    // The last page holds measures 128 and 129 only.
    w.OnHScroll(ScrollCode::RightEnd, 0);
    EXPECT_EQ(NotesOfCell(w.View(), 1), std::vector<int>{notes[129]});
    EXPECT_TRUE(w.View().Items(2).empty());
}

// The mouse on the scroll bar: an arrow moves one page, the area beside the
// thumb two.
TEST_F(MainWindowTest, TheScrollBarsAreasMoveOneOrTwoPages) {
    MainWindow& w = *window_;
    w.OpenSongPath(QString::fromStdString(WriteSong("long.ksd", 130, {50, 60}).string()));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QScrollBar& bar = testing::PageScrollBar(w);
    auto centreOf = [&](QStyle::SubControl part) {
        // The option is filled in anew on each call because the areas depend on the thumb, and the
        // thumb moves with the value. Places worked out before the first click would be wrong for
        // the second.
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.subControls = QStyle::SC_All;
        option.orientation = Qt::Horizontal;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar).center();
    };
    // From page 0 the area after the thumb leads to page 2, measure 128. The left arrow then steps
    // back to page 1, measure 64, which is an even measure and so shows 50.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarAddPage));
    EXPECT_EQ(bar.value(), 2);
    EXPECT_EQ(w.FirstMeasure(), 128);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(bar.value(), 1);
    EXPECT_EQ(w.FirstMeasure(), 64);
    EXPECT_EQ(NotesOfCell(w.View(), 0), std::vector<int>{50});
}

TEST_F(MainWindowTest, NotationChangesMoveTheCellsAndReloadTheGlyphs) {
    MainWindow& w = *window_;
    w.OpenSongPath(QString::fromStdString(WriteSong("notation.ksd", 2, {69}).string()));
    // Each step also changes the cell size, so the picture must change.
    for (int n : {2, 0, 3, 1, 4}) {
        SCOPED_TRACE(n);
        // This is a copy of the image. QImage shares its pixels until one side is written to, so
        // it keeps the old picture while the view draws the new one.
        const QImage before = w.View().CellSurface(0);
        testing::NotationCombo(w).setCurrentIndex(n);
        EXPECT_EQ(w.View().LoadedNotation(), n);
        const LayoutDirection layout =
            n <= 1 ? LayoutDirection::Vertical : LayoutDirection::Horizontal;
        EXPECT_EQ(w.View().Layout(), layout);
        for (int cell : {0, 9, 63}) {
            const PixelRect r = CellRectFor(layout, cell);
            EXPECT_EQ(testing::CellControl(w, cell).geometry(),
                      QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        }
        EXPECT_NE(w.View().CellSurface(0), before);
        EXPECT_EQ(NotesOfCell(w.View(), 0), std::vector<int>{69});
    }
}

TEST_F(MainWindowTest, DisplaySizeAndLyricsCombos) {
    MainWindow& w = *window_;
    w.OpenSongPath(QString::fromStdString(WriteSong("size.ksd", 1, {69}).string()));
    testing::DisplaySizeCombo(w).setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(w.View().Scale(), kReducedScale);
    testing::DisplaySizeCombo(w).setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(w.View().Scale(), kStandardScale);

    testing::LyricsCombo(w).setCurrentIndex(1);
    // Hiding the lyrics empties the text but keeps the item, so the note stays in its cell.
    // Showing them again brings the syllable back without opening the file anew.
    ASSERT_EQ(w.View().Items(0).size(), 1u);
    EXPECT_STREQ(w.View().Items(0)[0].lyric.data(), "");
    testing::LyricsCombo(w).setCurrentIndex(0);
    EXPECT_STREQ(w.View().Items(0)[0].lyric.data(), Cp932("ら").c_str());
}

// Key -1 lowers every note a semitone; with -12 the notes below 12 fold back
// up and so stay where they are.
TEST_F(MainWindowTest, TheKeyShiftsTheShownNotes) {
    MainWindow& w = *window_;
    w.OpenSongPath(QString::fromStdString(WriteSong("key.ksd", 4, {60, 12, 11, 0}).string()));
    struct Case {
        int key;
        std::vector<int> shown;
    };
    // A note that would fall below 0 goes up an octave: with -1 the note 0 becomes -1 and then 11,
    // and with -12 the note 11 becomes -1 and then 11 again. Each key counts from the song's own
    // notes and not from those last shown, so key 0 brings back the original row.
    const Case cases[] = {{-1, {59, 11, 10, 11}},
                          {-12, {48, 0, 11, 0}},
                          {0, {60, 12, 11, 0}},
                          {12, {72, 24, 23, 12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        testing::KeySpin(w).setValue(c.key);
        EXPECT_EQ(w.KeyShift(), c.key);
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(NotesOfCell(w.View(), m), std::vector<int>{c.shown[m]}) << m;
        }
    }
}

// Typed text: only values in range reach the window; text that is not one
// is brought into the range when the edit is left.
TEST_F(MainWindowTest, TypedTempoAndKeyStayInTheirRanges) {
    MainWindow& w = *window_;
    w.OpenSongPath(QString::fromStdString(WriteSong("typed.ksd", 1, {60}).string()));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Case {
        const char* name;
        bool key;
        const char* typed;
        int value;
    };
    // Both ends of the ranges are overrun on purpose with numbers whose first digits are valid
    // alone. A field that refused the last digit of "400" would end on 40, which is in range but
    // not the 340 expected; "99" would likewise end on 9 instead of 12.
    const Case cases[] = {
        {"tempo below the range", false, "5", 30},
        {"tempo in range", false, "200", 200},
        {"tempo above the range", false, "400", 340},
        {"tempo not a number", false, "abc", 120},
        {"key in range", true, "-7", -7},
        {"key below the range", true, "-99", -12},
        {"key above the range", true, "99", 12},
        {"key not a number", true, "x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSpinBox& spin = c.key ? testing::KeySpin(w) : testing::TempoSpin(w);
        // A known value is set first, because text that is not a number must leave it in place:
        // 120 for the tempo and 0 for the key.
        spin.setValue(c.key ? 0 : 120);
        QLineEdit* edit = spin.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // With the old text selected, the first key replaces it; otherwise the digits would be
        // added to the number already there.
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        // Leaving the edit.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&spin, &out);
        EXPECT_EQ(spin.value(), c.value);
        EXPECT_GE(spin.value(), spin.minimum());
        EXPECT_LE(spin.value(), spin.maximum());
        if (c.key) {
            EXPECT_EQ(w.KeyShift(), c.value);
            EXPECT_EQ(NotesOfCell(w.View(), 0), std::vector<int>{ShiftedNote(60, c.value)});
        }
    }

    // A tempo still being typed when play is pressed is taken as typed.
    testing::TempoSpin(w).setValue(120);
    QLineEdit* tempoEdit = testing::TempoSpin(w).findChild<QLineEdit*>();
    ASSERT_NE(tempoEdit, nullptr);
    tempoEdit->selectAll();
    QTest::keyClicks(tempoEdit, "400");
    // No focus event is sent this time, so rendering the play file has to take over the text still
    // in the edit by itself. "400" becomes 340 here just as it does on leaving the field.
    ASSERT_TRUE(
        w.RenderPlayFile(std::filesystem::path(dataHome_.filePath("tempo.mid").toStdString())));
    EXPECT_EQ(testing::TempoSpin(w).value(), 340);
}

TEST_F(MainWindowTest, StartOptionsApplyAsTheControlsWould) {
    CommandLine options;
    options.file = WriteSong("start.ksd", 70, {60, 62}).string();
    options.notation = 3;
    options.reducedDisplay = true;
    options.key = -12;
    // Seventy measures make two pages, so page 1 exists and starts at measure 64. That measure is
    // even and has note 60, which the key -12 turns into 48; measure 65 has 62 and shows 50.
    options.page = 1;
    window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_), options);
    // The constructor receives the options, and this separate call applies them. The checks below
    // read the finished state, in which page, key and notation must have taken effect together
    // with the song from the file.
    window_->ApplyStartOptions();
    MainWindow& w = *window_;
    ASSERT_NE(w.Song(), nullptr);
    EXPECT_EQ(w.View().LoadedNotation(), 3);
    EXPECT_EQ(w.View().Layout(), LayoutDirection::Horizontal);
    EXPECT_DOUBLE_EQ(w.View().Scale(), kReducedScale);
    EXPECT_EQ(w.KeyShift(), -12);
    EXPECT_EQ(testing::PageScrollBar(w).value(), 1);
    EXPECT_EQ(NotesOfCell(w.View(), 0), std::vector<int>{48});  // measure 64
    EXPECT_EQ(NotesOfCell(w.View(), 1), std::vector<int>{50});
}

TEST_F(MainWindowTest, AStartFileThatDoesNotExistIsReported) {
    CommandLine options;
    options.file = (test::SongTestFolder() / "missing.ksd").string();
    window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_), options);
    window_->ApplyStartOptions();
    EXPECT_EQ(window_->Song(), nullptr);
    // Exactly one line is expected, and it has to name the file, so that the user can tell which
    // start file was not found.
    ASSERT_EQ(errors_.Lines().size(), 1u);
    EXPECT_NE(errors_.Lines()[0].find("missing.ksd"), std::string::npos);
    errors_.Clear();
}

TEST_F(MainWindowTest, DestroyFreesTheButtonsInOrder) {
    window_.reset();
    // The picture is looked up by its level and not through the window, so it can still be asked
    // once the window is gone. A count of 0 shows that the window took its buttons with it, and
    // the empty findings show that this went without complaint.
    EXPECT_EQ(ButtonPicture(ButtonLevel::MainWindow).Count(), 0);
    EXPECT_TRUE(errors_.Lines().empty());
}

}  // namespace
}  // namespace kotoriba
