/*
 * Tests the track's conversions, merge and edits in two ways: against small hand-worked cases, and
 * against plain reference versions in namespace slow on random input. The references work directly
 * on a vector of events whose times are deltas, so an insertion, removal or swap has to repair the
 * neighbouring deltas; they share RemoveAt, Compact and Swap for this. RepairOverlaps chains
 * ToOnOff, a scan and ToNotes, so a change to a conversion also changes the expected repairs. The
 * random tests use fixed seeds and compare Rows after each edit. The remaining tests cover
 * capacity limits, queries, tick totals and refusal in the wrong state.
 */
#include "midi/midi_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "report/error_codes.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/track_events.h"

namespace kotoriba {
namespace {

using namespace testing;

// The conversions written the slow way, one insertion or removal at a time,
// exactly as the rules read; the track's one-pass versions must agree.
namespace slow {

// The removed delta goes to the next event, so later events keep their ticks. For the last event
// there is no successor and its time is lost.
void RemoveAt(std::vector<MidiEvent>& v, std::size_t i) {
    if (i + 1 < v.size()) v[i + 1].delta += v[i].delta;
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

void Compact(std::vector<MidiEvent>& v) {
    // The index stays put after a removal, because the next event has moved into this slot;
    // advancing would skip the second of two neighbouring void events.
    for (std::size_t i = 0; i < v.size();) {
        if (v[i].kind == EventKind::Void) {
            RemoveAt(v, i);
        } else {
            ++i;
        }
    }
}

// Exchanging the deltas back leaves each time with its position, so just the contents trade places
// and no later event moves.
void Swap(std::vector<MidiEvent>& v, std::size_t i, std::size_t j) {
    std::swap(v[i], v[j]);
    std::swap(v[i].delta, v[j].delta);
}

void ToNotes(std::vector<MidiEvent>& v) {
    // An on with velocity 0 counts as an off, and must be turned into one before pairing starts.
    for (MidiEvent& e : v) {
        if (e.kind == EventKind::NoteOn && e.velocity == 0) e.kind = EventKind::NoteOff;
    }
    // Ons are taken from the front, and each one removes the first later off of its channel and
    // pitch, so a repeated pitch pairs first with first. An off that is used up is gone before the
    // next on looks for its own.
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind != EventKind::NoteOn) continue;
        v[i].kind = EventKind::Note;
        std::int32_t sum = 0;
        for (std::size_t j = i + 1; j < v.size(); ++j) {
            sum += v[j].delta;
            if (v[j].kind == EventKind::NoteOff && v[j].channel == v[i].channel &&
                v[j].note == v[i].note) {
                v[i].duration = sum;
                RemoveAt(v, j);
                break;
            }
        }
    }
    // What is left had no earlier on to close.
    for (std::size_t i = 0; i < v.size();) {
        if (v[i].kind == EventKind::NoteOff) {
            RemoveAt(v, i);
        } else {
            ++i;
        }
    }
    // A length of 0 marks an on that found no off, or one closed at its own tick; neither is kept
    // as a note.
    for (MidiEvent& e : v) {
        if (e.kind == EventKind::Note && e.duration == 0) e.kind = EventKind::Void;
    }
    Compact(v);
}

void ReorderOffsFirst(std::vector<MidiEvent>& v) {
    for (std::size_t j = 0; j < v.size(); ++j) {
        if (v[j].kind != EventKind::NoteOff) continue;
        if (v[j].delta != 0) continue;
        // Looks back within the same tick for the nearest on and trades places with it. The on
        // test comes before the delta test because the first event of a tick has a nonzero delta
        // and still belongs to it. An off passes a single on: On a, On b, Off c becomes On a, Off
        // c, On b.
        for (std::size_t k = j; k-- > 0;) {
            if (v[k].kind == EventKind::NoteOn) {
                Swap(v, k, j);
                break;
            }
            if (v[k].delta != 0) break;
        }
    }
}

void ToOnOff(std::vector<MidiEvent>& v) {
    // A note with velocity 0 would read as an off once split, and one with length 0 would end
    // where it starts, so both go before any offs are placed.
    for (MidiEvent& e : v) {
        if (e.kind == EventKind::Note && (e.duration == 0 || e.velocity == 0))
            e.kind = EventKind::Void;
    }
    Compact(v);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind != EventKind::Note) continue;
        const std::int32_t d = v[i].duration;
        v[i].kind = EventKind::NoteOn;
        v[i].duration = 0;
        std::int32_t sum = 0;
        std::size_t j = i + 1;
        // Strictly less, so the off goes ahead of events at its own tick. For a length of 10 and a
        // next delta of 10 the loop stops at once: the off gets delta 10 and the next event 0.
        while (j < v.size() && sum + v[j].delta < d) {
            sum += v[j].delta;
            ++j;
        }
        MidiEvent off = Off(d - sum, v[i].note, v[i].channel);
        if (j < v.size()) v[j].delta -= d - sum;
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(j), std::move(off));
    }
    // A note that outlasts the track puts its off behind End of Track, so the end is taken out and
    // put back last. With a length of 500 and an end at 10, the off has delta 490, gains 10 from
    // the removal and lands at 500, and the end follows with delta 0.
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind == EventKind::Meta && v[i].type == meta::kEndOfTrack && i + 1 < v.size()) {
            MidiEvent end = v[i];
            RemoveAt(v, i);
            end.delta = 0;
            v.push_back(end);
            break;
        }
    }
    ReorderOffsFirst(v);
}

