// Where each note of a song should sound and at what pitch: at the song's
// tempo as the player plays it, moved by the key shift, and in a practice
// run's repeats at their tempos.

#include "practice/listen_notes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "song/song_data.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

// Measure 0: a quarter D4, two eighths E4 F4, a quarter rest, an eighth G4
// and two sixteenths A4 B4. Measure 1: triplet sixteenths C5 D5 E5, rests.
std::unique_ptr<SongData> SmallSong() {
    auto song = SongData::CreateEmpty();
    song->Reset(2, 4, 0, 0, test::Discarded());
    song->ClearScore(test::Discarded());
    auto set = [&song](int cell, std::int32_t a, std::int32_t b, std::int32_t c) {
        song->cells[cell].slot[0] = a;
        song->cells[cell].slot[1] = b;
        song->cells[cell].slot[2] = c;
    };
    set(0, 62, slot::Hold, slot::TwoPart);
    set(1, slot::Hold, slot::Hold, slot::TwoPart);
    set(2, 64, slot::Hold, slot::TwoPart);
    set(3, 65, slot::Hold, slot::TwoPart);
    set(4, slot::Rest, slot::Hold, slot::TwoPart);
    set(5, slot::Hold, slot::Hold, slot::TwoPart);
    set(6, 67, slot::Hold, slot::TwoPart);
    set(7, 69, 71, slot::TwoPart);
    set(8, 72, 74, 76);
    set(9, slot::Rest, slot::Hold, slot::TwoPart);
    return song;
}

TEST(ListenNotesTest, NotesSoundAtTheirTimesMovedByTheKey) {
    auto song = SmallSong();
    const std::vector<ListenNote> notes = ListenNotesOf(*song, 120, 2);
    struct Expected {
        int written;
        int measure;
        double startMs;
        double lengthMs;
    };
    const Expected kExpected[] = {
        {62, 0, 0, 500},
        {64, 0, 500, 250},
        {65, 0, 750, 250},
        {67, 0, 1500, 250},
        {69, 0, 1750, 125},
        {71, 0, 1875, 125},
        {72, 1, 2000, 250.0 / 3},
        {74, 1, 2000 + 250.0 / 3, 250.0 / 3},
        {76, 1, 2000 + 500.0 / 3, 250.0 / 3},
    };
    ASSERT_EQ(notes.size(), std::size(kExpected));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].index, static_cast<int>(i));
        EXPECT_EQ(notes[i].written, kExpected[i].written);
        EXPECT_EQ(notes[i].note, kExpected[i].written + 2);
        EXPECT_EQ(notes[i].measure, kExpected[i].measure);
        EXPECT_NEAR(notes[i].startMs, kExpected[i].startMs, 1e-6);
        EXPECT_NEAR(notes[i].lengthMs, kExpected[i].lengthMs, 1e-6);
        // Where the score shows it: sixteenths into its measure.
        EXPECT_NEAR(notes[i].position, (kExpected[i].startMs - 2000 * notes[i].measure) / 125,
                    1e-6);
    }
    // The player's tempo is whole milliseconds a beat: 70 is 857 ms.
    EXPECT_DOUBLE_EQ(ListenNotesOf(*song, 70, 0)[1].startMs, 857);
    EXPECT_DOUBLE_EQ(MeasureMs(*song, 70), 4 * 857);
}

TEST(ListenNotesTest, ARunPlaysItsSegmentsAtTheirTempos) {
    auto song = SmallSong();
    const std::vector<ListenNote> songNotes = ListenNotesOf(*song, 120, 0);
    // A count-in, measure 1 at 50 %, then at 100 %.
    const std::vector<PracticeSegment> segments = {
        {0, kCountInMeasure, 1, 50, 0}, {1, 1, 1, 50, 1}, {2, 1, 1, 100, 2}};
    const std::vector<ListenNote> run =
        ListenNotesOfRun(songNotes, segments, MeasureMs(*song, 120));
    ASSERT_EQ(run.size(), 6u);
    EXPECT_EQ(run[0].written, 72);
    EXPECT_EQ(run[0].repeat, 1);
    EXPECT_DOUBLE_EQ(run[0].startMs, 4000);  // after the count-in at half speed
    EXPECT_NEAR(run[1].startMs, 4000 + 500.0 / 3, 1e-6);
    EXPECT_NEAR(run[1].lengthMs, 500.0 / 3, 1e-6);
    EXPECT_EQ(run[3].repeat, 2);
    EXPECT_DOUBLE_EQ(run[3].startMs, 8000);
    EXPECT_EQ(run[3].index, run[0].index);
}

}  // namespace
}  // namespace kotoriba
