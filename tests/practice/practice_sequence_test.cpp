/*
 * Builds short songs of known notes, turns them into practice and take sequences, and reads the
 * result back. The events are checked at absolute ticks, which Timeline sums from their deltas,
 * and the segments are checked for the song measure and tempo that belong to each played measure.
 * The cases cover the tempo ladder, the count-in, loops and their seams, the limit on repeats,
 * refused ranges and a muted melody.
 */
#include "practice/practice_sequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "practice/accompaniment.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

constexpr std::int32_t kQuarter = 960;
constexpr std::int32_t kMeasure = 4 * kQuarter;

// One note a measure (the given pitches; 0 is a rest), each a whole measure
// long, after a tempo of 120 and a program change.
MidiFormat0 Song(const std::vector<int>& notes) {
    MidiFormat0 song(kFileCapacity);
    MidiTrack& track = *song.Track();
    track.AddTempo(500000, test::Discarded());
    track.AddProgramChange(0, 77, test::Discarded());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // A delta counts from the start of the event before, so every note after the first is one
        // measure later. A rest is still an event, with velocity 0, and keeps its measure in
        // place.
        track.AddNote(0, i == 0 ? 0 : kMeasure, notes[i], notes[i] == 0 ? 0 : 64, kMeasure);
    }
    // With a delta of 0 the end of the track falls on the start of the last note, not on its end.
    // The last measure therefore shows only in that note's duration.
    track.AddEndOfTrack(0, test::Discarded());
    return song;
}

// The event points into the sequence given to Timeline, so that sequence must outlive the list and
// stay unchanged while it is read.
struct Timed {
    std::int64_t tick;
    const MidiEvent* event;
};
std::vector<Timed> Timeline(const MidiFormat0& sequence) {
    std::vector<Timed> timeline;
    std::int64_t tick = 0;
    for (const MidiEvent& e : sequence.Track()->Events()) {
        tick += e.delta;
        timeline.push_back({tick, &e});
    }
    return timeline;
}

TEST(LadderPercents, ClimbsToOneRepeatAtFullTempo) {
    struct Case {
        TempoLadder ladder;
        std::vector<int> percents;
    };
    // The last step is cut to 100: from 72 the ladder goes 82, 92 and then 100 instead of 102. In
    // the last row the start of 5 becomes 10 and the step of 0 becomes 1, which makes 91 repeats
    // from 10 to 100.
    const Case cases[] = {
        {{70, 10, LadderTop::Stop}, {70, 80, 90, 100}},
        {{72, 10, LadderTop::Stop}, {72, 82, 92, 100}},
        {{100, 5, LadderTop::Stop}, {100}},
        {{5, 0, LadderTop::Stop}, {10, 11, 12}},  // clamped; only the start is checked
    };
    for (const Case& c : cases) {
        const std::vector<int> percents = LadderPercents(c.ladder);
        if (c.ladder.stepPercent == 0) {
            EXPECT_EQ(percents.size(), 91u);
            EXPECT_EQ(percents.front(), 10);
            EXPECT_EQ(percents.back(), 100);
        } else {
            EXPECT_EQ(percents, c.percents);
        }
    }
}

TEST(PracticeSequence, CountInIsAMeasureOfClicksBeforeTheFirstSoundingMeasure) {
    // Two silent measures first: the count-in stands just before the third.
    const MidiFormat0 song = Song({0, 0, 60, 62});
    PracticeSettings settings;
    settings.countIn = CountIn::On;
    const auto built = BuildPracticeSequence(song, kMeasure, settings, test::Discarded());
    ASSERT_TRUE(built);
    std::vector<std::int64_t> clicks;
    std::vector<std::int32_t> clickNotes;
    std::int64_t firstNote = -1;
    for (const Timed& t : Timeline(built->sequence)) {
        // Rests are notes of velocity 0. Without this check the first one would be taken for the
        // first sounding note.
        if (t.event->kind != EventKind::Note || t.event->velocity == 0) continue;
        if (t.event->channel == kClickChannel) {
            clicks.push_back(t.tick);
            clickNotes.push_back(t.event->note);
        } else if (firstNote < 0) {
            firstNote = t.tick;
        }
    }
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{0, kQuarter, 2 * kQuarter, 3 * kQuarter}));
    EXPECT_EQ(clickNotes,
              (std::vector<std::int32_t>{kAccentNote, kClickNote, kClickNote, kClickNote}));
    EXPECT_EQ(firstNote, kMeasure);
    ASSERT_EQ(built->segments.size(), 2u);
    // Played measures count from the start of the sequence, the count-in included: 0 is the
    // count-in, 1 and 2 are song measures 2 and 3, and 3 is past the end.
    EXPECT_EQ(PlaceOfPlayedMeasure(built->segments, 0)->songMeasure, kCountInMeasure);
    EXPECT_EQ(PlaceOfPlayedMeasure(built->segments, 1)->songMeasure, 2);
    EXPECT_EQ(PlaceOfPlayedMeasure(built->segments, 2)->songMeasure, 3);
    EXPECT_FALSE(PlaceOfPlayedMeasure(built->segments, 3));
    EXPECT_EQ(built->sequence.MeasureTicks(), kMeasure);
}