// Merge by rounds: the copies whose next event has the smallest delta each give one event.
std::vector<MidiEvent> Merge(std::vector<std::vector<MidiEvent>> copies) {
    std::vector<MidiEvent> out;
    std::vector<std::size_t> cursor(copies.size(), 0);
    for (;;) {
        std::vector<std::size_t> left;
        for (std::size_t k = 0; k < copies.size(); ++k) {
            if (cursor[k] < copies[k].size()) left.push_back(k);
        }
        if (left.empty()) break;
        // With one list left there is nothing to compare, and its next delta already counts from
        // the last event written.
        if (left.size() == 1) {
            out.push_back(copies[left[0]][cursor[left[0]]++]);
            continue;
        }
        std::int32_t m = std::numeric_limits<std::int32_t>::max();
        for (std::size_t k : left) m = std::min(m, copies[k][cursor[k]].delta);
        bool first = true;
        for (std::size_t k : left) {
            MidiEvent& next = copies[k][cursor[k]];
            if (next.delta == m) {
                MidiEvent e = next;
                // Events of one round share a tick, so the first carries the whole step and the
                // rest follow with 0.
                e.delta = first ? m : 0;
                first = false;
                out.push_back(e);
                ++cursor[k];
            } else {
                // The others have waited m ticks: with next deltas 5 and 8, the first is written
                // with 5 and the second goes on with 3.
                next.delta -= m;
            }
        }
    }
    // NormaliseEndOfTrack
    for (std::size_t i = 0; i + 1 < out.size();) {
        if (out[i].kind == EventKind::Meta && out[i].type == meta::kEndOfTrack) {
            RemoveAt(out, i);
        } else {
            ++i;
        }
    }
    if (out.empty() || out.back().type != meta::kEndOfTrack || out.back().kind != EventKind::Meta) {
        out.push_back(MidiEvent(0));
        out.back().kind = EventKind::Meta;
        out.back().type = meta::kEndOfTrack;
    }
    return out;
}

// Works in two passes: first a chord is thinned to its highest pitch, then what sounds past the
// next counted note is cut. kNoChannel makes notes of any channel count.
void MakeMonophonic(std::vector<MidiEvent>& v, std::int32_t channel) {
    auto counts = [&](const MidiEvent& e) {
        return e.kind == EventKind::Note && (channel == kNoChannel || e.channel == channel);
    };
    std::vector<std::size_t> group;
    auto close = [&] {
        if (group.size() >= 2) {
            std::int32_t highest = -1;
            for (std::size_t i : group) highest = std::max(highest, v[i].note);
            for (std::size_t i : group) {
                // Two notes that share the highest pitch both survive here; the second pass then
                // removes the earlier one, as its gap to the other is 0.
                if (v[i].note != highest) v[i].kind = EventKind::Void;
            }
        }
        group.clear();
    };
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A nonzero delta begins a new tick, so the group gathered so far is complete.
        if (v[i].delta != 0) close();
        if (counts(v[i])) group.push_back(i);
    }
    close();
    Compact(v);
    // Here v[k] is not tested with counts, so a note on another channel is cut as well; the test
    // applies to the later note that limits it.
    for (std::size_t k = 0; k < v.size();) {
        std::int32_t gap = 0;
        bool found = false;
        for (std::size_t j = k + 1; j < v.size(); ++j) {
            gap += v[j].delta;
            if (counts(v[j])) {
                found = true;
                break;
            }
        }
        if (found && gap < v[k].duration) {
            v[k].duration = gap;
            if (gap == 0) {
                RemoveAt(v, k);
                continue;
            }
        }
        ++k;
    }
}

