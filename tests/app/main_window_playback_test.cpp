#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <string>
#include <vector>

#include "app/main_buttons.h"
#include "app/main_window.h"
#include "app/main_window_fixtures.h"
#include "controls/gui_test_app.h"
#include "platform/error_box.h"
#include "platform/midi_output.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

// Every cell in the normal colour, shown; both charts hidden; the play label.
void ExpectIdle(MainWindow& w) {
    EXPECT_FALSE(w.Playing());
    for (int i = 0; i < kCellCount; ++i) {
        EXPECT_EQ(w.View().CellColour(i), kCellNormalColour) << i;
        EXPECT_FALSE(w.CellControl(i).isHidden()) << i;
    }
    EXPECT_FALSE(w.Holes().IsChartShown());
    EXPECT_FALSE(w.Keyboard().IsChartShown());
    EXPECT_EQ(w.ChartCell(), 0);
    EXPECT_EQ(w.Buttons().Label(static_cast<int>(MainButton::PlayStop)),
              QStringLiteral("   再　生"));
}

class MainWindowPlaybackTest : public RecordedWindowTest {
  protected:
    void SetUp() override {
        RecordedWindowTest::SetUp();
        if (HasFatalFailure()) return;
        window_->TempoSpin().setValue(kTempoMax);
    }
    // The recorded messages' bytes, once the playback has closed the device.
    std::vector<std::string> Recorded() {
        Stop();
        std::vector<std::string> lines;
        for (const RecordedMessage& m : ReadMidiRecord(record_)) lines.push_back(m.bytes);
        return lines;
    }
};

TEST_F(MainWindowPlaybackTest, PlayWithoutASongDoesNothing) {
    window_->OnButtonPressed(static_cast<int>(MainButton::PlayStop));
    ExpectIdle(*window_);
    EXPECT_FALSE(PlaybackControl::Instance().HasPlayer());
}

// At 340 beats a minute a measure lasts about 0.7 s. The tint walks the cells
// in order, the chart stands one column (four cells) further on, and the end
// of the song brings everything back.
TEST_F(MainWindowPlaybackTest, PlayTintsTheMeasuresInOrderAndTheChartFollows) {
    Open({69, 71, 72});
    MainWindow& w = *window_;
    w.PlayOrStop();
    EXPECT_TRUE(w.Playing());
    EXPECT_EQ(w.Buttons().Label(static_cast<int>(MainButton::PlayStop)),
              QStringLiteral("   停　止"));
    EXPECT_TRUE(std::filesystem::exists(PlayFilePath(w.DataFolder())));
    std::vector<int> tinted, chartCells;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int cell = TintedCell(w);
            if (cell >= 0 && (tinted.empty() || tinted.back() != cell)) tinted.push_back(cell);
            // Until the first note the chart waits, shown, where it was made.
            if (w.Holes().IsChartShown() && w.CellControl(w.ChartCell()).isHidden() &&
                (chartCells.empty() || chartCells.back() != w.ChartCell())) {
                chartCells.push_back(w.ChartCell());
                EXPECT_EQ(w.HoleChartControl().geometry(), w.CellControl(w.ChartCell()).geometry());
            }
            return !w.Playing();
        },
        5000));
    EXPECT_EQ(tinted, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(chartCells, (std::vector<int>{4, 5, 6}));
    ExpectIdle(w);
    // The song's notes were sent, on the shakuhachi's program.
    const std::vector<std::string> sent = Recorded();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "c0 4d"), sent.end());
    for (const char* on : {"90 45 40", "90 47 40", "90 48 40"}) {
        EXPECT_NE(std::find(sent.begin(), sent.end(), on), sent.end()) << on;
    }
}

// A song that starts with two empty measures sounds at once: the silence
// before the measure of the first note is skipped, and the tint starts at
// that measure.
TEST_F(MainWindowPlaybackTest, LeadingEmptyMeasuresAreSkipped) {
    Open({slot::Rest, slot::Rest, 69});
    MainWindow& w = *window_;
    w.PlayOrStop();
    std::vector<int> tinted;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int cell = TintedCell(w);
            if (cell >= 0 && (tinted.empty() || tinted.back() != cell)) tinted.push_back(cell);
            return !w.Playing();
        },
        5000));
    EXPECT_EQ(tinted, std::vector<int>{2});
    Stop();
    const std::vector<RecordedMessage> sent = ReadMidiRecord(record_);
    const auto on = std::find_if(sent.begin(), sent.end(),
                                 [](const RecordedMessage& m) { return m.bytes == "90 45 40"; });
    ASSERT_NE(on, sent.end());
    // Two measures at 340 beats a minute would be 1.4 s of silence.
    EXPECT_LT(on->micros - sent.front().micros, 700000);
}

