#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_buttons.h"
#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "app/main_window_fixtures.h"
#include "controls/gui_test_app.h"
#include "platform/midi_output.h"
#include "playback/midi_control.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "support/findings.h"
#include "support/song_writer.h"
#include "support/track_events.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

// The rendered playback files left in the data folder.
std::vector<std::filesystem::path> PlayFilesIn(const QString& dataFolder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder.toStdString(), error)) {
        if (entry.path().extension() == ".mid") files.push_back(entry.path());
    }
    return files;
}

// Every cell in the normal colour, shown; both charts hidden; the play label.
void ExpectIdle(MainWindow& w) {
    EXPECT_FALSE(w.Playing());
    for (int i = 0; i < kCellCount; ++i) {
        EXPECT_EQ(w.View().CellColour(i), kCellNormalColour) << i;
        EXPECT_FALSE(testing::CellControl(w, i).isHidden()) << i;
    }
    EXPECT_FALSE(w.Holes().IsChartShown());
    EXPECT_FALSE(w.Keyboard().IsChartShown());
    EXPECT_EQ(w.Buttons().Label(static_cast<int>(MainButton::PlayStop)),
              QStringLiteral("   再　生"));
}

class MainWindowPlaybackTest : public RecordedWindowTest {
  protected:
    void SetUp() override {
        RecordedWindowTest::SetUp();
        if (HasFatalFailure()) return;
        testing::TempoSpin(*window_).setValue(kTempoMax);
    }
    // The recorded messages' bytes, once the playback has closed the device.
    std::vector<std::string> Recorded() {
        services_.playback.Stop();
        std::vector<std::string> lines;
        for (const RecordedMessage& m : ReadMidiRecord(record_)) lines.push_back(m.bytes);
        return lines;
    }
};

TEST_F(MainWindowPlaybackTest, PlayWithoutASongDoesNothing) {
    window_->OnButtonPressed(static_cast<int>(MainButton::PlayStop));
    ExpectIdle(*window_);
    EXPECT_FALSE(services_.playback.HasPlayer());
}

// The chart stands in its own place, clear of every cell, none of which it hides.
void ExpectChartBesideTheScore(MainWindow& w, const OffscreenControl& chart) {
    EXPECT_TRUE(chart.isVisible());
    for (int i = 0; i < kCellCount; ++i) {
        EXPECT_FALSE(chart.geometry().intersects(testing::CellControl(w, i).geometry())) << i;
        EXPECT_FALSE(testing::CellControl(w, i).isHidden()) << i;
    }
}

// At 340 beats a minute a measure lasts about 0.7 s. The tint walks the cells
// in order, the chart beside the score shows each note, and the end of the
// song brings everything back.
TEST_F(MainWindowPlaybackTest, PlayTintsTheMeasuresInOrderAndTheChartFollows) {
    Open({69, 71, 72});
    MainWindow& w = *window_;
    w.PlayOrStop();
    EXPECT_TRUE(w.Playing());
    EXPECT_EQ(w.Buttons().Label(static_cast<int>(MainButton::PlayStop)),
              QStringLiteral("   停　止"));
    // The playback's own file is gone once read back: nothing is left to share.
    EXPECT_TRUE(PlayFilesIn(w.DataFolder()).empty());
    std::vector<int> tinted, chartNotes;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            AddChange(tinted, TintedCell(w));
            if (w.Holes().IsChartShown() && AddChange(chartNotes, w.Holes().ChartNote())) {
                ExpectChartBesideTheScore(w, testing::HoleChartControl(w));
            }
            return !w.Playing();
        },
        5000));
    EXPECT_EQ(tinted, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(chartNotes, (std::vector<int>{69, 71, 72}));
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
// A new playback starts without the last note of the one before: neither
// chart, nor the picture on its control, shows it.
TEST_F(MainWindowPlaybackTest, ANewPlaybackStartsWithoutTheLastNote) {
    Open({69, 71});
    MainWindow& w = *window_;
    for (const int notation : {1, 3}) {  // holes, then the taishogoto's keys
        SCOPED_TRACE(notation);
        testing::NotationCombo(w).setCurrentIndex(notation);
        w.PlayOrStop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Playing(); }, 5000));
        w.PlayOrStop();
        EXPECT_EQ(w.Holes().ChartNote(), -1);
        EXPECT_TRUE(std::ranges::none_of(
            w.Keyboard().Keys(), [](const KeyboardChart::Key& key) { return key.current; }));
        EXPECT_EQ(testing::HoleChartControl(w).ShownPicture(), w.Holes().Surface());
        EXPECT_EQ(testing::KeyboardChartControl(w).ShownPicture(), w.Keyboard().Surface());
        w.PlayOrStop();
    }
}

