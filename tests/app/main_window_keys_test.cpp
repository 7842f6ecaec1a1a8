#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollBar>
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
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ++shown;
            dialog->reject();
        }
    });
    closer.start(0);
    act();
    return shown;
}

class MainWindowKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        ASSERT_TRUE(
            services_.UseOutput({"record:" + dataHome_.filePath("r.txt").toStdString(), ""}));
        Show();
    }
    void TearDown() override {
        window_.reset();
        qunsetenv("XDG_DATA_HOME");
        EXPECT_TRUE(errors_.Lines().empty());
    }
    void Show() {
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    // An empty 4/4 song of 200 measures: pages 0 to 3.
    void OpenLongSong() {
        test::SongImageWriter writer = test::SongImageWriter::FullFile();
        writer.Cell(0, 69, slot::Hold, slot::TwoPart).Trailer(200, 4, 0, 0).Tempo(120);
        window_->OpenSongPath(QString::fromStdString(writer.WriteFile("long.ksd").string()));
        ASSERT_NE(window_->Song(), nullptr);
    }
    // The key goes where the user's key press would: the focused widget.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window_.get(), key, modifiers);
    }
    QTemporaryDir dataHome_;
    test::TestServices services_;
    test::Findings& errors_ = services_.findings;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowKeysTest, EnterAndEscCloseOnlyOutsideTheEdits) {
    enum class Focus { Window, Tempo, Key };
    struct Case {
        const char* name;
        Focus focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
        int result;
    };
    const Case cases[] = {
        {"Esc", Focus::Window, Qt::Key_Escape, Qt::NoModifier, true, QDialog::Rejected},
        {"Enter", Focus::Window, Qt::Key_Return, Qt::NoModifier, true, QDialog::Accepted},
        {"keypad Enter", Focus::Window, Qt::Key_Enter, Qt::KeypadModifier, true, QDialog::Accepted},
        {"Enter in the tempo edit", Focus::Tempo, Qt::Key_Return, Qt::NoModifier, false, 0},
        {"keypad Enter in the tempo edit", Focus::Tempo, Qt::Key_Enter, Qt::KeypadModifier, false,
         0},
        {"Esc in the tempo edit", Focus::Tempo, Qt::Key_Escape, Qt::NoModifier, false, 0},
        {"Enter in the key edit", Focus::Key, Qt::Key_Return, Qt::NoModifier, false, 0},
        {"Ctrl+Q in the tempo edit", Focus::Tempo, Qt::Key_Q, Qt::ControlModifier, true,
         QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show();
        if (c.focus != Focus::Window) {
            QSpinBox& spin =
                c.focus == Focus::Tempo ? testing::TempoSpin(*window_) : testing::KeySpin(*window_);
            spin.setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return spin.hasFocus(); }));
        }
        Press(c.key, c.modifiers);
        EXPECT_EQ(!window_->isVisible(), c.closes);
        if (c.closes) {
            EXPECT_EQ(window_->result(), c.result);
        }
    }
}

TEST_F(MainWindowKeysTest, EnterInTheTempoEditTakesTheTypedValue) {
    QSpinBox& tempo = testing::TempoSpin(*window_);
    tempo.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tempo.hasFocus(); }));
    tempo.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&tempo, "200");
    Press(Qt::Key_Return);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(tempo.value(), 200);
}

TEST_F(MainWindowKeysTest, PageKeysAndArrowsTurnPages) {
    OpenLongSong();
    struct Step {
        Qt::Key key;
        int page;
    };
    const Step steps[] = {
        {Qt::Key_PageDown, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 3}, {Qt::Key_PageDown, 3},
        {Qt::Key_PageUp, 2},   {Qt::Key_Left, 1},  {Qt::Key_Up, 0},   {Qt::Key_Left, 0},
        {Qt::Key_End, 3},      {Qt::Key_Home, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QTest::toString(step.key));
        Press(step.key);
        EXPECT_EQ(testing::PageScrollBar(*window_).value(), step.page);
        EXPECT_EQ(window_->FirstMeasure(), 64 * step.page);
    }
    // In the key edit the arrows change the key, not the page.
    testing::KeySpin(*window_).setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::KeySpin(*window_).hasFocus(); }));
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
    EXPECT_EQ(testing::ButtonControl(*window_, play).accessibleName(), QStringLiteral("停止"));
    Press(Qt::Key_Space);
    EXPECT_FALSE(window_->Playing());
    EXPECT_EQ(testing::ButtonControl(*window_, play).accessibleName(), QStringLiteral("再生"));
}

TEST_F(MainWindowKeysTest, CtrlOShowsTheOpenDialog) {
    EXPECT_EQ(CountOpenDialogs([&] { Press(Qt::Key_O, Qt::ControlModifier); }), 1);
    EXPECT_TRUE(window_->isVisible());
}

// Tab walks the buttons left to right; the focused one is framed, carries its
// label as its name, and Space or Enter press it.
TEST_F(MainWindowKeysTest, ButtonsTakeTheFocusWithTheirNames) {
    struct Row {
        MainButton button;
        const char* name;
    };
    const Row order[] = {
        {MainButton::Open, "読込"},         {MainButton::Library, "書庫"},
        {MainButton::Download, "ﾀﾞｳｳﾛｰﾄﾞ"}, {MainButton::PlayStop, "再生"},
        {MainButton::Output, "画像/印刷"},  {MainButton::Help, "ヘルプ"},
        {MainButton::Quit, "終了"},
    };
    QWidget* mark = window_->findChild<QWidget*>(QStringLiteral("focusMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isVisible());
    testing::PageScrollBar(*window_).setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::PageScrollBar(*window_).hasFocus(); }));
    for (const Row& row : order) {
        SCOPED_TRACE(row.name);
        Press(Qt::Key_Tab);
        OffscreenControl& control = testing::ButtonControl(*window_, static_cast<int>(row.button));
        EXPECT_TRUE(control.hasFocus());
        EXPECT_EQ(control.accessibleName(), QString::fromUtf8(row.name));
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->geometry(), control.geometry());
    }

    testing::ButtonControl(*window_, static_cast<int>(MainButton::Open))
        .setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(CountOpenDialogs([&] {
                  Press(Qt::Key_Space);
                  Press(Qt::Key_Return);
              }),
              2);
    EXPECT_TRUE(window_->isVisible());
    window_->setFocus();
    EXPECT_FALSE(mark->isVisible());
}

}  // namespace
}  // namespace kotoriba