void InsertAtTime(std::vector<MidiEvent>& v, std::int32_t tick, MidiEvent e, InsertMode mode) {
    if (v.empty()) {
        e.delta = tick;
        v.push_back(e);
        return;
    }
    std::int32_t before = 0;
    for (std::size_t p = 0; p < v.size(); ++p) {
        // s is the absolute tick of v[p]. The gap before it is split around the new event: with
        // events at 0 and 10 and tick 5, the new event gets 5 and the later one keeps 5.
        const std::int32_t s = before + v[p].delta;
        if (s >= tick) {
            e.delta = tick - before;
            v[p].delta = s - tick;
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(p), e);
            if (mode != InsertMode::Before) {
                std::size_t at = p;
                // Unless the mode is Before, the new event moves past the others at its tick, but
                // stops short of End of Track, which has to stay last.
                while (
                    at + 1 < v.size() && v[at + 1].delta == 0 &&
                    !(v[at + 1].kind == EventKind::Meta && v[at + 1].type == meta::kEndOfTrack)) {
                    Swap(v, at, at + 1);
                    ++at;
                }
            }
            return;
        }
        before = s;
    }
    // Past the end, the event goes in front of the last one. If the last is at 30 with delta 20
    // and tick is 50, beforeLast is 10, the new delta is 40 and the last delta becomes max(0, 20 -
    // 40) = 0, so both stand at 50.
    const std::int32_t beforeLast = before - v.back().delta;
    e.delta = tick - beforeLast;
    v.back().delta = std::max(0, v.back().delta - e.delta);
    v.insert(v.end() - 1, e);
}

// Covers the cutting mode, the one the random test compares by passing true to the track.
bool RepairOverlaps(std::vector<MidiEvent>& v) {
    ToOnOff(v);
    bool sounding[16][128] = {};
    bool changed = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        MidiEvent& e = v[i];
        if (e.kind == EventKind::NoteOn && e.velocity > 0) {
            if (sounding[e.channel][e.note]) {
                changed = true;
                // The added off takes over the delta of the on, which drops to 0, so the old note
                // ends exactly where the new one starts. The extra step of i returns to the on,
                // now one place further.
                MidiEvent off = Off(e.delta, e.note, e.channel);
                v[i].delta = 0;
                v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), off);
                ++i;
            }
            // Indexed anew because the insertion may have moved the storage, after which e no
            // longer refers to this event.
            sounding[v[i].channel][v[i].note] = true;
        } else if (e.kind == EventKind::NoteOff) {
            // This is the original off of a note already ended earlier; left in place, it would
            // have no note to close.
            if (!sounding[e.channel][e.note]) {
                e.kind = EventKind::Void;
                changed = true;
            }
            sounding[e.channel][e.note] = false;
        }
    }
    Compact(v);
    ToNotes(v);
    return changed;
}

}  // namespace slow

std::vector<MidiEvent> RandomNotes(std::mt19937& random, int n) {
    std::vector<MidiEvent> v;
    // Few pitches and channels, and starts and lengths in steps of 10, make chords, repeated
    // pitches and events at equal ticks frequent.
    std::uniform_int_distribution<int> delta(0, 4), note(58, 64), channel(0, 2), length(1, 6),
        kind(0, 6);
    for (int i = 0; i < n; ++i) {
        const int d = delta(random) < 2 ? 0 : delta(random) * 10;
        if (kind(random) == 0) {
            v.push_back(Control(d, i));
        } else {
            v.push_back(Note(d, note(random), length(random) * 10, channel(random)));
        }
    }
    v.push_back(Eot(delta(random) * 10));
    return v;
}

