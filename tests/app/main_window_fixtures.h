#pragma once
// Songs and looks shared by the main window's playback and practice tests.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "platform/midi_output.h"
#include "playback/playback_control.h"
#include "support/song_writer.h"
#include "support/window_services.h"

namespace kotoriba {

// A 4/4 song of whole notes, one per measure, at 120.
inline std::filesystem::path WriteWholeNoteSong(std::string_view name,
                                                const std::vector<int>& notes) {
    test::SongImageWriter writer = test::SongImageWriter::FullFile();
    const int measures = static_cast<int>(notes.size());
    for (int m = 0; m < measures; ++m) {
        writer.Cell(8 * m, notes[m], slot::Hold, slot::TwoPart);
        writer.Cells(8 * m + 1, 7, slot::Hold, slot::Hold, slot::TwoPart);
    }
    writer.Trailer(measures, 4, 0, 0).Tempo(120);
    return writer.WriteFile(name);
}

// The cell in the playing colour, or -1.
inline int TintedCell(MainWindow& w) {
    for (int i = 0; i < kCellCount; ++i) {
        if (w.View().CellColour(i) == kCellPlayingColour) return i;
    }
    return -1;
}

// Adds value to seen when it is one (not negative) and not the last seen
// already: what a playback shows, one entry per change. True when it did.
inline bool AddChange(std::vector<int>& seen, int value) {
    if (value < 0 || (!seen.empty() && seen.back() == value)) return false;
    seen.push_back(value);
    return true;
}

// A shown main window whose playback goes to a record: file in a data
// folder of its own; no error box may come up.
class RecordedWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        record_ = dataHome_.filePath("record.txt").toStdString();
        ASSERT_TRUE(services_.UseOutput({"record:" + record_, ""}));
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        services_.playback.Stop();
        qunsetenv("XDG_DATA_HOME");
        EXPECT_TRUE(errors_.Lines().empty());
    }
    // Opens a song of whole notes and plays it at the fastest tempo.
    void Open(const std::vector<int>& notes) {
        window_->OpenSongPath(
            QString::fromStdString(WriteWholeNoteSong("play.ksd", notes).string()));
        ASSERT_NE(window_->Song(), nullptr);
        testing::TempoSpin(*window_).setValue(kTempoMax);
    }

    test::TestServices services_;
    test::Findings& errors_ = services_.findings;
    QTemporaryDir dataHome_;
    std::string record_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace kotoriba