TEST_F(MainWindowPlaybackTest, LeadingEmptyMeasuresAreSkipped) {
    Open({slot::Rest, slot::Rest, 69});
    MainWindow& w = *window_;
    w.PlayOrStop();
    std::vector<int> tinted;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            AddChange(tinted, TintedCell(w));
            return !w.Playing();
        },
        5000));
    EXPECT_EQ(tinted, std::vector<int>{2});
    services_.playback.Stop();
    const std::vector<RecordedMessage> sent = ReadMidiRecord(record_);
    const auto on = std::find_if(sent.begin(), sent.end(),
                                 [](const RecordedMessage& m) { return m.bytes == "90 45 40"; });
    ASSERT_NE(on, sent.end());
    // The note lasts a measure; what comes next (its note-off or the final
    // reset) ends it.
    const auto end = std::next(on);
    ASSERT_NE(end, sent.end());
    // Without the skip the two silent measures before the note would take
    // twice as long as the note itself.
    EXPECT_LT(on->micros - sent.front().micros, end->micros - on->micros);
}

// A pickup keeps the rest of its measure: in 4/4 the upbeat on the fourth beat
// sounds three beats after the start, room to breathe in.
TEST_F(MainWindowPlaybackTest, APickupStartsAfterTheRestOfItsMeasure) {
    test::SongImageWriter writer = test::SongImageWriter::FullFile();
    writer.Cells(0, 6, slot::Rest, slot::Hold, slot::TwoPart);
    writer.Cell(6, 67, slot::Hold, slot::TwoPart).Cell(7, slot::Hold, slot::Hold, slot::TwoPart);
    writer.Cell(8, 72, slot::Hold, slot::TwoPart)
        .Cells(9, 7, slot::Hold, slot::Hold, slot::TwoPart);
    writer.Trailer(2, 4, 0, 0).Tempo(120);
    window_->OpenSongPath(QString::fromStdString(writer.WriteFile("pickup.ksd").string()));
    ASSERT_NE(window_->Song(), nullptr);
    testing::TempoSpin(*window_).setValue(kTempoMax);
    window_->PlayOrStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->Playing(); }, 5000));
    services_.playback.Stop();
    const std::vector<RecordedMessage> sent = ReadMidiRecord(record_);
    const auto on = std::find_if(sent.begin(), sent.end(),
                                 [](const RecordedMessage& m) { return m.bytes == "90 43 40"; });
    ASSERT_NE(on, sent.end());
    // Three beats at 340 a minute: 529 ms.
    EXPECT_GT(on->micros - sent.front().micros, 450000);
    EXPECT_LT(on->micros - sent.front().micros, 700000);
}

// In a row layout too the chart stands beside the score; the keyboard chart
// serves the taishogoto, with its own program.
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
        testing::NotationCombo(w).setCurrentIndex(c.notation);
        w.PlayOrStop();
        const ChartPicture& chart =
            c.keyboard ? static_cast<const ChartPicture&>(w.Keyboard()) : w.Holes();
        const OffscreenControl& control =
            c.keyboard ? testing::KeyboardChartControl(w) : testing::HoleChartControl(w);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return c.keyboard ? w.Keyboard().Keys()[69 - KeyboardChart::kFirstNote].current
                                  : w.Holes().ChartNote() == 69;
            },
            3000));
        EXPECT_TRUE(chart.IsChartShown());
        ExpectChartBesideTheScore(w, control);
        w.PlayOrStop();
        ExpectIdle(w);
        const std::vector<std::string> sent = Recorded();
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.program), sent.end());
    }
}