TEST(MidiTrack, EditsAgreeWithTheRulesStepByStep) {
    test::Findings recorder;
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int n = 1 + round % 30;
        {
            std::vector<std::vector<MidiEvent>> sources;
            std::vector<MidiTrack> tracks;
            // One to four sources; with one, the merge runs entirely through the branch for a
            // single remaining list.
            for (int k = 0; k < 1 + round % 4; ++k) {
                sources.push_back(RandomNotes(random, n / 2 + k));
                tracks.push_back(Track(TrackState::Notes, sources.back()));
            }
            MidiTrack merged(kFileCapacity);
            merged.Merge(tracks, recorder.reporter);
            ASSERT_EQ(Rows(merged.Events()), Rows(slow::Merge(sources)));
        }
        {
            std::vector<MidiEvent> events = RandomNotes(random, n);
            // One round in four counts all channels, the others channel 0, 1 or 2, which are those
            // that RandomNotes uses.
            const std::int32_t channel = round % 4 == 3 ? kNoChannel : round % 3;
            MidiTrack track = Track(TrackState::Notes, events);
            track.MakeMonophonic(channel, recorder.reporter);
            slow::MakeMonophonic(events, channel);
            ASSERT_EQ(Rows(track.Events()), Rows(events));
        }
        {
            std::vector<MidiEvent> events = RandomNotes(random, n);
            // Ticks go up to 399, which short tracks do not reach, so inserting past the end is
            // covered too.
            const std::int32_t tick = static_cast<std::int32_t>(random() % 400);
            const InsertMode mode = round % 2 ? InsertMode::Before : InsertMode::After;
            MidiTrack track = Track(TrackState::Notes, events);
            track.InsertAtTime(tick, Control(0, 99), mode, recorder.reporter);
            slow::InsertAtTime(events, tick, Control(0, 99), mode);
            ASSERT_EQ(Rows(track.Events()), Rows(events));
        }
        {
            std::vector<MidiEvent> events = RandomNotes(random, n);
            MidiTrack track = Track(TrackState::Notes, events);
            const bool changed = track.RepairOverlaps(true, recorder.reporter);
            // The reference edits events in place, so this comparison has to run before the one of
            // the rows.
            ASSERT_EQ(changed, slow::RepairOverlaps(events));
            ASSERT_EQ(Rows(track.Events()), Rows(events));
        }
    }
}

std::vector<MidiEvent> RandomOnOff(std::mt19937& random, int n) {
    std::vector<MidiEvent> v;
    // With three pitches on two channels there are six keys, so repeated ons and offs without a
    // partner turn up often.
    std::uniform_int_distribution<int> kind(0, 9), delta(0, 3), note(60, 62), channel(0, 1);
    for (int i = 0; i < n; ++i) {
        const int k = kind(random);
        const int d = delta(random) == 0 ? 0 : delta(random) * 10;
        if (k < 4) {
            v.push_back(On(d, note(random), channel(random)));
        } else if (k < 8) {
            v.push_back(Off(d, note(random), channel(random)));
            // The comma joins both assignments under the one condition, turning this off into an
            // on with velocity 0.
            if (k == 7) v.back().kind = EventKind::NoteOn, v.back().velocity = 0;
        } else {
            v.push_back(Control(d, k));
            if (k == 9) v.back().kind = EventKind::Void;  // left by an edit, dropped on the way
        }
    }
    v.push_back(Eot(delta(random)));
    return v;
}

TEST(MidiTrack, OnePassConversionsAgreeWithTheRulesStepByStep) {
    test::Findings recorder;
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<MidiEvent> events = RandomOnOff(random, 1 + round % 40);
        MidiTrack track = Track(TrackState::OnOff, events);
        std::vector<MidiEvent> expected = events;
        track.ToNotes(recorder.reporter);
        slow::ToNotes(expected);
        ASSERT_EQ(Rows(track.Events()), Rows(expected));
        EXPECT_EQ(track.State(), TrackState::Notes);

        // Continues from the notes just made, on both sides, so the second comparison starts from
        // lists that the first has shown to agree.
        track.ToOnOff(recorder.reporter);
        slow::ToOnOff(expected);
        ASSERT_EQ(Rows(track.Events()), Rows(expected));
        EXPECT_EQ(track.State(), TrackState::OnOff);
    }
}

TEST(MidiTrack, MergeInterleavesSameTickEventsByTrack) {
    std::vector<MidiTrack> sources;
    sources.push_back(Track(TrackState::Notes, {Note(0, 60, 10), Note(0, 61, 10), Eot(0)}));
    sources.push_back(Track(TrackState::Notes, {Note(0, 70, 10), Note(0, 71, 10), Eot(0)}));
    sources.push_back(Track(TrackState::Empty, {}));  // a refused chunk: passed over
    MidiTrack merged(kFileCapacity);
    merged.SetState(TrackState::Notes);
    test::Findings recorder;
    merged.Merge(sources, recorder.reporter);
    EXPECT_TRUE(recorder.Lines().empty());
    std::vector<std::int32_t> notes;
    for (const MidiEvent& e : merged.Events()) notes.push_back(e.note);
    // The sources take turns within a tick, giving 60 and 70, then 61 and 71. The final 0 is the
    // note field of the single End of Track.
    EXPECT_EQ(notes, (std::vector<std::int32_t>{60, 70, 61, 71, 0}));
    EXPECT_EQ(merged.Count(), 5);  // one End of Track
}

