/*
 * Drives a shown main window by key presses and checks what they do: closing, page turns,
 * playback, the open dialog and the Tab walk. The fixture builds the window on services whose
 * output is a record file, with data and settings in temporary folders. Tests send keys through
 * Press(), which picks the focused widget, so focus is set and awaited before a key meant for an
 * edit. A modal dialog blocks the key press that opens it, so a timer started beforehand answers
 * it from inside the dialog's event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/main_buttons.h"
#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "controls/gui_test_app.h"
#include "platform/midi_output.h"
#include "playback/playback_control.h"
#include "support/findings.h"
#include "support/song_writer.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

// Runs act and counts the open dialogs it shows, each cancelled at once.
int CountOpenDialogs(const std::function<void()>& act) {
    int shown = 0;
    QTimer closer;
    // The cast lets through a file dialog alone, so another modal widget is neither counted nor
    // closed here.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ++shown;
            dialog->reject();
        }
    });
    // Started before act(), which does not return while a modal dialog is up; the ticks arrive in
    // that dialog's own event loop. With no dialog the count stays 0.
    closer.start(0);
    act();
    return shown;
}

// Gives each test a new window with its own data folder and settings path, and fails the test when
// an error was reported by its end.
class MainWindowKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid() && config_.isValid());
        // No recent file from another test adds a stop to the Tab walk.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
        // The environment and the output are in place before Show() builds the window on them.
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        ASSERT_TRUE(
            services_.UseOutput({"record:" + dataHome_.filePath("r.txt").toStdString(), ""}));
        Show();
    }
    void TearDown() override {
        // The window goes first, so errors reported while it is destroyed are still in the list
        // checked below.
        window_.reset();
        qunsetenv("XDG_DATA_HOME");
        EXPECT_TRUE(errors_.Lines().empty());
    }
    // Also called again inside a test to replace the window by a new one. The window is made
    // active because QApplication::focusWidget(), which Press() relies on, looks in the active
    // window.
    void Show() {
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    // An empty 4/4 song of 200 measures: pages 0 to 3.
    void OpenLongSong() {
        // At 64 measures a page, 200 measures fill pages 0 to 2 (measures 0 to 191) and leave 8
        // for page 3.
        test::SongImageWriter writer = test::SongImageWriter::FullFile();
        writer.Cell(0, 69, slot::Hold, slot::TwoPart).Trailer(200, 4, 0, 0).Tempo(120);
        window_->OpenSongPath(QString::fromStdString(writer.WriteFile("long.ksd").string()));
        ASSERT_NE(window_->Song(), nullptr);
    }
    // The key goes where the user's key press would: the focused widget.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // With no focused widget the key goes to the window itself.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window_.get(), key, modifiers);
    }
    QTemporaryDir dataHome_;
    QTemporaryDir config_;
    test::TestServices services_;
    // Bound to a member of services_, so it has to be declared after it. window_ comes last and is
    // therefore destroyed before the services it uses.
    test::Findings& errors_ = services_.findings;
    std::unique_ptr<MainWindow> window_;
};

// Enter and Esc never close the window, wherever the focus is; Ctrl+Q does.
TEST_F(MainWindowKeysTest, OnlyCtrlQClosesTheWindow) {
    enum class Focus { Window, Tempo, Key };
    // One key press, where the focus is when it comes, and whether the window must be gone
    // afterwards.
    struct Case {
        const char* name;
        Focus focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const Case cases[] = {
        {"Esc", Focus::Window, Qt::Key_Escape, Qt::NoModifier, false},
        {"Enter", Focus::Window, Qt::Key_Return, Qt::NoModifier, false},
        {"keypad Enter", Focus::Window, Qt::Key_Enter, Qt::KeypadModifier, false},
        {"Enter in the tempo edit", Focus::Tempo, Qt::Key_Return, Qt::NoModifier, false},
        {"keypad Enter in the tempo edit", Focus::Tempo, Qt::Key_Enter, Qt::KeypadModifier, false},
        {"Esc in the tempo edit", Focus::Tempo, Qt::Key_Escape, Qt::NoModifier, false},
        {"Enter in the key edit", Focus::Key, Qt::Key_Return, Qt::NoModifier, false},
        {"Ctrl+Q", Focus::Window, Qt::Key_Q, Qt::ControlModifier, true},
        {"Ctrl+Q in the tempo edit", Focus::Tempo, Qt::Key_Q, Qt::ControlModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case: an earlier one may have closed it or left the focus in an
        // edit.
        Show();
        if (c.focus != Focus::Window) {
            QSpinBox& spin =
                c.focus == Focus::Tempo ? testing::TempoSpin(*window_) : testing::KeySpin(*window_);
            spin.setFocus();
            // Focus may arrive only after events are processed, and Press() would otherwise pick
            // another widget.
            ASSERT_TRUE(QTest::qWaitFor([&] { return spin.hasFocus(); }));
        }
        Press(c.key, c.modifiers);
        EXPECT_EQ(!window_->isVisible(), c.closes);
        if (c.closes) {
            // Ctrl+Q must end the dialog as accepted; a plain reject would also hide the window,
            // so visibility alone does not tell them apart.
            EXPECT_EQ(window_->result(), QDialog::Accepted);
        }
    }
}

// With a playback running, Ctrl+Q and the window's close ask first; "no"
// keeps the window and the playback.
TEST_F(MainWindowKeysTest, ClosingWhilePlayingAsksFirst) {
    test::SongImageWriter writer = test::SongImageWriter::FullFile();
    // 64 measures of 4 beats at 30 a minute last 256 * 2 = 512 seconds, so the playback cannot run
    // out while the boxes are answered.
    writer.Cell(0, 69, slot::Hold, slot::TwoPart).Trailer(64, 4, 0, 0).Tempo(30);
    window_->OpenSongPath(QString::fromStdString(writer.WriteFile("slow.ksd").string()));
    struct Case {
        const char* name;
        std::function<void()> close;
        QMessageBox::StandardButton answer;
        bool closes;
    };
    // The cases share one window and one playback, so the "yes" that ends both has to stay last.
    const Case cases[] = {
        {"Ctrl+Q, no", [&] { Press(Qt::Key_Q, Qt::ControlModifier); }, QMessageBox::No, false},
        {"close button, no", [&] { window_->close(); }, QMessageBox::No, false},
        {"Ctrl+Q, yes", [&] { Press(Qt::Key_Q, Qt::ControlModifier); }, QMessageBox::Yes, true},
    };
    window_->PlayOrStop();
    ASSERT_TRUE(window_->Playing());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        QTimer user;
        // The box blocks c.close(), so this timer clicks the answer from within. It keeps ticking:
        // a second box would be answered too and show up as asked == 2 instead of hanging the
        // test.
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++asked;
                box->button(c.answer)->click();
            }
        });
        user.start(5);
        // The window is active again after the box: the shortcut reaches it.
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        c.close();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(!window_->isVisible(), c.closes);
        if (!c.closes) {
            EXPECT_TRUE(window_->Playing());
        }
    }
}

TEST_F(MainWindowKeysTest, EnterInTheTempoEditTakesTheTypedValue) {
    QSpinBox& tempo = testing::TempoSpin(*window_);
    tempo.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tempo.hasFocus(); }));
    // Selecting the old text makes the typed digits replace it; otherwise they would be inserted
    // into it.
    tempo.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&tempo, "200");
    Press(Qt::Key_Return);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(tempo.value(), 200);
}

TEST_F(MainWindowKeysTest, PageKeysAndArrowsTurnPages) {
    OpenLongSong();
    // A key and the page that must be showing after it.
    struct Step {
        Qt::Key key;
        int page;
    };
    // One continuous walk from page 0, each step starting where the last one ended, so the order
    // matters. The second PageDown on page 3 and the second Left on page 0 check that the ends
    // hold and do not wrap.
    const Step steps[] = {
        {Qt::Key_PageDown, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 3}, {Qt::Key_PageDown, 3},
        {Qt::Key_PageUp, 2},   {Qt::Key_Left, 1},  {Qt::Key_Up, 0},   {Qt::Key_Left, 0},
        {Qt::Key_End, 3},      {Qt::Key_Home, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QTest::toString(step.key));
        Press(step.key);
        EXPECT_EQ(testing::PageScrollBar(*window_).value(), step.page);
        // The first measure shown follows the page: page 3 starts at 192.
        EXPECT_EQ(window_->FirstMeasure(), 64 * step.page);
    }
    // In the key edit the arrows change the key, not the page.
    testing::KeySpin(*window_).setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::KeySpin(*window_).hasFocus(); }));
    // One step up from 0 gives key 1, while the page stays where Home left it.
    Press(Qt::Key_Up);
    EXPECT_EQ(testing::KeySpin(*window_).value(), 1);
    EXPECT_EQ(testing::PageScrollBar(*window_).value(), 0);
}

TEST_F(MainWindowKeysTest, SpacePlaysAndStops) {
    Press(Qt::Key_Space);  // nothing to play
    EXPECT_FALSE(window_->Playing());
    OpenLongSong();
    testing::TempoSpin(*window_).setValue(kTempoMax);
    Press(Qt::Key_Space);
    EXPECT_TRUE(window_->Playing());
    const auto play = static_cast<int>(MainButton::PlayStop);
    // One button serves both actions, and its name tells what a press would do next: stop while
    // playing, play when stopped.
    EXPECT_EQ(testing::ButtonControl(*window_, play).accessibleName(), QStringLiteral("停止"));
    Press(Qt::Key_Space);
    EXPECT_FALSE(window_->Playing());
    EXPECT_EQ(testing::ButtonControl(*window_, play).accessibleName(), QStringLiteral("再生"));
}

TEST_F(MainWindowKeysTest, CtrlOShowsTheOpenDialog) {
    EXPECT_EQ(CountOpenDialogs([&] { Press(Qt::Key_O, Qt::ControlModifier); }), 1);
    EXPECT_TRUE(window_->isVisible());
}

// Tab walks the controls row by row, left to right, as they stand; a
// focused button is framed and carries its label as its name, and Space or
// Enter press it.
TEST_F(MainWindowKeysTest, TabWalksTheControlsAsTheyStand) {
    // The 19 stops in order, by their Japanese names. A control added to the window, removed or
    // moved changes this list.
    const std::vector<std::string> expected = {
        "譜の種類", "表示の大きさ", "歌詞",   "速さ",     "主音",    "音域", "運指",
        "ページ",   "読込",         "書庫",   "ﾀﾞｳｳﾛｰﾄﾞ", "再生",    "聴く", "カウント",
        "ループ",   "画像/印刷",    "ヘルプ", "終了",     "音の設定"};
    // A single frame widget that moves to the focused button; it is hidden as long as no button
    // has the focus.
    QWidget* mark = window_->findChild<QWidget*>(QStringLiteral("focusMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isVisible());
    testing::NotationCombo(*window_).setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::NotationCombo(*window_).hasFocus(); }));
    std::vector<std::string> walked;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QString name = focus->accessibleName();
        // A button without an accessible name is listed by its own text.
        if (auto* button = qobject_cast<QAbstractButton*>(focus); button && name.isEmpty())
            name = button->text();
        walked.push_back(name.toStdString());
        // The frame is checked just for the controls of this type; it must cover exactly the
        // control's area.
        if (auto* control = qobject_cast<OffscreenControl*>(focus)) {
            EXPECT_TRUE(mark->isVisible()) << walked.back();
            EXPECT_EQ(mark->geometry(), control->geometry()) << walked.back();
        }
        // Pressed after the name is noted, so the 19th Tab leaves the last control and must come
        // round to the notation combo, as checked below.
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(QApplication::focusWidget(), &testing::NotationCombo(*window_));

    testing::ButtonControl(*window_, static_cast<int>(MainButton::Open))
        .setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(mark->isVisible());
    // Each key opens one dialog, which is cancelled at once. The second key counts only if the
    // focus is back on the button after the first dialog.
    EXPECT_EQ(CountOpenDialogs([&] {
                  Press(Qt::Key_Space);
                  Press(Qt::Key_Return);
              }),
              2);
    EXPECT_TRUE(window_->isVisible());
    // Taking the focus off the button must hide the frame again.
    window_->setFocus();
    EXPECT_FALSE(mark->isVisible());
}

}  // namespace
}  // namespace kotoriba
