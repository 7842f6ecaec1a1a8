/*
 * Renders small songs to MIDI files with RenderSong and reads them back through MidiFormat0, so
 * the assertions hold for the file on disk and not just for notes in memory. NotesOf turns the
 * track's deltas into absolute ticks, which lets a test compare note times whatever other events
 * lie between them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "midi/midi_format0.h"
#include "song/song_render.h"
#include "support/findings.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

using slot::Hold;
using slot::Rest;
using slot::TwoPart;

struct Heard {
    std::int32_t tick;
    std::int32_t note;
    std::int32_t velocity;
    std::int32_t duration;
    bool operator==(const Heard&) const = default;
};

// The notes of a rendered file as read back, at absolute ticks.
std::vector<Heard> NotesOf(const MidiTrack& track) {
    std::vector<Heard> heard;
    std::int32_t tick = 0;
    for (const MidiEvent& event : track.Events()) {
        // The delta of each event counts, not just a note's: leaving out a nonzero delta on
        // another event would move all later notes earlier.
        tick += event.delta;
        if (event.kind == EventKind::Note) {
            heard.push_back({tick, event.note, event.velocity, event.duration});
        }
    }
    return heard;
}

TEST(SongRenderFile, WritesTempoProgramAndNotesWithRestsKeepingTime) {
    test::Findings recorder;
    auto song = SongData::CreateEmpty();
    song->Reset(1, 2, 0, 0, recorder.reporter);
    // Two beats make four cells of 480 ticks. The rest puts 60 at tick 480, the three-part cell at
    // 960 splits into steps of 160, and the -7 in the last cell is not a valid slot value.
    const std::int32_t cells[4][3] = {
        {Rest, Hold, TwoPart}, {60, Hold, TwoPart}, {62, 64, 65}, {-7, Hold, TwoPart}};
    for (int i = 0; i < 4; ++i) std::copy(cells[i], cells[i] + 3, song->cells[i].slot);
    const auto path = test::SongTestFolder() / "play.mid";

    ASSERT_TRUE(RenderSong(path, 15, 0, 70, *song, recorder.reporter));
    EXPECT_EQ(song->cells[3].slot[0], Rest);  // repaired in the song itself

    MidiFormat0 sequence = MidiFormat0::Read(path, recorder.reporter);
    EXPECT_EQ(sequence.Resolution(), 960);
    const MidiTrack& track = *sequence.Track();
    ASSERT_GE(track.Count(), 3);
    // 60000 / 70 is 857.14 milliseconds; the tempo comes in whole milliseconds, hence 857000 and
    // not 857142.
    EXPECT_EQ(track.At(0).value, 857000);  // tempo, microseconds per quarter
    bool programSeen = false;
    for (const MidiEvent& event : track.Events()) {
        if (event.kind == EventKind::ProgramChange) {
            programSeen = true;
            EXPECT_EQ(event.value, 15);
            EXPECT_EQ(event.channel, 0);
        }
    }
    EXPECT_TRUE(programSeen);
    // The rests are gone from the file, but the notes keep their times.
    EXPECT_EQ(NotesOf(track),
              (std::vector<Heard>{
                  {480, 60, 64, 360}, {960, 62, 64, 40}, {1120, 64, 64, 40}, {1280, 65, 64, 40}}));
    EXPECT_TRUE(recorder.Lines().empty());
}

TEST(SongRenderFile, SongWithoutMeasuresGivesAFileWithoutNotes) {
    test::Findings recorder;
    auto song = SongData::CreateEmpty();
    const auto path = test::SongTestFolder() / "empty.mid";
    ASSERT_TRUE(RenderSong(path, kDefaultProgram, 0, 120, *song, recorder.reporter));
    MidiFormat0 sequence = MidiFormat0::Read(path, recorder.reporter);
    EXPECT_TRUE(NotesOf(*sequence.Track()).empty());
    // The tempo event is there even without notes: 60000 / 120 is 500 milliseconds.
    EXPECT_EQ(sequence.Track()->At(0).value, 500000);
}

}  // namespace
}  // namespace kotoriba