TEST(MidiTrack, MergeOrdersByTimeThenRound) {
    test::Findings recorder;
    std::vector<MidiTrack> sources;
    sources.push_back(Track(TrackState::Notes, {Note(5, 1, 1), Note(0, 2, 1), Eot(20)}));
    sources.push_back(Track(TrackState::Notes,
                            {Note(0, 3, 1), Note(5, 4, 1), Note(0, 5, 1), Note(0, 6, 1), Eot(3)}));
    MidiTrack merged(kFileCapacity);
    merged.Merge(sources, recorder.reporter);
    std::vector<std::pair<std::int64_t, std::int32_t>> got;
    for (const Row& r : Rows(merged.Events())) got.emplace_back(r.tick, r.note);
    // The first source waits at 5 while note 3 goes out. At tick 5 the rounds give 1 and 4, then 2
    // and 5, then 6 alone. The second source ends at 5 + 3 = 8, but its end is dropped in favour
    // of the one at 5 + 20 = 25.
    EXPECT_EQ(got, (std::vector<std::pair<std::int64_t, std::int32_t>>{
                       {0, 3}, {5, 1}, {5, 4}, {5, 2}, {5, 5}, {5, 6}, {25, 0}}));
    EXPECT_EQ(merged.Events().back().type, meta::kEndOfTrack);
}

TEST(MidiTrack, InsertAtTimeKeepsEveryOtherEventInPlace) {
    test::Findings recorder;
    struct Case {
        const char* name;
        std::int32_t tick;
        InsertMode mode;
        std::vector<Row> expected;
    };
    // The track below has events at 0, 10, 10 and 30; these rows are their expected places after
    // the insertion.
    const Row n1{0, 16, 0, 61, 0}, n2{10, 16, 0, 62, 0}, n3{10, 16, 0, 63, 0},
        end{30, 0xFF, kNoChannel, 0, 0};
    const Row cc10{10, 0xB0, 0, 0, 0};
    const Case kCases[] = {
        {"before the events of its tick", 10, InsertMode::Before, {n1, cc10, n2, n3, end}},
        {"after the events of its tick", 10, InsertMode::After, {n1, n2, n3, cc10, end}},
        {"between two ticks", 5, InsertMode::After, {n1, {5, 0xB0, 0, 0, 0}, n2, n3, end}},
        {"past the end moves the last event",
         50,
         InsertMode::After,
         {n1, n2, n3, {50, 0xB0, 0, 0, 0}, {50, 0xFF, kNoChannel, 0, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MidiTrack track =
            Track(TrackState::Notes, {Note(0, 61, 0), Note(10, 62, 0), Note(0, 63, 0), Eot(20)});
        track.InsertAtTime(c.tick, Control(0, 1), c.mode, recorder.reporter);
        EXPECT_EQ(Rows(track.Events()), c.expected);
    }
}

TEST(MidiTrack, EditsKeepTimesAndLimits) {
    MidiTrack track = Track(TrackState::Notes, {Note(5, 60, 1), Note(10, 61, 1), Note(20, 62, 1)});
    // The ticks are 5, 15 and 35. The swap trades notes 60 and 62 but leaves the ticks, and
    // removing the middle event then adds its 10 to the last delta of 20, which keeps 35.
    track.Swap(0, 2);
    EXPECT_EQ(Rows(track.Events()),
              (std::vector<Row>{{5, 16, 0, 62, 1}, {15, 16, 0, 61, 1}, {35, 16, 0, 60, 1}}));
    track.RemoveAt(1);
    EXPECT_EQ(Rows(track.Events()), (std::vector<Row>{{5, 16, 0, 62, 1}, {35, 16, 0, 60, 1}}));
    track.At(1).kind = EventKind::Void;
    track.Compact();  // a trailing void event takes its time with it
    EXPECT_EQ(Rows(track.Events()), (std::vector<Row>{{5, 16, 0, 62, 1}}));

    test::Findings recorder;
    MidiTrack small(9);  // three events
    // Append returns the position of the new event, or -1 with a report once the track is full.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(small.Append(Control(0, i), recorder.reporter), i);
    EXPECT_EQ(small.Append(Control(0, 3), recorder.reporter), -1);
    small.AddNote(0, 0, 60, 100, 10);  // refused without a word
    EXPECT_EQ(small.Count(), 3);
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"MDTK0D000006 データの量が多すぎます。"});

    // A list too small for every note-off loses its last notes whole.
    recorder.Clear();
    // Six notes need twelve on/off events and an end, but 30 holds ten. Four pairs and the end
    // make 9; a fifth pair would need 11. End of Track keeps its tick of 60 although the notes at
    // 40 and 50 are gone.
    MidiTrack tight = Track(TrackState::Notes,
                            {Note(0, 60, 5), Note(10, 61, 5), Note(10, 62, 5), Note(10, 63, 5),
                             Note(10, 64, 5), Note(10, 65, 5), Eot(10)},
                            30);
    tight.ToOnOff(recorder.reporter);
    EXPECT_EQ(tight.Count(), 9);
    EXPECT_EQ(tight.At(6).note, 63);
    EXPECT_EQ(tight.At(7).kind, EventKind::NoteOff);
    EXPECT_EQ(Rows(tight.Events()).back(), (Row{60, 0xFF, kNoChannel, 0, 0}));
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"MDTK0D000006 データの量が多すぎます。"});
}