TEST(PracticeSequence, LoopRepeatsTheRangeWithScaledTemposAndNothingOverTheSeam) {
    // Measure 2 (from 0) holds a note that lasts into measure 3.
    MidiFormat0 song(kFileCapacity);
    MidiTrack& track = *song.Track();
    track.AddTempo(500000, test::Discarded());
    track.AddNote(0, 0, 60, 64, kMeasure);
    track.AddNote(0, kMeasure, 62, 64, kMeasure);
    track.AddNote(0, kMeasure, 64, 64, 2 * kMeasure);
    track.AddNote(0, 2 * kMeasure, 65, 64, kMeasure);
    track.AddEndOfTrack(0, test::Discarded());
    PracticeSettings settings;
    // Both ends are included and count from 0, so a repeat is two measures, or 7680 ticks.
    settings.loop = LoopRange{1, 2};
    settings.ladder = {80, 10, LadderTop::Stop};
    const auto built = BuildPracticeSequence(song, kMeasure, settings, test::Discarded());
    ASSERT_TRUE(built);

    std::vector<std::int32_t> tempos;
    std::vector<std::int32_t> notes;
    // No count-in is played here, so every repeat starts at a multiple of 7680 ticks. Note 64
    // starts 3840 ticks into its repeat and must be cut from 7680 to 3840 ticks to end at the
    // seam.
    for (const Timed& t : Timeline(built->sequence)) {
        const MidiEvent& e = *t.event;
        if (e.kind == EventKind::Meta && e.type == meta::kTempo) tempos.push_back(e.value);
        if (e.kind == EventKind::Note) {
            notes.push_back(e.note);
            // No note sounds beyond the end of its repeat.
            EXPECT_LE((t.tick % (2 * kMeasure)) + e.duration, 2 * kMeasure) << t.tick;
        }
    }
    // A tempo is microseconds a quarter, so a slower repeat has a larger value: 500000 * 100 / 80
    // is 625000, and at 90 % it is 555556 after rounding.
    EXPECT_EQ(tempos, (std::vector<std::int32_t>{625000, 555556, 500000}));
    EXPECT_EQ(notes, (std::vector<std::int32_t>{62, 64, 62, 64, 62, 64}));
    const std::vector<std::pair<int, int>> places = {{1, 80}, {2, 80},  {1, 90},
                                                     {2, 90}, {1, 100}, {2, 100}};
    for (int played = 0; played < 6; ++played) {
        const auto place = PlaceOfPlayedMeasure(built->segments, played);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->songMeasure, places[played].first);
        EXPECT_EQ(place->tempoPercent, places[played].second);
    }
}

TEST(PracticeSequence, GoingOnAtTheTopKeepsRepeatingWithinTheTrack) {
    const MidiFormat0 song = Song({60, 62, 64});
    PracticeSettings settings;
    settings.loop = LoopRange{0, 2};
    settings.ladder = {90, 5, LadderTop::GoOn};
    const auto built = BuildPracticeSequence(song, kMeasure, settings, test::Discarded());
    ASSERT_TRUE(built);
    // The ladder reaches 100 after 90 and 95, then repeats at 100 until the builder stops adding.
    EXPECT_GT(built->segments.size(), 100u);
    EXPECT_EQ(built->segments.back().tempoPercent, 100);
    // The player's note-on/note-off copy must still hold every note.
    int sounding = 0;
    for (const MidiEvent& e : built->sequence.Track()->Events()) {
        sounding += e.kind == EventKind::Note && e.velocity > 0;
    }
    // Splitting a note into an on and an off takes two events instead of one. The repeats must
    // stop early enough to leave room for that, or notes would be missing from the copy.
    MidiFormat0 copy = MidiFormat0::Copy(built->sequence, test::Discarded());
    copy.ToOnOff(test::Discarded());
    int ons = 0;
    for (const MidiEvent& e : copy.Track()->Events()) ons += e.kind == EventKind::NoteOn;
    EXPECT_EQ(ons, sounding);
}

