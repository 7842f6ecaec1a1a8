/*
 * Edits, merges and queries a list of MIDI events in which each event stores only its distance in
 * ticks from the one before. An edit that must keep later events in place therefore also adjusts a
 * neighbour's delta. Inserting checks the event limit that follows from capacity_ and reports or
 * ignores what doesn't fit. The merges need an empty destination, walk their inputs through one
 * shared visitor, and leave a Notes list with room kept for a closing End of Track. The queries
 * rebuild absolute times by adding up deltas, or scan for the event that decides.
 */
#include "midi/midi_track.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <type_traits>
#include <unordered_map>

#include "midi/merge_order.h"
#include "midi/track_helpers.h"

namespace kotoriba {

using namespace track;

MidiTrack::MidiTrack(std::int32_t capacity) : capacity_(capacity) {}

// With the default owner capacity of 0x60000 a track gets 0x30000 bytes, so its limit of a third
// of that is 0x10000 events.
MidiTrack MakeFormat1Track(std::int32_t ownerCapacity) { return MidiTrack(ownerCapacity / 2); }

std::int32_t MidiTrack::MaxEvents() const { return MaxEventsOf(capacity_); }

// Passes when the state equals either a or b. A mismatch is reported here, so callers just return
// or skip without a report of their own.
bool MidiTrack::RequireState(TrackState a, TrackState b, Reporter& reporter) const {
    if (state_ == a || state_ == b) return true;
    reporter.Error(mdtk::kInternal);
    return false;
}

// Keeps capacity_, so the event limit stays the same for the next use.
void MidiTrack::Clear() {
    events_.clear();
    buffer_.clear();
    state_ = TrackState::Empty;
}

// A source in another state is refused before anything here changes.
void MidiTrack::Copy(const MidiTrack& source, std::int32_t capacity, Reporter& reporter) {
    if (!source.RequireState(TrackState::Notes, reporter)) return;
    // Must be set before MaxEvents() is called below, which works from the new capacity and not
    // the old one.
    capacity_ = capacity;
    buffer_.clear();
    const std::size_t n = std::min<std::size_t>(source.events_.size(), MaxEvents());
    if (n < source.events_.size()) reporter.Repair(mdtk::kTooMuchData);
    // Assigning a vector from its own elements is not allowed, so a copy onto itself skips this
    // and only the resize below cuts the list to the new limit.
    if (&source != this) events_.assign(source.events_.begin(), source.events_.begin() + n);
    events_.resize(n);
    state_ = TrackState::Notes;
}

std::int32_t MidiTrack::Append(MidiEvent event, Reporter& reporter) {
    if (Count() >= MaxEvents()) {
        reporter.Repair(mdtk::kTooMuchData);
        return -1;
    }
    events_.push_back(std::move(event));
    return Count() - 1;
}

// Leaves the other deltas alone, so a nonzero delta in the new event pushes everything behind it
// later. InsertAtTime is the one that keeps times.
std::int32_t MidiTrack::InsertAt(std::int32_t index, MidiEvent event, InsertMode mode,
                                 Reporter& reporter) {
    if (Count() >= MaxEvents()) {
        reporter.Repair(mdtk::kTooMuchData);
        return -1;
    }
    std::int32_t at = mode == InsertMode::Before ? index : index + 1;
    // Makes an index out of range usable: in a list of 3 events, After with index 7 lands at 3,
    // the end, and a negative index lands at the front.
    at = std::clamp(at, 0, Count());
    events_.insert(events_.begin() + at, std::move(event));
    return at;
}

// Finds the first event at or after tick and splits its delta between the new event and itself, so
// later events keep their times. The delta passed in with the event is overwritten, and a negative
// tick counts as 0.
std::int32_t MidiTrack::InsertAtTime(std::int32_t tick, MidiEvent event, InsertMode mode,
                                     Reporter& reporter) {
    if (Count() >= MaxEvents()) {
        reporter.Repair(mdtk::kTooMuchData);
        return -1;
    }
    tick = std::max(tick, 0);
    if (events_.empty()) {
        event.delta = tick;
        events_.push_back(std::move(event));
        return 0;
    }
    // After the loop p is the first event whose time is at least tick, and before is the time of
    // the event in front of it, or 0 at the start.
    const std::int32_t n = Count();
    std::int64_t before = 0;  // time of the event before position p
    std::int32_t p = 0;
    for (; p < n; ++p) {
        const std::int64_t s = before + events_[p].delta;
        if (s >= tick) break;
        before = s;
    }
    if (p == n) {
        // No event reaches tick: the new event goes before the last one, which
        // gives up as much of its delta as it can.
        const std::int64_t lastTime = before;
        // The new event takes its delta from the event in front of the last one. With deltas 0, 10
        // and tick 15 it gets 15 and the last event drops to 0, so the list now ends at 15. This
        // keeps a closing End of Track at the end.
        const std::int64_t beforeLast = lastTime - events_[n - 1].delta;
        event.delta = Saturate(tick - beforeLast);
        events_[n - 1].delta =
            Saturate(std::max<std::int64_t>(0, events_[n - 1].delta - event.delta));
        events_.insert(events_.begin() + (n - 1), std::move(event));
        return n - 1;
    }
    // Splits the gap: with deltas 0, 10 and tick 4, the new event gets 4 and the one at p keeps 6.
    // If the event at p lies exactly on tick, its delta becomes 0, which the scan for After below
    // relies on.
    const std::int64_t s = before + events_[p].delta;
    event.delta = Saturate(tick - before);
    events_[p].delta = Saturate(s - tick);
    if (mode == InsertMode::Before) {
        events_.insert(events_.begin() + p, std::move(event));
        return p;
    }
    // Lands after the events that share its time (never after an End of Track):
    // those keep their order and the new event takes the place after them.
    std::int32_t q = p;
    while (q < n && events_[q].delta == 0 && !IsEndOfTrack(events_[q])) ++q;
    // The event at p is again the first at this time, so it takes back the gap and the new one
    // follows at 0. For deltas 5, 0, 3 and tick 5 in After mode, the result is 5, 0, 0, 3 with the
    // new event at index 2.
    if (q > p) {
        events_[p].delta = event.delta;
        event.delta = 0;
    }
    events_.insert(events_.begin() + q, std::move(event));
    return q;
}

void MidiTrack::RemoveAt(std::int32_t index) {
    if (index < 0 || index >= Count()) return;
    // Without this every later event would move earlier by the removed delta. When the last event
    // is removed there is nobody to take its delta, and the list gets shorter in time.
    if (index + 1 < Count()) {
        events_[index + 1].delta =
            Saturate(std::int64_t{events_[index + 1].delta} + events_[index].delta);
    }
    events_.erase(events_.begin() + index);
}

void MidiTrack::Swap(std::int32_t i, std::int32_t j) {
    if (i < 0 || j < 0 || i >= Count() || j >= Count() || i == j) return;
    std::swap(events_[i], events_[j]);
    // The first swap also exchanged the deltas. Swapping them back leaves the timing of the list
    // as it was, with only the contents changing places.
    std::swap(events_[i].delta, events_[j].delta);
}

void MidiTrack::Compact() {
    RemoveWhere(events_, [](const MidiEvent& e) { return e.kind == EventKind::Void; });
}

namespace {

// Visits the events of several lists in merged order (see MergeOrder), leaving
// out every End of Track but the merged list's last event, each left out
// delta going to the next event (as NormaliseEndOfTrack would). sizes[k] is the
// length of list k, deltas their deltas one list after another and eventOf(k, i)
// event i of list k; take(k, i, delta) receives each event kept with its delta
// in the merged list. Stops before the event that would be the (room + 1)th;
// returns false then.
template <class EventOf, class Take>
bool VisitMerged(std::span<const std::size_t> sizes, std::span<const std::int32_t> deltas,
                 EventOf eventOf, std::size_t room, Take take) {
    const MergeOrder order(deltas, sizes);
    // The limit counts positions in the full merged order, including the End of Tracks that are
    // then left out.
    const std::size_t kept = std::min(order.Count(), room);
    std::int64_t last = 0;  // the time of the last event taken
    for (std::size_t n = 0; n < kept; ++n) {
        const std::size_t k = order.ListOf(n);
        const std::size_t i = order.IndexOf(n);
        // Skipping leaves last unchanged, so the next event's delta spans the gap. If one list
        // ends at tick 10 and the next event taken is at 20 after one at 0, that event gets 20.
        if (n + 1 < kept && IsEndOfTrack(eventOf(k, i))) continue;
        const std::int64_t tick = order.TickOf(n);
        take(k, i, Saturate(tick - last));
        last = tick;
    }
    return order.Count() <= room;
}

}  // namespace

// Serves both track merges: with a const Source the events are copied, otherwise they are moved
// out. Sources that are empty or in the wrong state are passed over, and the others keep their
// order, which decides ties at the same tick.
template <class Source>
void MidiTrack::MergeFrom(std::span<Source> tracks, Reporter& reporter) {
    if (tracks.empty()) {
        reporter.Error(mdtk::kNoTracks);
        return;
    }
    // Events already here are not merged in but refused, and the list stays as it is.
    if (!events_.empty()) {
        reporter.Error(mdtk::kInternal);
        return;
    }
    std::vector<Source*> sources;
    std::vector<std::size_t> sizes;
    std::size_t total = 0;
    for (Source& source : tracks) {
        if (source.state_ == TrackState::Empty) continue;  // a refused chunk, already reported
        if (!source.RequireState(TrackState::Notes, reporter)) continue;
        if (source.events_.empty()) continue;
        sources.push_back(&source);
        sizes.push_back(source.events_.size());
        total += source.events_.size();
    }
    // One slot stays free for the End of Track.
    const std::size_t room = static_cast<std::size_t>(std::max(0, MaxEvents() - 1));
    events_.reserve(std::min(total, room) + 1);
    // The deltas are laid out one list after another in the order of sources and sizes, because
    // VisitMerged finds list boundaries only by adding up the sizes.
    std::vector<std::int32_t> deltas;
    deltas.reserve(total);
    for (const Source* source : sources) {
        for (const MidiEvent& e : source->events_) deltas.push_back(e.delta);
    }
    const bool fits = VisitMerged(
        sizes, deltas,
        [&](std::size_t k, std::size_t i) -> const MidiEvent& { return sources[k]->events_[i]; },
        room,
        [&](std::size_t k, std::size_t i, std::int32_t delta) {
            if constexpr (std::is_const_v<Source>) {
                events_.push_back(sources[k]->events_[i]);
            } else {
                // Moving is fine here because VisitMerged looks at an event before handing it over
                // and doesn't come back to it.
                events_.push_back(std::move(sources[k]->events_[i]));
            }
            events_.back().delta = delta;
        });
    if (!fits) reporter.Repair(mdtk::kTooMuchData);
    state_ = TrackState::Notes;
    // Does nothing if the merged list already closes with an End of Track. It is needed when the
    // list was cut at room, when the last source lacked one, or when no source had events.
    AddEndOfTrack(0, reporter);
}

void MidiTrack::Merge(std::span<const MidiTrack> tracks, Reporter& reporter) {
    MergeFrom(tracks, reporter);
}

void MidiTrack::Merge(std::vector<MidiTrack>&& tracks, Reporter& reporter) {
    MergeFrom(std::span<MidiTrack>(tracks), reporter);
    // The vector is emptied even when MergeFrom refused the merge, so the caller can't count on
    // the tracks afterwards.
    tracks.clear();
}

// Works like MergeFrom, but the inputs are index ranges in one shared list, and the times come
// from ranges.deltas rather than from the events.
void MidiTrack::Merge(TrackRanges&& ranges, Reporter& reporter) {
    if (ranges.tracks.empty()) {
        reporter.Error(mdtk::kNoTracks);
        return;
    }
    if (!events_.empty()) {
        reporter.Error(mdtk::kInternal);
        return;
    }
    std::vector<MidiEvent>& events = ranges.events;
    // The tracks that take part, each a run of events (with a master volume of
    // its own in front, kept at the end of the list until it finds its place).
    struct Run {
        std::size_t begin;
        std::size_t lead;  // index of the leading event, or npos
    };
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<Run> runs;
    std::vector<std::size_t> sizes;
    std::vector<std::int32_t> deltas;
    deltas.reserve(ranges.deltas.size() + ranges.tracks.size());
    for (const TrackRanges::Range& range : ranges.tracks) {
        if (range.state == TrackState::Empty) continue;
        if (range.state != TrackState::Notes) {
            reporter.Error(mdtk::kInternal);
            continue;
        }
        if (range.Count() == 0) continue;
        std::size_t lead = kNone;
        if (range.leadingMasterVolume) {
            // Stored as an index and not a pointer, since later push_backs may reallocate the
            // list. Appending at the end also leaves the begin and end of the ranges valid.
            lead = events.size();
            events.push_back(MasterVolumeEvent(kFullMasterVolume));
        }
        runs.push_back({range.begin, lead});
        sizes.push_back(static_cast<std::size_t>(range.Count()));
        // Keeps deltas in step with sizes, as Count() includes the leading event. Without this
        // entry all following lists would be read one position off.
        if (range.leadingMasterVolume) deltas.push_back(0);
        deltas.insert(deltas.end(),
                      ranges.deltas.begin() + static_cast<std::ptrdiff_t>(range.begin),
                      ranges.deltas.begin() + static_cast<std::ptrdiff_t>(range.end));
    }
    // Maps position i of run k to the shared list. For a run beginning at 100 with its lead at
    // 500, positions 0, 1, 2 give 500, 100, 101.
    auto indexOf = [&](std::size_t k, std::size_t i) {
        const Run& run = runs[k];
        if (run.lead == kNone) return run.begin + i;
        return i == 0 ? run.lead : run.begin + i - 1;
    };
    // The events go to a list of their own in merged order: each track is read
    // front to back, and the new list is written so.
    std::size_t total = 0;
    for (const std::size_t size : sizes) total += size;
    const std::size_t room = static_cast<std::size_t>(std::max(0, MaxEvents() - 1));
    std::vector<MidiEvent> merged;
    merged.reserve(std::min(total, room) + 1);
    const bool fits = VisitMerged(
        sizes, deltas,
        [&](std::size_t k, std::size_t i) -> const MidiEvent& { return events[indexOf(k, i)]; },
        room,
        [&](std::size_t k, std::size_t i, std::int32_t delta) {
            merged.push_back(std::move(events[indexOf(k, i)]));
            merged.back().delta = delta;
        });
    if (!fits) reporter.Repair(mdtk::kTooMuchData);
    events_ = std::move(merged);
    // The events were moved away, so the ranges that pointed at them are dropped. Only the
    // accepted path gets here; a refused merge leaves ranges untouched.
    ranges.tracks.clear();
    state_ = TrackState::Notes;
    AddEndOfTrack(0, reporter);
}

// Removes each End of Track before the last position, then appends one if the list doesn't close
// with it. The time of a removed one goes to the next event: a note at 0, End of Track after 5 and
// a note after 3 leave the second note with delta 8.
void MidiTrack::NormaliseEndOfTrack(Reporter& reporter) {
    if (events_.size() > 1) {
        const std::size_t last = events_.size() - 1;
        const auto first =
            std::find_if(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(last),
                         [](const MidiEvent& e) { return IsEndOfTrack(e); });
        const auto from = static_cast<std::size_t>(first - events_.begin());
        if (from < last) {
            // The predicate sees only the event and not its position, so i counts along. It must
            // start at the same index as the removal, or the wrong event would pass as the last.
            std::size_t i = from;  // RemoveWhere visits every event from there once, in order
            RemoveWhere(
                events_,
                [&](const MidiEvent& e) {
                    const bool isLast = i++ == last;
                    return IsEndOfTrack(e) && !isLast;
                },
                from);
        }
    }
    if (events_.empty() || !IsEndOfTrack(events_.back())) Append(EndOfTrackEvent(0), reporter);
}

// When an End of Track is already last, the delta argument is ignored. On a full list Append
// reports and nothing is added.
void MidiTrack::AddEndOfTrack(std::int32_t delta, Reporter& reporter) {
    if (!events_.empty() && IsEndOfTrack(events_.back())) return;
    Append(EndOfTrackEvent(delta), reporter);
}

void MidiTrack::AddTempo(std::int32_t us, Reporter& reporter) {
    if (us == 0) {
        reporter.Repair(mdtk::kBadTempoData);
        us = kDefaultTempo;
    }
    Append(TempoEvent(us), reporter);
}

void MidiTrack::AddProgramChange(std::int32_t channel, std::int32_t program, Reporter& reporter) {
    MidiEvent e(0);
    e.kind = EventKind::ProgramChange;
    e.value = program;
    e.channel = channel;
    Append(std::move(e), reporter);
}

// Takes no Reporter, which is why it checks the limit itself instead of going through Append.
void MidiTrack::AddNote(std::int32_t channel, std::int32_t delta, std::int32_t note,
                        std::int32_t velocity, std::int32_t duration) {
    if (Count() >= MaxEvents()) return;
    MidiEvent e(delta);
    e.kind = EventKind::Note;
    e.channel = channel;
    e.note = note;
    e.velocity = velocity;
    e.duration = duration;
    const std::uint8_t marker = 0x10;
    e.SetData(&marker, 1);
    events_.push_back(std::move(e));
}

void MidiTrack::AddMasterVolume(std::int32_t volume, std::int32_t index, Reporter& reporter) {
    // Only reports; the event is still inserted with the volume given.
    if (volume >= 128) reporter.Error(mdtk::kInternal);
    InsertAt(index, MasterVolumeEvent(volume), InsertMode::Before, reporter);
}

bool MidiTrack::RemoveFirstSysEx(std::int32_t sysExClass) {
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (events_[i].kind == EventKind::SysEx && events_[i].type == sysExClass) {
            // RemoveAt shifts the following events down, so the loop must not go on with i; the
            // return ends it here.
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

std::int32_t FirstChannelOf(std::span<const MidiEvent> events) {
    for (const MidiEvent& e : events) {
        // A SysEx can carry a channel too, as IsDrumChannel shows, but it doesn't count as the
        // track playing on that channel.
        if (!IsSysEx(e) && e.channel != kNoChannel) return e.channel;
    }
    return kNoChannel;
}

std::int32_t MidiTrack::FirstChannel() const { return FirstChannelOf(events_); }

bool MidiTrack::IsDrumChannel(std::int32_t channel) const {
    for (const MidiEvent& e : events_) {
        if (e.kind == EventKind::SysEx && e.type == sysex::kRhythmPart && e.channel == channel) {
            // The first match settles the answer, even against the default: a zero in byte 9, or
            // data too short to have that byte, makes channel 9 a melodic one. The size check
            // keeps the read within the data.
            return e.DataCapacity() > 9 && e.Data()[9] != 0;
        }
    }
    return channel == 9;
}

std::optional<std::int32_t> MidiTrack::TimeSignature() const {
    for (const MidiEvent& e : events_) {
        // The value packs both numbers, so 3/4 gives 3 * 256 + 4 = 772. Later time signatures are
        // not looked at.
        if (e.kind == EventKind::Meta && e.type == meta::kTimeSignature) return e.value;
    }
    return std::nullopt;
}

std::int32_t MasterVolumeOf(std::span<const MidiEvent> events, Reporter& reporter) {
    std::int32_t volume = -1;
    bool found = false;
    for (const MidiEvent& e : events) {
        if (e.kind == EventKind::SysEx && e.type == sysex::kMasterVolume) {
            // The scan goes on after a repeat, so the last value found is the one returned.
            // RepairOnce is called from the second event on.
            if (found) reporter.RepairOnce(mdtk::kSeveralMasterVolumes);
            found = true;
            volume = e.value;
        }
    }
    return volume;
}

// Returns the volume value, not a position in the list, so the result can't be used as an index
// for At or RemoveAt.
std::int32_t MidiTrack::MasterVolumeIndex(Reporter& reporter) const {
    return MasterVolumeOf(events_, reporter);
}

// Moves the events out but erases nothing from the shared list, so the positions of the other
// ranges hold and tracks can be taken in any order. Taking the same k twice would yield moved-from
// events.
MidiTrack MidiTrack::TakeRange(TrackRanges& ranges, std::size_t k) {
    const TrackRanges::Range& range = ranges.tracks[k];
    MidiTrack track(range.capacity);
    track.state_ = range.state;
    track.events_.reserve(static_cast<std::size_t>(range.Count()));
    if (range.leadingMasterVolume) track.events_.push_back(MasterVolumeEvent(kFullMasterVolume));
    std::move(ranges.events.begin() + static_cast<std::ptrdiff_t>(range.begin),
              ranges.events.begin() + static_cast<std::ptrdiff_t>(range.end),
              std::back_inserter(track.events_));
    return track;
}

// A note may ring past the last event: one at 0 lasting 480 with End of Track at 100 gives 480. In
// another state the error is reported and 0 returned.
std::int32_t MidiTrack::EndTick(Reporter& reporter) const {
    if (!RequireState(TrackState::Notes, reporter)) return 0;
    // Summed in 64 bits, so that long runs of large deltas don't overflow before Saturate narrows
    // the result.
    std::int64_t t = 0;
    std::int64_t end = 0;
    for (const MidiEvent& e : events_) {
        t += e.delta;
        end = std::max(end, t);
        if (e.kind == EventKind::Note) end = std::max(end, t + e.duration);
    }
    return Saturate(end);
}

std::int32_t MidiTrack::TotalTicks() const {
    if (state_ != TrackState::Notes) {
        std::int64_t sum = 0;
        for (const MidiEvent& e : events_) sum += e.delta;
        return Saturate(sum);
    }
    // The OnOff form ends at the last note-off or the last event that stays:
    // notes that cannot sound leave it, and their time with them when nothing follows.
    std::int64_t t = 0;
    std::int64_t end = 0;
    for (const MidiEvent& e : events_) {
        t += e.delta;
        if (e.kind == EventKind::Note) {
            // The note's delta is already in t, so its time still counts once a later event stays.
            // After an event at 0, a closing note at 100 with velocity 0 leaves the end at 0, but
            // a further event 20 ticks later makes it 120.
            if (e.duration <= 0 || e.velocity == 0) continue;
            end = std::max(end, t + e.duration);
        }
        end = std::max(end, t);
    }
    return Saturate(end);
}
}  // namespace kotoriba