TEST(MidiTrack, QueriesReadTheFirstMatchingEvent) {
    test::Findings recorder;
    MidiTrack track(kFileCapacity);
    track.AddTempo(0, recorder.reporter);
    // A tempo of 0 is not stored: 500000 takes its place and a report is made.
    EXPECT_EQ(track.At(0).value, 500000);
    track.AddMasterVolume(100, 0, recorder.reporter);
    track.AddMasterVolume(90, 2, recorder.reporter);
    track.AddProgramChange(4, 77, recorder.reporter);
    EXPECT_EQ(track.FirstChannel(), 4);
    // The result is the volume itself, not a position in the track. With two volumes present it is
    // 90, and it is still 90 once the first is removed.
    EXPECT_EQ(track.MasterVolumeIndex(recorder.reporter), 90);
    EXPECT_EQ(track.MasterVolumeIndex(recorder.reporter), 90);  // the warning shows once
    EXPECT_TRUE(track.RemoveFirstSysEx(sysex::kMasterVolume));
    EXPECT_EQ(track.MasterVolumeIndex(recorder.reporter), 90);
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{
                  "MDTK0D000015 Midiのトラックデータでテンポデータの異常が検出されました。",
                  "MDTK0D000011 複数のマスターボリュームが設定されています。"}));
    EXPECT_EQ(track.TimeSignature(), std::nullopt);
    EXPECT_TRUE(track.IsDrumChannel(9));
    EXPECT_FALSE(track.IsDrumChannel(3));
}

TEST(MidiTrack, EndTickAndTotalTicksCountNoteTails) {
    test::Findings recorder;
    MidiTrack track = Track(TrackState::Notes, {Note(0, 60, 500), Note(100, 62, 10), Eot(50)});
    // The first note sounds until 500, well past End of Track at 100 + 50 = 150.
    EXPECT_EQ(track.EndTick(recorder.reporter), 500);
    EXPECT_EQ(track.TotalTicks(), 500);
    track.SetState(TrackState::OnOff);
    // In on/off form the lengths are not counted, so the total is the sum of the deltas, 150.
    EXPECT_EQ(track.TotalTicks(), 150);
}

TEST(MidiTrack, WrongStateChangesNothing) {
    test::Findings recorder;
    MidiTrack track = Track(TrackState::OnOff, {On(0, 60), Off(10, 60), Eot(0)});
    // Both calls need joined notes, so each is refused with one report and leaves the events and
    // the state as they were.
    track.ToOnOff(recorder.reporter);
    track.MakeMonophonic(0, recorder.reporter);
    EXPECT_EQ(track.Count(), 3);
    EXPECT_EQ(track.State(), TrackState::OnOff);
    EXPECT_EQ(recorder.Lines().size(), 2u);
    // The first 12 characters are the report code; the text after it is not compared.
    for (const std::string& line : recorder.Lines()) EXPECT_EQ(line.substr(0, 12), "MDTK0D000001");
}

}  // namespace
}  // namespace kotoriba
