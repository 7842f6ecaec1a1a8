/*
 * Exercises the track edits that work on notes: joining on/off pairs and splitting them again,
 * changing the resolution, snapping starts to a grid, thinning chords and repairing overlaps.
 * Tests build a short track from deltas, run an edit and mostly compare Rows, whose entries are
 * absolute tick, kind, channel, note and duration. Because those ticks are absolute, an edit that
 * drops an event without passing its delta on shows up as a shift in what follows. The state given
 * to the track must suit the edit: ToNotes starts from OnOff, the other edits here from Notes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "midi/midi_track.h"
#include "report/error_codes.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/track_events.h"

namespace kotoriba {
namespace {

using namespace testing;

TEST(MidiTrack, ToNotesPairsRepeatedNotesInOrder) {
    test::Findings recorder;
    // The ons are at 0 and 10, the offs at 20 and 30. The first off closes the first on, which
    // gives two lengths of 20; closing the latest on first would give 30 and 10.
    MidiTrack track =
        Track(TrackState::OnOff, {On(0, 60), On(10, 60), Off(10, 60), Off(10, 60), Eot(0)});
    track.ToNotes(recorder.reporter);
    EXPECT_EQ(
        Rows(track.Events()),
        (std::vector<Row>{{0, 16, 0, 60, 20}, {10, 16, 0, 60, 20}, {30, 0xFF, kNoChannel, 0, 0}}));
}

TEST(MidiTrack, ToNotesDropsUnpairedEventsWithoutMovingOthers) {
    test::Findings recorder;
    // The off for 61 has no on, and the on for 60 has no off, so both go. Their deltas pass to the
    // control change, which stays at 5 + 5 + 10 = 20.
    MidiTrack track = Track(TrackState::OnOff, {Off(5, 61), On(5, 60), Control(10, 1), On(10, 62),
                                                Off(10, 62), Eot(7)});
    track.ToNotes(recorder.reporter);
    EXPECT_EQ(
        Rows(track.Events()),
        (std::vector<Row>{{20, 0xB0, 0, 0, 0}, {30, 16, 0, 62, 10}, {47, 0xFF, kNoChannel, 0, 0}}));
}

TEST(MidiTrack, ToOnOffExtendsEndOfTrackAndPutsOffsFirst) {
    test::Findings recorder;
    // End of Track starts at 96 + 10 = 106 but the second note lasts until 96 + 500 = 596, so the
    // end moves there. At tick 96 the off must precede the on of the same pitch, or it would
    // silence the note that has just restarted.
    MidiTrack track = Track(TrackState::Notes, {Note(0, 60, 96), Note(96, 60, 500), Eot(10)});
    track.ToOnOff(recorder.reporter);
    EXPECT_EQ(Rows(track.Events()), (std::vector<Row>{{0, 0x90, 0, 60, 0},
                                                      {96, 0x80, 0, 60, 0},
                                                      {96, 0x90, 0, 60, 0},
                                                      {596, 0x80, 0, 60, 0},
                                                      {596, 0xFF, kNoChannel, 0, 0}}));
    EXPECT_EQ(track.At(1).velocity, 64);
}

TEST(MidiTrack, RescaleCarriesTheRemainderAndKeepsShortNotes) {
    test::Findings recorder;
    // One new tick is ten old ones. The starts 0, 5, 10 and 15 have gaps too small to count alone,
    // but the carried remainder turns the second gap of 5 into one tick. Each length of 5 would
    // become 0 and is raised to 1.
    MidiTrack track =
        Track(TrackState::Notes, {Note(0, 60, 5), Note(5, 62, 5), Note(5, 64, 5), Note(5, 65, 5)});
    EXPECT_TRUE(track.Rescale(960, 96, false, recorder.reporter));
    ASSERT_EQ(track.Count(), 4);
    for (const MidiEvent& e : track.Events()) EXPECT_EQ(e.duration, 1);
    EXPECT_EQ(Rows(track.Events()).back().tick, 1);  // 15 of 960 ticks: one at 96

    // With true, a note whose length scales to 0 is removed instead of raised to 1: 5 / 10 gives
    // 0, while 960 gives 96.
    MidiTrack voided = Track(TrackState::Notes, {Note(0, 60, 5), Note(10, 62, 960), Eot(0)});
    EXPECT_TRUE(voided.Rescale(960, 96, true, recorder.reporter));
    EXPECT_EQ(Rows(voided.Events()),
              (std::vector<Row>{{1, 16, 0, 62, 96}, {1, 0xFF, kNoChannel, 0, 0}}));
}

// Every delta and length as the remainder carried from event to event gives
// them, whatever the ratio, a negative delta on the way, or times past 32 bits.
TEST(MidiTrack, RescaleMatchesTheCarriedRemainder) {
    struct Case {
        std::int32_t oldRes;
        std::int32_t newRes;
        std::vector<std::int32_t> deltas;
    };
    // Near the 32-bit maximum, so that four of these deltas add up to more than 2^32 although each
    // one fits.
    constexpr std::int32_t kBig = 0x7FFFFFF0;
    const Case kCases[] = {
        {480, 96, {0, 1, 4, 5, 7, 479, 480, 481, 3, 3, 3}},
        {960, 96, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {500, 96, {0, 7, 125, 1, 249, 13, 1000}},      // 24/125 in lowest terms
        {96, 480, {0, 1, 2, 95, 97}},                  // a numerator of 5
        {480, 96, {3, 4, -2, 7, 1, -9, 480, 2}},       // the remainder takes over
        {480, 96, {kBig, kBig, kBig, 7, kBig, 3, 1}},  // times past 2^32
        {480, 7, {1, 2, 3, 4, 5, 6, 70, 69}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.oldRes << " -> " << c.newRes);
        std::vector<MidiEvent> events;
        for (std::size_t i = 0; i < c.deltas.size(); ++i) {
            // Lengths run 1, 38, 75 and so on; the first falls below one new tick whenever the
            // resolution shrinks, which reaches the minimum length of 1.
            events.push_back(Note(c.deltas[i], 60, static_cast<std::int32_t>(i * 37 + 1)));
        }
        test::Findings recorder;
        MidiTrack track = Track(TrackState::Notes, events);
        track.Rescale(c.oldRes, c.newRes, false, recorder.reporter);
        ASSERT_EQ(track.Count(), static_cast<std::int32_t>(events.size()));
        // The reference computes in 64 bits with the ratio in lowest terms: 500 to 96 has the
        // common divisor 4, which gives 24 over 125.
        const std::int64_t common = std::gcd(c.oldRes, c.newRes);
        const std::int64_t up = c.newRes / common;
        const std::int64_t down = c.oldRes / common;
        std::int64_t r = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const std::int64_t d = events[i].delta;
            const std::int64_t scaled = up * (r + d) / down;
            // r is what is left in old ticks. At 24/125 a delta of 7 gives 168 / 125 = 1, which
            // uses up 125 / 24 = 5, so r = 2. Division truncates toward zero, so r may turn
            // negative: at 1/5, r = 3 and a delta of -9 give -6 / 5 = -1 and leave r = -1.
            r = r + d - down * scaled / up;
            // Lengths are scaled on their own; they neither use nor change the remainder.
            const std::int64_t length = up * events[i].duration / down;
            EXPECT_EQ(track.At(static_cast<std::int32_t>(i)).delta,
                      static_cast<std::int32_t>(
                          std::clamp<std::int64_t>(scaled, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max())))
                << i;
            EXPECT_EQ(track.At(static_cast<std::int32_t>(i)).duration, length == 0 ? 1 : length)
                << i;
        }
    }
}

TEST(MidiTrack, QuantizeSnapsEachIntervalFromTheSnappedTimeBefore) {
    test::Findings recorder;
    struct Case {
        std::vector<std::int32_t> starts;
        std::vector<std::int64_t> expected;
    };
    // In the third case the gap from 150 to 250 is 100 and becomes 120, counted from the snapped
    // 160, hence 280. The first case shows that 250 reached in a single step goes to 240 instead.
    const Case kCases[] = {
        {{0, 250}, {0, 240}},
        {{0, 150}, {0, 160}},
        {{0, 150, 250}, {0, 160, 280}},
        {{0, 480, 960}, {0, 480, 960}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.starts));
        std::vector<MidiEvent> events;
        std::int32_t previous = 0;
        for (std::int32_t start : c.starts) {
            // Starts are turned into deltas, and each note gets a pitch of its own so that the
            // overlap repair finds nothing to change.
            events.push_back(Note(start - previous, 60 + static_cast<int>(events.size()), 30));
            previous = start;
        }
        events.push_back(Eot(0));
        MidiTrack track = Track(TrackState::Notes, events);
        track.Quantize(4, 6, 480, 0, 0, recorder.reporter);
        EXPECT_EQ(NoteStarts(track), c.expected);
        EXPECT_EQ(track.State(), TrackState::Notes);
        for (const MidiEvent& e : track.Events()) {
            if (e.kind == EventKind::Note) {
                EXPECT_EQ(e.duration, 30);
            }
        }
    }
}

TEST(MidiTrack, QuantizeFollowsEachNoteThroughTheOverlapRepair) {
    test::Findings recorder;
    // An early note, a double strike of one pitch (the first strike is merged away)
    // and a late note; the note values come back unchanged.
    MidiEvent tagged = Note(470, 60, 200);
    // A mark on one note, to show that its value survives the edit and does not end up on another
    // note.
    tagged.value = 7;
    MidiTrack track = Track(TrackState::Notes, {std::move(tagged), Note(490, 64, 200),
                                                Note(0, 64, 200), Note(490, 67, 200), Eot(0)});
    const std::vector<NoteMove> moves = track.Quantize(4, 6, 480, 0, 0, recorder.reporter);
    // Starts are 470, 960, 960 and 1450. There is one entry for each input note, in input order
    // and without End of Track; the dropped strike still gets its target time.
    const std::vector<std::tuple<std::int64_t, std::int64_t, NoteOutcome>> expected = {
        {470, 480, NoteOutcome::Kept},
        {960, 960, NoteOutcome::Dropped},
        {960, 960, NoteOutcome::Kept},
        {1450, 1440, NoteOutcome::Kept},
    };
    std::vector<std::tuple<std::int64_t, std::int64_t, NoteOutcome>> got;
    for (const NoteMove& m : moves) got.emplace_back(m.from, m.to, m.outcome);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(NoteStarts(track), (std::vector<std::int64_t>{480, 960, 1440}));
    ASSERT_EQ(track.At(0).kind, EventKind::Note);
    EXPECT_EQ(track.At(0).value, 7);
    EXPECT_EQ(track.At(1).value, 0);
}

TEST(MidiTrack, QuantizeRefusesAZeroGrid) {
    test::Findings recorder;
    MidiTrack track = Track(TrackState::Notes, {Note(0, 60, 30), Note(250, 62, 30), Eot(0)});
    // With a resolution of 2, dividing by 4 or by 6 gives 0 in integers, so there is no step to
    // snap to. The result is an empty move list, an unchanged track and one report.
    EXPECT_TRUE(track.Quantize(4, 6, 2, 0, 0, recorder.reporter).empty());
    EXPECT_EQ(NoteStarts(track), (std::vector<std::int64_t>{0, 250}));
    EXPECT_EQ(
        recorder.Lines(),
        std::vector<std::string>{"MDTK0D000001 Midiのトラックデータで内部エラーが発生しました。"});
}

TEST(MidiTrack, MakeMonophonicKeepsTheHighestAndCutsAtTheNextStart) {
    test::Findings recorder;
    MidiTrack track =
        Track(TrackState::Notes, {Note(0, 60, 100), Note(0, 67, 100), Note(0, 64, 100),
                                  Note(50, 62, 100), Note(0, 50, 30, 3), Eot(200)});
    track.MakeMonophonic(0, recorder.reporter);
    // The chord keeps 67, cut where 62 starts; the note on channel 3 has no
    // counted note after it and stays.
    EXPECT_EQ(Rows(track.Events()), (std::vector<Row>{{0, 16, 0, 67, 50},
                                                      {50, 16, 0, 62, 100},
                                                      {50, 16, 3, 50, 30},
                                                      {250, 0xFF, kNoChannel, 0, 0}}));
}

TEST(MidiTrack, MakeMonophonicRemovesANoteCutToNothing) {
    test::Findings recorder;
    // The first note is on channel 3, yet it is cut: the channel argument selects which later note
    // does the cutting. That note starts at the same tick, so the remaining length is 0 and the
    // note goes.
    MidiTrack track = Track(TrackState::Notes, {Note(0, 50, 40, 3), Note(0, 62, 100), Eot(200)});
    track.MakeMonophonic(0, recorder.reporter);
    EXPECT_EQ(Rows(track.Events()),
              (std::vector<Row>{{0, 16, 0, 62, 100}, {200, 0xFF, kNoChannel, 0, 0}}));
}

TEST(MidiTrack, RepairOverlapsCutsARestartedNote) {
    test::Findings recorder;
    // The offs fall at 100 and 140. Cutting ends the first note at 40; the off at 100 then closes
    // the second, which keeps 100 - 40 = 60, and the off at 140 has nothing left to close.
    MidiTrack track = Track(TrackState::Notes, {Note(0, 60, 100), Note(40, 60, 100), Eot(0)});
    EXPECT_TRUE(track.RepairOverlaps(true, recorder.reporter));
    EXPECT_EQ(
        Rows(track.Events()),
        (std::vector<Row>{{0, 16, 0, 60, 40}, {40, 16, 0, 60, 60}, {140, 0xFF, kNoChannel, 0, 0}}));

    MidiTrack dropped = Track(TrackState::Notes, {Note(0, 60, 100), Note(40, 60, 100), Eot(0)});
    // With false the second strike is dropped and the first keeps its full length; End of Track
    // stays at 140 all the same.
    EXPECT_TRUE(dropped.RepairOverlaps(false, recorder.reporter));
    EXPECT_EQ(Rows(dropped.Events()),
              (std::vector<Row>{{0, 16, 0, 60, 100}, {140, 0xFF, kNoChannel, 0, 0}}));

    // Notes that merely touch are no overlap, since the off at 40 is ordered before the on at 40.
    MidiTrack clean = Track(TrackState::Notes, {Note(0, 60, 40), Note(40, 60, 100), Eot(0)});
    EXPECT_FALSE(clean.RepairOverlaps(true, recorder.reporter));
}

}  // namespace
}  // namespace kotoriba
