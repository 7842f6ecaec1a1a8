/*
 * Checks that the window's choices and its place on the screen pass from one run to the next
 * through the settings file. A MainWindow stands for one run: StartWithSettings applies what was
 * kept, and LoadWindowSettings reads back what is stored. The command line given to both the
 * window and these functions decides whether a run uses the kept values, ignores them or forgets
 * them. The fixture sends the file to a temporary folder, so each test begins with nothing kept.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "controls/gui_test_app.h"
#include "support/findings.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    }
    // A finding reported during a test makes it fail here, even if its own checks passed.
    void TearDown() override {
        qunsetenv("XDG_DATA_HOME");
        EXPECT_TRUE(errors_.Lines().empty());
    }
    // Creates the folder first, since nothing may have been saved yet. WriteOnly empties an
    // existing file, so a second call replaces the earlier text, and the file is closed on return,
    // before anything reads it.
    void WriteFile(const QByteArray& text) {
        QDir().mkpath(config_.filePath("kotoriba"));
        QFile file(WindowSettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir config_;
    QTemporaryDir dataHome_;
    test::TestServices services_;
    // Refers into services_, so it must stay declared after it.
    test::Findings& errors_ = services_.findings;
};

TEST_F(SettingsTest, FirstStartKeepsTheWindowsDefaults) {
    EXPECT_EQ(WindowSettingsPath(), config_.filePath("kotoriba/kotoriba.conf"));
    EXPECT_EQ(LoadWindowSettings(), WindowSettings{});
    // StartWithSettings is not called, so this compares the controls' own first values with the
    // defaults of WindowSettings; changing one without the other fails here.
    MainWindow window(test::WindowServicesOf(services_));
    EXPECT_EQ(SettingsOf(window), WindowSettings{});
}

// What one run leaves, the next starts with, as each change is kept at
// once; --reset-settings forgets it and a screenshot run neither reads nor
// keeps anything.
TEST_F(SettingsTest, ChoicesSurviveARestartUntilReset) {
    const WindowSettings chosen{
        .notation = 3, .displaySize = 1, .lyrics = 1, .tempo = 88, .key = -5};
    const CommandLine run;
    {
        MainWindow first(test::WindowServicesOf(services_));
        StartWithSettings(first, run);
        // The values are set after StartWithSettings and no KeepSettings follows, so they must be
        // stored by the changes themselves.
        testing::NotationCombo(first).setCurrentIndex(3);
        testing::DisplaySizeCombo(first).setCurrentIndex(1);
        testing::LyricsCombo(first).setCurrentIndex(1);
        testing::TempoSpin(first).setValue(88);
        testing::KeySpin(first).setValue(-5);
    }
    EXPECT_EQ(LoadWindowSettings(), chosen);
    {
        MainWindow second(test::WindowServicesOf(services_));
        StartWithSettings(second, run);
        EXPECT_EQ(SettingsOf(second), chosen);
        // The handlers ran: the view follows the notation and the key.
        EXPECT_EQ(second.CurrentNotation(), Notation::TaishogotoStandard);
        EXPECT_EQ(second.KeyShift(), -5);
    }
    CommandLine screenshot;
    screenshot.screenshot = "shot.png";
    {
        MainWindow shot(test::WindowServicesOf(services_), screenshot);
        StartWithSettings(shot, screenshot);
        EXPECT_EQ(SettingsOf(shot), WindowSettings{});
        testing::TempoSpin(shot).setValue(200);
        // Even an explicit request to keep must write nothing in a screenshot run: the stored
        // tempo stays 88, not 200.
        KeepSettings(shot, screenshot);
    }
    EXPECT_EQ(LoadWindowSettings(), chosen);
    CommandLine reset;
    reset.resetSettings = true;
    {
        MainWindow fresh(test::WindowServicesOf(services_), reset);
        StartWithSettings(fresh, reset);
        EXPECT_EQ(SettingsOf(fresh), WindowSettings{});
    }
    // The stored values themselves are gone, not merely passed over for that one run.
    EXPECT_EQ(LoadWindowSettings(), WindowSettings{});
}

// The window starts where it was left, at its size; a start that forgets
// the kept choices starts where the desktop puts it.
TEST_F(SettingsTest, TheWindowStartsWhereItWasLeft) {
    const CommandLine run;
    const QPoint place(37, 41);
    QRect left;
    {
        MainWindow first(test::WindowServicesOf(services_));
        StartWithSettings(first, run);
        first.move(place);
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        // Read once the window is on screen, so it is the place the window really got, even if
        // that differs from the one asked for.
        left = first.geometry();
        KeepSettings(first, run);
    }
    MainWindow second(test::WindowServicesOf(services_));
    StartWithSettings(second, run);
    EXPECT_EQ(second.geometry(), left);
    EXPECT_EQ(second.size(), QSize(ChartPanelRect().right + kChartPanelMargin, 730));
    CommandLine reset;
    reset.resetSettings = true;
    MainWindow fresh(test::WindowServicesOf(services_), reset);
    StartWithSettings(fresh, reset);
    // Just the corner is compared, as the reset is about the place and not the size.
    EXPECT_NE(fresh.geometry().topLeft(), left.topLeft());
}

TEST_F(SettingsTest, ValuesOutOfRangeOrNotNumbersGiveTheDefault) {
    // Each value is judged alone: notation 9, lyrics x and tempo 29 fall back to their defaults,
    // while displaySize 1 and key -12, still in range, are kept.
    WriteFile("[window]\nnotation=9\ndisplaySize=1\nlyrics=x\ntempo=29\nkey=-12\n");
    WindowSettings expected;
    expected.displaySize = 1;
    expected.key = -12;
    EXPECT_EQ(LoadWindowSettings(), expected);
    // Values past the other ends: notation below 0, tempo above 340 and key above 12. The first
    // text is gone, so displaySize is back at its default too.
    WriteFile("[window]\nnotation=-1\ntempo=341\nkey=13\n");
    EXPECT_EQ(LoadWindowSettings(), WindowSettings{});
}

}  // namespace
}  // namespace kotoriba