// A 70-measure song whose notes start in measure 63: the silence before is
// skipped, so playback reaches the second page within a second or two. The
// page turns at measure 65 (cell 0 of page 2), with the page number.
TEST_F(MainWindowPlaybackTest, PlaybackTurnsThePage) {
    std::vector<int> notes(70, slot::Rest);
    for (int m = 62; m < 70; ++m) notes[m] = 69 + m % 3;
    Open(notes);
    MainWindow& w = *window_;
    EXPECT_EQ(w.PageLabelText(), QStringLiteral("1 / 2"));
    w.PlayOrStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(w) == 62; }, 3000));
    EXPECT_EQ(w.FirstMeasure(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.FirstMeasure() == 64; }, 5000));
    EXPECT_EQ(testing::PageScrollBar(w).value(), 1);
    EXPECT_EQ(w.PageLabelText(), QStringLiteral("2 / 2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(w) == 0; }, 3000));
    // Only the playing measure's cell is tinted on the new page.
    for (int i = 1; i < kCellCount; ++i) EXPECT_NE(w.View().CellColour(i), kCellPlayingColour);
    EXPECT_EQ(w.View().Items(0).at(0).note, 64 % 3 + 69);
    w.PlayOrStop();
    const std::vector<std::string> sent = Recorded();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "90 46 40"), sent.end());  // measure 65
}

TEST_F(MainWindowPlaybackTest, StopRestoresEveryCellAndTheLabel) {
    Open({69, 71, 72, 74});
    MainWindow& w = *window_;
    w.OnButtonPressed(static_cast<int>(MainButton::PlayStop));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(w) == 1; }, 3000));
    w.OnButtonPressed(static_cast<int>(MainButton::PlayStop));
    ExpectIdle(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services_.playback.HasPlayer(); }, 3000));
    // Nothing of the stopped playback changes the window when its posted
    // calls arrive.
    QCoreApplication::sendPostedEvents();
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
    testing::KeySpin(w).setValue(-1);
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

// Changing the notation does not stop the playback; opening another song
// does, and nothing of the old playback reaches the new score.
TEST_F(MainWindowPlaybackTest, OpeningStopsAndNotationChangesDoNot) {
    Open({69, 71, 72});
    MainWindow& w = *window_;
    w.PlayOrStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(w) == 0; }, 3000));
    testing::NotationCombo(w).setCurrentIndex(4);
    EXPECT_TRUE(w.Playing());
    EXPECT_FALSE(w.Holes().IsChartShown());
    EXPECT_TRUE(w.Keyboard().IsChartShown());
    Open({60, 62, 64});
    ExpectIdle(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !services_.playback.HasPlayer(); }, 3000));
    // Calls the old playback posted before the open change nothing.
    QTest::qWait(100);
    ExpectIdle(w);
    // The old song's next note never went out.
    const std::vector<std::string> sent = Recorded();
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "90 47 40"), sent.end());
}