// In a row layout the chart stands one row (eight cells) further down; the
// keyboard chart serves the taishogoto, with its own program.
TEST_F(MainWindowPlaybackTest, RowLayoutsAndTheTaishogoto) {
    struct Case {
        int notation;
        bool keyboard;
        const char* program;
    };
    const Case cases[] = {{2, false, "c0 4d"}, {3, true, "c0 0f"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notation);
        Open({69});
        MainWindow& w = *window_;
        w.NotationCombo().setCurrentIndex(c.notation);
        w.PlayOrStop();
        const ChartPicture& chart =
            c.keyboard ? static_cast<const ChartPicture&>(w.Keyboard()) : w.Holes();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.ChartCell() == 8; }, 3000));
        EXPECT_TRUE(chart.IsChartShown());
        EXPECT_TRUE(w.CellControl(8).isHidden());
        w.PlayOrStop();
        ExpectIdle(w);
        const std::vector<std::string> sent = Recorded();
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.program), sent.end());
    }
}

TEST_F(MainWindowPlaybackTest, StopRestoresEveryCellAndTheLabel) {
    Open({69, 71, 72, 74});
    MainWindow& w = *window_;
    w.OnButtonPressed(static_cast<int>(MainButton::PlayStop));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(w) == 1; }, 3000));
    w.OnButtonPressed(static_cast<int>(MainButton::PlayStop));
    ExpectIdle(w);
    EXPECT_TRUE(QTest::qWaitFor([] { return !PlaybackControl::Instance().HasPlayer(); }, 3000));
    // Nothing of the stopped playback arrives later.
    QTest::qWait(100);
    ExpectIdle(w);
}

// Notes sounding with the old key are silenced before the next note starts,
// later notes sound with the new key, and a note started before the change
// still gets its own note-off.
TEST_F(MainWindowPlaybackTest, AKeyChangeWhilePlayingSilencesFirst) {
    Open({69, 69, 69});
    MainWindow& w = *window_;
    w.PlayOrStop();
    // The first note has gone out (the tint of its measure may come before it).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const RecordedMessage& m : ReadMidiRecord(record_))
                if (m.bytes == "90 45 40") return true;
            return false;
        },
        3000));
    w.KeySpin().setValue(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Playing(); }, 5000));
    const std::vector<std::string> sent = Recorded();
    const auto allOff = std::find(sent.begin(), sent.end(), "b0 7b 00");
    ASSERT_NE(allOff, sent.end());
    EXPECT_NE(std::find(sent.begin(), allOff, "90 45 40"), allOff);
    EXPECT_EQ(std::find(sent.begin(), allOff, "90 44 40"), allOff);
    EXPECT_EQ(std::find(allOff, sent.end(), "90 45 40"), sent.end());
    EXPECT_NE(std::find(allOff, sent.end(), "90 44 40"), sent.end());
    // The note started at the old key ends as it was sent, before any at the new key.
    const auto newNote = std::find(allOff, sent.end(), "90 44 40");
    EXPECT_NE(std::find(allOff, newNote, "80 45 00"), newNote);
    EXPECT_EQ(std::find(sent.begin(), newNote, "80 44 00"), newNote);
    // The view shows the new key.
    EXPECT_EQ(w.View().Items(0).at(0).note, 68);
}

// Opening another song or changing the notation does not stop the playback;
// the tint follows on the new song's page.
TEST_F(MainWindowPlaybackTest, OpeningAndNotationChangesWhilePlaying) {
    Open({69, 71, 72});
    MainWindow& w = *window_;
    w.PlayOrStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(w) == 0; }, 3000));
    w.NotationCombo().setCurrentIndex(4);
    EXPECT_TRUE(w.Playing());
    EXPECT_FALSE(w.Holes().IsChartShown());
    EXPECT_TRUE(w.Keyboard().IsChartShown());
    Open({60, 62, 64});
    EXPECT_TRUE(w.Playing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(w) == 1; }, 3000));
    EXPECT_EQ(w.KeyboardChartControl().geometry(), w.CellControl(w.ChartCell()).geometry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Playing(); }, 5000));
    ExpectIdle(w);
}

// Without an output device the player's thread reports while the playback
// starts; the window goes on, takes the report and returns to idle.
TEST_F(MainWindowPlaybackTest, AFailingDeviceNeverFreezesTheWindow) {
    Open({69});
    ASSERT_TRUE(SetMidiOutputSetting({"none", ""}));
    testing::UiThreadSink sink;
    ErrorSink* previous = InstallErrorSink(&sink);
    MainWindow& w = *window_;
    w.PlayOrStop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Playing(); }, 5000));
    ExpectIdle(w);
    EXPECT_FALSE(sink.lines.empty());
    InstallErrorSink(previous);
}

// Destroying the window while it plays stops the playback first.
TEST_F(MainWindowPlaybackTest, DestroyWhilePlayingStopsFirst) {
    Open({69, 71, 72});
    window_->PlayOrStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(*window_) == 0; }, 3000));
    window_.reset();
    EXPECT_FALSE(PlaybackControl::Instance().HasPlayer());
    // Calls posted before the stop find no window.
    QTest::qWait(100);
}

}  // namespace
}  // namespace kotoriba
