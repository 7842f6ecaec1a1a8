#include "practice/accompaniment.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/findings.h"
#include "support/track_events.h"

namespace kotoriba {
namespace {

using testing::Note;
using testing::Row;
using testing::Rows;

constexpr auto kNote = static_cast<std::int32_t>(EventKind::Note);
constexpr auto kProgram = static_cast<std::int32_t>(EventKind::ProgramChange);

MidiFormat0 Sequence(std::int32_t resolution, std::vector<MidiEvent> events) {
    MidiFormat0 sequence(kFileCapacity);
    sequence.SetResolution(resolution);
    sequence.SetTrack(testing::Track(TrackState::Notes, std::move(events)));
    sequence.SetState(TrackState::Notes);
    return sequence;
}

MidiEvent Program(std::int32_t delta, std::int32_t channel, std::int32_t program) {
    MidiEvent event = testing::Ev(EventKind::ProgramChange, delta, channel);
    event.value = program;
    return event;
}

// A karaoke file at 96 per quarter: the melody on channel 3 (index 2), a bass
// on channel 1 (index 0) and drums on channel 10.
MidiFormat0 KaraokeFile() {
    return Sequence(96,
                    {TempoEvent(600000), Program(0, 0, 33), Note(0, 72, 96, 2), Note(96, 40, 48, 0),
                     Note(96, 36, 24, 9), Note(0, 74, 96, 2), testing::Eot(96)});
}

TEST(TakeAccompaniment, KeepsTheOtherChannelsEventsOnly) {
    const std::optional<Accompaniment> taken =
        TakeAccompaniment(KaraokeFile(), 2, test::Discarded());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->melodyChannel, 2);
    EXPECT_EQ(taken->sequence.Resolution(), 96);
    std::vector<Row> rows = Rows(taken->sequence.Track()->Events());
    ASSERT_FALSE(rows.empty());
    rows.pop_back();  // the end of the track
    EXPECT_EQ(rows, (std::vector<Row>{
                        {0, kProgram, 0, 60, 0}, {96, kNote, 0, 40, 48}, {192, kNote, 9, 36, 24}}));
    // The melody alone: nothing to play along with.
    EXPECT_FALSE(TakeAccompaniment(Sequence(96, {Note(0, 72, 96, 2), testing::Eot(0)}), 2,
                                   test::Discarded()));
}

TEST(WithAccompaniment, MergesAtThePlayResolutionAndMovesOffTheMelodyChannel) {
    // The rendered song: 960 per quarter, its own tempo, the melody on channel 1.
    const MidiFormat0 play =
        Sequence(960, {TempoEvent(500000), Program(0, 0, 77), Note(0, 69, 960, 0),
                       Note(960, 71, 960, 0), testing::Eot(960)});
    struct Case {
        int melodyChannel;
        MelodyPart melody;
        std::vector<Row> notes;  // every note and program of the merged sequence
    };
    const Case cases[] = {
        // The bass moves to the melody's own channel in the file.
        {2,
         MelodyPart::Play,
         {{0, kProgram, 0, 60, 0},
          {0, kNote, 0, 69, 960},
          {0, kProgram, 2, 60, 0},
          {960, kNote, 0, 71, 960},
          {960, kNote, 2, 40, 480},
          {1920, kNote, 9, 36, 240}}},
        {2,
         MelodyPart::Mute,
         {{0, kProgram, 0, 60, 0},
          {0, kProgram, 2, 60, 0},
          {960, kNote, 2, 40, 480},
          {1920, kNote, 9, 36, 240}}},
        // A melody that was on channel 1 frees no channel: the first free one, never 10.
        {0,
         MelodyPart::Play,
         {{0, kProgram, 0, 60, 0},
          {0, kNote, 0, 69, 960},
          {0, kProgram, 1, 60, 0},
          {960, kNote, 0, 71, 960},
          {960, kNote, 1, 40, 480},
          {1920, kNote, 9, 36, 240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.melodyChannel * 10 + static_cast<int>(c.melody));
        Accompaniment accompaniment = *TakeAccompaniment(KaraokeFile(), 2, test::Discarded());
        accompaniment.melodyChannel = c.melodyChannel;
        const MidiFormat0 merged =
            WithAccompaniment(play, accompaniment, 0, c.melody, test::Discarded());
        EXPECT_EQ(merged.Resolution(), 960);
        std::vector<Row> notes;
        int tempos = 0;
        std::int64_t end = 0;
        for (const Row& row : Rows(merged.Track()->Events())) {
            if (row.kind == kNote || row.kind == kProgram) notes.push_back(row);
            end = row.tick;
        }
        std::vector<int> cues;
        for (const MidiEvent& e : merged.Track()->Events()) {
            tempos += e.kind == EventKind::Meta && e.type == meta::kTempo;
            if (const std::optional<int> muted = MutedMelodyNote(e)) cues.push_back(*muted);
        }
        // The muted melody leaves its notes for the chart to follow.
        const std::vector<int> melodyCues =
            c.melody == MelodyPart::Mute ? std::vector<int>{69, 71} : std::vector<int>{};
        EXPECT_EQ(cues, melodyCues);
        EXPECT_EQ(notes, c.notes);
        // Only the song's tempo rules; the end waits for the drum, the last to sound.
        EXPECT_EQ(tempos, 1);
        EXPECT_EQ(end, 2160);
    }
}

// A song whose music the import moved (the rest before an upbeat, bar lines
// moved by the player) keeps its accompaniment with it: later by the delay,
// and when earlier, without the notes that would come before the start.
TEST(WithAccompaniment, FollowsTheSongsMusicByItsDelay) {
    const MidiFormat0 play =
        Sequence(960, {TempoEvent(500000), Note(0, 69, 960, 0), testing::Eot(960)});
    struct Case {
        std::int64_t delay;  // ticks at 96 per quarter
        std::vector<Row> notes;
    };
    const Case kCases[] = {
        {0, {{960, kNote, 2, 40, 480}, {1920, kNote, 9, 36, 240}}},
        {288, {{3840, kNote, 2, 40, 480}, {4800, kNote, 9, 36, 240}}},
        {-144, {{480, kNote, 9, 36, 240}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.delay);
        Accompaniment accompaniment = *TakeAccompaniment(KaraokeFile(), 2, test::Discarded());
        accompaniment.delay = c.delay;
        const MidiFormat0 merged =
            WithAccompaniment(play, accompaniment, 0, MelodyPart::Play, test::Discarded());
        std::vector<Row> notes;
        for (const Row& row : Rows(merged.Track()->Events())) {
            if (row.kind == kNote && row.note != 69) notes.push_back(row);
        }
        EXPECT_EQ(notes, c.notes);
    }
}

// The file's melody and accompaniment keep their balance when the melody is
// played at the song's own velocity.
TEST(WithAccompaniment, ScalesTheAccompanimentAsTheMelodyIsScaled) {
    const auto velocityOf = [](MidiEvent event, std::int32_t velocity) {
        event.velocity = velocity;
        return event;
    };
    struct Case {
        const char* name;
        std::int32_t fileMelody;  // velocity of the file's melody notes; 0: no melody notes
        std::int32_t playMelody;  // velocity of the rendered melody
        std::vector<std::int32_t> expected;  // the bass's two notes, then the drum's
    };
    const Case cases[] = {
        {"a quieter melody, a quieter accompaniment", 100, 64, {64, 32, 1}},
        {"a louder melody, a louder one, within 127", 50, 100, {127, 100, 4}},
        {"the same velocity", 100, 100, {100, 50, 2}},
        {"no melody note in the file to compare with", 0, 64, {100, 50, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MidiEvent> file = {velocityOf(Note(0, 40, 48, 0), 100),
                                       velocityOf(Note(48, 43, 48, 0), 50),
                                       velocityOf(Note(0, 36, 24, 9), 2), testing::Eot(96)};
        if (c.fileMelody > 0)
            file.insert(file.begin(), velocityOf(Note(0, 72, 96, 2), c.fileMelody));
        const std::optional<Accompaniment> taken =
            TakeAccompaniment(Sequence(96, file), 2, test::Discarded());
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->melodyVelocity, c.fileMelody);
        const MidiFormat0 play =
            Sequence(96, {velocityOf(Note(0, 69, 96, 0), c.playMelody), testing::Eot(96)});
        const MidiFormat0 merged =
            WithAccompaniment(play, *taken, 0, MelodyPart::Play, test::Discarded());
        std::vector<std::int32_t> velocities;
        for (const MidiEvent& e : merged.Track()->Events()) {
            if (e.kind == EventKind::Note && e.note != 69) velocities.push_back(e.velocity);
        }
        EXPECT_EQ(velocities, c.expected);
    }
}

}  // namespace
}  // namespace kotoriba