// The accompaniment of an imported file: with 伴奏 its bass (moved a semitone
// down with the key, like the melody) and its drums (never moved) sound at
// their times; without, only the melody; with the melody muted, the
// accompaniment alone. A song file has none to offer.
TEST_F(MainWindowPlaybackTest, TheAccompanimentPlaysWithTheMelodyOrAlone) {
    // At 96 per quarter: the bass on channel 2 a beat in, the drums at the
    // second measure; the melody was channel 1's.
    MidiFormat0 file(kFileCapacity);
    file.SetResolution(96);
    file.SetTrack(testing::Track(
        TrackState::Notes,
        {testing::Note(96, 40, 48, 1), testing::Note(288, 36, 24, 9), testing::Eot(96)}));
    struct Case {
        bool accompaniment;
        bool muteMelody;
        bool melody;  // the melody's notes are sent
    };
    const Case cases[] = {{false, false, true}, {true, false, true}, {true, true, false}};
    MainWindow& w = *window_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accompaniment * 10 + c.muteMelody);
        const std::string record =
            dataHome_
                .filePath(QStringLiteral("record%1%2.txt").arg(c.accompaniment).arg(c.muteMelody))
                .toStdString();
        ASSERT_TRUE(services_.UseOutput({"record:" + record, ""}));
        Open({69, 71});
        EXPECT_FALSE(testing::AccompanimentBox(w).isEnabled());
        w.SetAccompaniment(TakeAccompaniment(file, 0, test::Discarded()));
        ASSERT_TRUE(testing::AccompanimentBox(w).isEnabled());
        testing::AccompanimentBox(w).setChecked(c.accompaniment);
        ASSERT_EQ(testing::MuteMelodyBox(w).isEnabled(), c.accompaniment);
        testing::MuteMelodyBox(w).setChecked(c.muteMelody);
        testing::KeySpin(w).setValue(-1);
        std::vector<int> tinted, chartNotes;
        w.PlayOrStop();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                AddChange(tinted, TintedCell(w));
                if (w.Holes().IsChartShown()) AddChange(chartNotes, w.Holes().ChartNote());
                return !w.Playing();
            },
            5000));
        services_.playback.Stop();
        // The tint and the chart follow the melody, heard or not.
        EXPECT_EQ(tinted, (std::vector<int>{0, 1}));
        EXPECT_EQ(chartNotes, (std::vector<int>{68, 70}));
        const std::vector<RecordedMessage> sent = ReadMidiRecord(record);
        auto at = [&](const char* bytes) -> std::optional<std::int64_t> {
            for (const RecordedMessage& m : sent) {
                if (m.bytes == bytes) return m.micros;
            }
            return std::nullopt;
        };
        const auto melody1 = at("90 44 40"), melody2 = at("90 46 40");
        const auto bass = at("91 27 64"), drum = at("99 24 64");
        EXPECT_EQ(melody1.has_value(), c.melody);
        EXPECT_EQ(melody2.has_value(), c.melody);
        EXPECT_EQ(bass.has_value(), c.accompaniment);
        EXPECT_EQ(drum.has_value(), c.accompaniment);
        if (c.muteMelody) {
            for (const RecordedMessage& m : sent) {
                EXPECT_NE(m.bytes.rfind("90 ", 0), 0u) << m.bytes;
            }
        }
        if (bass && drum) {
            // A beat, then a measure (four beats) in: the drum comes well
            // after the bass, three times the bass's lead-in later.
            const std::int64_t start = melody1 ? *melody1 : sent.front().micros;
            EXPECT_GT(*drum - *bass, 2 * (*bass - start));
            if (melody2) {
                EXPECT_LT(std::llabs(*drum - *melody2), (*bass - start) / 2);
            }
        }
    }
}

// Without an output device the player's thread reports while the playback
// starts; the window goes on, takes the report and returns to idle.
TEST_F(MainWindowPlaybackTest, AFailingDeviceNeverFreezesTheWindow) {
    Open({69});
    ASSERT_TRUE(services_.UseOutput({"none", ""}));
    MainWindow& w = *window_;
    w.PlayOrStop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Playing(); }, 5000));
    ExpectIdle(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !errors_.Boxes().empty(); }, 5000));
    errors_.Clear();
}

// Destroying the window while it plays stops the playback first.
TEST_F(MainWindowPlaybackTest, DestroyWhilePlayingStopsFirst) {
    Open({69, 71, 72});
    window_->PlayOrStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TintedCell(*window_) == 0; }, 3000));
    window_.reset();
    EXPECT_FALSE(services_.playback.HasPlayer());
    // Calls posted before the stop find no window.
    QCoreApplication::sendPostedEvents();
}

}  // namespace
}  // namespace kotoriba