TEST(PracticeSequence, RangesOutsideTheSongGiveNothing) {
    const MidiFormat0 song = Song({60, 62, 64});
    // The song has measures 0 to 2. The ranges start before it, run backwards, end one measure
    // late and lie wholly after it.
    const LoopRange bad[] = {{-1, 0}, {2, 1}, {0, 3}, {3, 3}};
    for (const LoopRange& range : bad) {
        PracticeSettings settings;
        settings.loop = range;
        EXPECT_FALSE(BuildPracticeSequence(song, kMeasure, settings, test::Discarded()))
            << range.firstMeasure << ".." << range.lastMeasure;
    }
    EXPECT_FALSE(BuildPracticeSequence(song, 0, {}, test::Discarded()));
}

TEST(PracticeSequence, ATakeIsACountInAndOnePassAtItsTempo) {
    const MidiFormat0 song = Song({0, 60, 62, 64});
    struct Case {
        const char* name;
        std::optional<LoopRange> loop;
        int percent;
        std::vector<std::int32_t> notes;
        int firstSongMeasure;
    };
    // Without a loop the silent measure 0 is skipped and the pass begins at song measure 1. A loop
    // begins at its own first measure.
    const Case kCases[] = {
        {"the song from its first note", std::nullopt, 100, {60, 62, 64}, 1},
        {"the loop at 70 %", LoopRange{2, 3}, 70, {62, 64}, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto built = BuildTakeSequence(song, kMeasure, c.loop, c.percent, test::Discarded());
        ASSERT_TRUE(built);
        std::vector<std::int32_t> notes, tempos;
        int clicks = 0;
        for (const Timed& t : Timeline(built->sequence)) {
            const MidiEvent& e = *t.event;
            if (e.kind == EventKind::Meta && e.type == meta::kTempo) tempos.push_back(e.value);
            if (e.kind != EventKind::Note || e.velocity == 0) continue;
            if (e.channel == kClickChannel) {
                ++clicks;
                EXPECT_LT(t.tick, kMeasure);
            } else {
                notes.push_back(e.note);
            }
        }
        EXPECT_EQ(clicks, 4);
        EXPECT_EQ(notes, c.notes);
        ASSERT_FALSE(tempos.empty());
        // The first tempo already has the take's percentage, so the count-in is as slow as the
        // music: at 70 % it is 714286.
        EXPECT_EQ(tempos.front(), std::lround(500000.0 * 100 / c.percent));
        ASSERT_EQ(built->segments.size(), 2u);
        EXPECT_EQ(built->segments[0].songMeasure, kCountInMeasure);
        EXPECT_EQ(built->segments[1].songMeasure, c.firstSongMeasure);
        EXPECT_EQ(built->segments[1].tempoPercent, c.percent);
    }
    // The song's last measure is 3, so a take that runs to 4 is refused.
    EXPECT_FALSE(BuildTakeSequence(song, kMeasure, LoopRange{3, 4}, 100, test::Discarded()));
}

TEST(PracticeSequence, AMutedMelodyLeadsTheChartInEveryRepeat) {
    const MidiFormat0 muted = WithMelodyMuted(Song({60, 62}), 0, test::Discarded());
    PracticeSettings settings;
    settings.loop = LoopRange{0, 1};
    settings.ladder = {80, 20, LadderTop::Stop};
    const auto built = BuildPracticeSequence(muted, kMeasure, settings, test::Discarded());
    ASSERT_TRUE(built);
    std::vector<int> cues;
    for (const Timed& t : Timeline(built->sequence)) {
        // This holds for clicks too, as they are notes and these settings ask for no count-in.
        EXPECT_NE(t.event->kind, EventKind::Note);  // nothing of the melody sounds
        if (const std::optional<int> note = MutedMelodyNote(*t.event)) cues.push_back(*note);
    }
    // The ladder has two repeats, at 80 and 100, and each must bring both cues.
    EXPECT_EQ(cues, (std::vector<int>{60, 62, 60, 62}));
}

}  // namespace
}  // namespace kotoriba
