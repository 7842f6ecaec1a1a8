// The note transforms of a track: note-on/note-off pairs to notes and back,
// rescaling, one voice, snapping to a grid and the overlap repair.

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "midi/midi_track.h"
#include "midi/track_helpers.h"
#include "report/error_codes.h"

namespace kotoriba {

using namespace track;

namespace {

// Division by a divisor fixed for a whole list. For a dividend and divisor of
// 32 bits a multiplication by the divisor's rounded-up reciprocal gives the
// exact quotient (Lemire, Kaser and Kurz, "Faster remainder by direct
// computation", 2019); anything else is divided.
class ListDivider {
  public:
    explicit ListDivider(std::int64_t divisor) : divisor_(divisor) {
        if (divisor > 1 && divisor <= kMax32) {
            reciprocal_ = ~std::uint64_t{0} / static_cast<std::uint64_t>(divisor) + 1;
        }
    }
    std::int64_t operator()(std::int64_t n) const {
        if (reciprocal_ != 0 && n >= 0 && n <= kMax32) {
            const auto product =
                static_cast<unsigned __int128>(reciprocal_) * static_cast<std::uint64_t>(n);
            return static_cast<std::int64_t>(product >> 64);
        }
        return n / divisor_;
    }

  private:
    static constexpr std::int64_t kMax32 = 0xFFFFFFFF;
    std::int64_t divisor_;
    std::uint64_t reciprocal_ = 0;  // 0: divided
};

}  // namespace

NotePairing::NotePairing(std::vector<MidiEvent>& events, std::size_t from, NoteScratch& scratch)
    : events_(events), from_(from), scratch_(scratch) {
    scratch_.next.clear();
    scratch_.startTick.clear();
    scratch_.queueEnds.assign(kFixedKeys * 2, -1);
}

std::int32_t* NotePairing::OtherQueue(std::int32_t channel, std::int32_t note) {
    const std::int64_t key =
        (static_cast<std::int64_t>(channel) << 32) ^ static_cast<std::uint32_t>(note);
    return otherQueues_.try_emplace(key, std::array<std::int32_t, 2>{-1, -1}).first->second.data();
}

bool NotePairing::Finish() {
    events_.resize(from_ +
                   scratch_.next.size());  // the deltas of note-offs at the very end are lost
    if (withoutLength_ > 0) {
        RemoveWhere(
            events_,
            [](const MidiEvent& e) { return e.kind == EventKind::Note && e.duration == 0; }, from_);
    }
    return !negative_;
}

void MidiTrack::ToNotes(Reporter& reporter) {
    if (!RequireState(TrackState::OnOff, reporter)) return;
    NoteScratch scratch;
    scratch.next.reserve(events_.size());
    scratch.startTick.reserve(events_.size());
    NotePairing pairing(events_, 0, scratch);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (!pairing.Step(events_[i])) continue;
        if (kept != i) events_[kept] = std::move(events_[i]);
        ++kept;
    }
    if (!pairing.Finish()) reporter.Error(mdtk::kInternal);
    state_ = TrackState::Notes;
}

namespace {

// The events that stay in the OnOff form and their times: a note without
// length, loudness or with a negative length cannot sound, and leaves the
// list with the void events (their deltas going to the next event kept).
struct Sounding {
    std::vector<std::int64_t> ticks;  // of each event kept
    std::int32_t notes = 0;           // the notes among them
};

Sounding KeepSoundingEvents(std::vector<MidiEvent>& events) {
    Sounding sounding;
    sounding.ticks.resize(events.size());
    std::size_t kept = 0;
    std::int64_t carry = 0;
    std::int64_t t = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        MidiEvent& e = events[i];
        const bool silent = e.kind == EventKind::Note && (e.duration <= 0 || e.velocity == 0);
        if (e.kind == EventKind::Void || silent) {
            carry += e.delta;
            continue;
        }
        e.delta = Saturate(e.delta + carry);
        carry = 0;
        t += e.delta;
        sounding.ticks[kept] = t;
        sounding.notes += e.kind == EventKind::Note;
        if (kept != i) events[kept] = std::move(e);
        ++kept;
    }
    events.resize(kept);  // the deltas of events left out at the very end are lost
    sounding.ticks.resize(kept);
    return sounding;
}

constexpr std::size_t kNoEndOfTrack = static_cast<std::size_t>(-1);

// Turns the first keep notes of events (at ticks) into note-ons, each with its
// note-off after it, and the notes after them into void events. A note-off goes
// before every event already at its tick, note-offs placed before it included,
// ahead of the other events. Returns where the first End of Track lands.
std::size_t InterleaveNoteOffs(std::vector<MidiEvent>& events,
                               const std::vector<std::int64_t>& ticks, std::int64_t keep) {
    // The note-offs still to come wait in a heap (see PendingOff).
    std::vector<PendingOff> pending;
    pending.reserve(64);

    // Merged in one pass inside the list: the events move to its end first, and each
    // then comes forward behind the note-offs at or before its tick.
    const std::size_t n = events.size();
    const auto offs = static_cast<std::size_t>(keep);
    events.resize(n + offs);
    std::move_backward(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(n),
                       events.end());
    std::size_t w = 0;
    std::int64_t previous = 0;
    std::size_t endOfTrack = kNoEndOfTrack;
    auto placeOffsUpTo = [&](std::int64_t tick) {
        while (!pending.empty() && pending.front().tick <= tick) {
            std::pop_heap(pending.begin(), pending.end(), LaterOff);
            const PendingOff& off = pending.back();
            MidiEvent& e = events[w++];
            e = MidiEvent(Saturate(off.tick - previous));
            e.kind = EventKind::NoteOff;
            e.channel = off.channel;
            e.note = off.note;
            e.velocity = kNoteOffVelocity;
            previous = off.tick;
            pending.pop_back();
        }
    };
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        placeOffsUpTo(ticks[i]);
        if (endOfTrack == kNoEndOfTrack && IsEndOfTrack(events[offs + i])) endOfTrack = w;
        MidiEvent& e = events[w++];
        e = std::move(events[offs + i]);
        if (e.kind == EventKind::Note) {
            if (seen++ < keep) {
                pending.push_back({ticks[i] + e.duration, i, e.channel, e.note});
                std::push_heap(pending.begin(), pending.end(), LaterOff);
                e.kind = EventKind::NoteOn;
                e.duration = 0;
            } else {
                e.kind = EventKind::Void;
            }
        }
        e.delta = Saturate(ticks[i] - previous);
        previous = ticks[i];
    }
    placeOffsUpTo(std::numeric_limits<std::int64_t>::max());
    return endOfTrack;
}

}  // namespace

void MidiTrack::ToOnOff(Reporter& reporter) {
    if (!RequireState(TrackState::Notes, reporter)) return;
    const Sounding sounding = KeepSoundingEvents(events_);
    const std::int32_t notes = sounding.notes;

    // A list that cannot hold every note-off loses its last notes whole, so that
    // no note-on is left without its note-off.
    std::int64_t keep = notes;
    const std::int64_t total = static_cast<std::int64_t>(events_.size()) + notes;
    if (total > MaxEvents()) {
        reporter.Repair(mdtk::kTooMuchData);
        keep = std::max<std::int64_t>(0, notes - (total - MaxEvents() + 1) / 2);
    }
    std::size_t endOfTrack = InterleaveNoteOffs(events_, sounding.ticks, keep);
    if (keep < notes) {
        Compact();  // the notes that found no room
        endOfTrack = kNoEndOfTrack;
        for (std::size_t i = 0; i < events_.size() && endOfTrack == kNoEndOfTrack; ++i) {
            if (IsEndOfTrack(events_[i])) endOfTrack = i;
        }
    }

    // The End of Track moves behind the last note-off.
    if (endOfTrack != kNoEndOfTrack && endOfTrack + 1 != events_.size()) {
        const auto index = static_cast<std::int32_t>(endOfTrack);
        MidiEvent end = std::move(events_[endOfTrack]);
        RemoveAt(index);
        end.delta = 0;
        events_.push_back(std::move(end));
    }
    state_ = TrackState::OnOff;
    ReorderOffsFirst();
}

void MidiTrack::ReorderOffsFirst() {
    // Note-ons of the current same-tick group that a later note-off can still
    // swap with, nearest last.
    std::vector<std::int32_t> ons;
    for (std::int32_t j = 0; j < Count(); ++j) {
        if (events_[j].delta != 0) ons.clear();
        const EventKind kind = events_[j].kind;
        if (kind == EventKind::NoteOn) {
            ons.push_back(j);
        } else if (kind == EventKind::NoteOff && !ons.empty()) {
            const std::int32_t k = ons.back();
            ons.pop_back();
            Swap(k, j);
            ons.push_back(j);  // the note-on now stands at j
        }
    }
}

bool MidiTrack::Rescale(std::int32_t oldRes, std::int32_t newRes, bool voidEmpty,
                        Reporter& reporter) {
    if (!RequireState(TrackState::Notes, reporter)) return false;
    if (oldRes == newRes) return false;
    if (oldRes <= 0 || newRes <= 0) {
        reporter.Error(mdtk::kInternal);
        return false;
    }
    bool emptied = false;
    // newRes / oldRes in lowest terms gives the same quotients; from a resolution
    // that is a multiple of the new one (480 to 96, say) its numerator is 1 and
    // the remainder needs no division.
    const std::int64_t common = std::gcd(newRes, oldRes);
    const std::int64_t up = newRes / common;
    const std::int64_t down = oldRes / common;
    const ListDivider byDown(down);
    // With a numerator of 1 and no negative delta, an event's new time is its
    // old time divided by down (the remainder carried from delta to delta is
    // the old time's remainder), and its delta the step from the event before:
    // the divisions need not wait for one another. The carried remainder takes
    // over at the first negative delta, and for any other numerator.
    bool byTime = up == 1;
    std::int64_t oldTime = 0;  // of the events so far, while byTime
    std::int64_t newTime = 0;
    std::int64_t r = 0;
    bool voided = false;  // a void event in the list, left before or made now
    for (MidiEvent& e : events_) {
        const std::int64_t d = e.delta;
        std::int64_t scaled;
        if (byTime && d >= 0) {
            oldTime += d;
            const std::int64_t time = byDown(oldTime);
            scaled = time - newTime;
            newTime = time;
        } else {
            if (byTime) {
                r = oldTime - down * newTime;
                byTime = false;
            }
            scaled = up * (r + d) / down;
            r = r + d - (up == 1 ? down * scaled : down * scaled / up);
        }
        e.delta = Saturate(scaled);
        if (e.kind == EventKind::Note) {
            const std::int64_t duration = byDown(up * e.duration);
            if (duration == 0) {
                emptied = true;
                if (voidEmpty) {
                    e.kind = EventKind::Void;
                } else {
                    e.duration = 1;
                }
            } else {
                e.duration = Saturate(duration);
            }
        }
        voided = voided || e.kind == EventKind::Void;
    }
    // Compact would pass over the whole list again to find no void event.
    if (voided) Compact();
    return emptied;
}

void MidiTrack::MakeMonophonic(std::int32_t channel, Reporter& reporter) {
    if (!RequireState(TrackState::Notes, reporter)) return;
    auto counts = [channel](const MidiEvent& e) {
        return e.kind == EventKind::Note && (channel == kNoChannel || e.channel == channel);
    };
    // Notes starting together keep only the highest note number. The group
    // table grows as needed, so every note of a crowded tick takes part.
    std::vector<std::int32_t> group;
    auto closeGroup = [&] {
        if (group.size() >= 2) {
            std::int32_t highest = std::numeric_limits<std::int32_t>::min();
            for (std::int32_t i : group) highest = std::max(highest, events_[i].note);
            for (std::int32_t i : group) {
                if (events_[i].note != highest) events_[i].kind = EventKind::Void;
            }
        }
        group.clear();
    };
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (events_[i].delta != 0) closeGroup();
        if (counts(events_[i])) group.push_back(i);
    }
    closeGroup();
    Compact();

    // Every event (on any channel) is cut at the next counted note; one cut to
    // nothing leaves the list.
    const std::vector<std::int64_t> ticks = AbsoluteTicks(events_);
    std::int64_t nextNote = -1;
    std::vector<char> remove(events_.size(), 0);
    bool any = false;
    for (std::int32_t k = Count() - 1; k >= 0; --k) {
        MidiEvent& e = events_[k];
        if (nextNote >= 0) {
            const std::int64_t gap = nextNote - ticks[k];
            if (gap < e.duration) {
                e.duration = Saturate(gap);
                if (gap == 0) {
                    remove[k] = 1;
                    any = true;
                }
            }
        }
        if (counts(e)) nextNote = ticks[k];
    }
    if (any) {
        std::size_t i = 0;
        RemoveWhere(events_, [&](const MidiEvent&) { return remove[i++] != 0; });
    }
}

std::vector<NoteMove> MidiTrack::Quantize(std::int32_t a, std::int32_t b, std::int32_t res,
                                          std::int32_t from, std::int32_t to, Reporter& reporter) {
    if (!RequireState(TrackState::Notes, reporter)) return {};
    if (a <= 0 || b <= 0 || res < 2 || res / a == 0 || res / b == 0) {
        reporter.Error(mdtk::kInternal);
        return {};
    }
    const std::int32_t gA = res / a;
    const std::int32_t gB = res / b;
    const std::int32_t halfA = res / (2 * a);
    const std::int32_t halfB = res / (2 * b);
    if (from % gA != 0 || from % gB != 0) reporter.Error(mdtk::kGeneric);
    if (from != 0) InsertAtTime(from, MidiEvent(0), InsertMode::Before, reporter);

    std::int64_t t = 0;
    std::int64_t c = 0;
    auto snap = [&](MidiEvent& e) {
        t += e.delta;  // the unsnapped time
        if (t < from || (to != 0 && t >= to)) {
            e.delta = Saturate(e.delta + c);
            c = 0;
            return;
        }
        if (t == from) return;
        const std::int64_t d = e.delta + c;
        if (d < 0) {
            c = d;
            e.delta = 0;
            return;
        }
        e.delta = Saturate(d);
        c = 0;
        const std::int64_t rA = d % gA;
        if (rA == 0) return;
        const std::int64_t rB = d % gB;
        if (rB == 0) return;
        const bool onB = rB > rA;
        const std::int64_t g = onB ? gB : gA;
        const std::int64_t r = onB ? rB : rA;
        const std::int64_t half = onB ? halfB : halfA;
        // In the second eighth of a quarter note a tie rounds down.
        const bool secondEighth = (t / (res / 2)) % 2 == 1;
        const bool up = secondEighth ? r > half : r >= half;
        if (up) {
            e.delta = Saturate(e.delta + g - r);
            c = r - g;
        } else {
            e.delta = Saturate(e.delta - r);
            c = r;
        }
    };
    // Each note carries its number in `value` (unused by notes) through the overlap
    // repair, which drops some notes and rebuilds the list around the rest.
    std::vector<NoteMove> moves;
    std::vector<std::int32_t> values;
    moves.reserve(events_.size());
    values.reserve(events_.size());
    std::int64_t start = 0;
    std::int64_t snapped = 0;
    for (MidiEvent& e : events_) {
        start += std::max(e.delta, 0);
        snap(e);
        snapped += std::max(e.delta, 0);
        if (e.kind != EventKind::Note) continue;
        moves.push_back({start, snapped, NoteOutcome::Dropped});
        values.push_back(e.value);
        e.value = static_cast<std::int32_t>(moves.size() - 1);
    }
    RepairOverlaps(true, reporter);
    std::int64_t end = 0;
    for (MidiEvent& e : events_) {
        end += std::max(e.delta, 0);
        if (e.kind != EventKind::Note) continue;
        const auto number = static_cast<std::size_t>(e.value);
        moves[number].to = end;
        moves[number].outcome = NoteOutcome::Kept;
        e.value = values[number];
    }
    return moves;
}

bool MidiTrack::RepairOverlaps(bool insertOffs, Reporter& reporter) {
    if (!RequireState(TrackState::Notes, TrackState::OnOff, reporter)) return false;
    if (state_ == TrackState::OnOff) {
        ToNotes(reporter);
        const bool changed = RepairOverlaps(insertOffs, reporter);
        ToOnOff(reporter);
        return changed;
    }
    ToOnOff(reporter);
    std::vector<std::uint8_t> sounding(std::size_t{16} * 256, 0);
    std::unordered_map<std::int64_t, std::uint8_t> otherSounding;
    auto flag = [&](const MidiEvent& e) -> std::uint8_t& {
        if (e.channel >= 0 && e.channel < 16 && e.note >= 0 && e.note < 256) {
            return sounding[static_cast<std::size_t>(e.channel) * 256 +
                            static_cast<std::size_t>(e.note)];
        }
        return otherSounding[(static_cast<std::int64_t>(e.channel) << 32) ^
                             static_cast<std::uint32_t>(e.note)];
    };
    bool changed = false;
    bool fullReported = false;
    std::vector<std::size_t> cuts;  // note-ons that get a note-off in front of them
    std::int64_t count = Count();
    for (std::size_t i = 0; i < events_.size(); ++i) {
        MidiEvent& e = events_[i];
        const bool on = e.kind == EventKind::NoteOn && e.velocity > 0;
        const bool off =
            e.kind == EventKind::NoteOff || (e.kind == EventKind::NoteOn && e.velocity == 0);
        if (on) {
            std::uint8_t& f = flag(e);
            if (f) {
                changed = true;
                if (insertOffs && count < MaxEvents()) {
                    cuts.push_back(i);
                    ++count;
                } else {
                    if (insertOffs && !fullReported) {
                        reporter.Repair(mdtk::kTooMuchData);
                        fullReported = true;
                    }
                    e.kind = EventKind::Void;
                }
            }
            f = 1;
        } else if (off) {
            std::uint8_t& f = flag(e);
            if (!f) {
                e.kind = EventKind::Void;
                changed = true;
            }
            f = 0;
        }
    }
    if (!cuts.empty()) {
        // The sounding note ends exactly where it starts again: the note-off
        // takes the note-on's delta. Filled in place from the back.
        std::size_t i = events_.size();
        events_.resize(events_.size() + cuts.size());
        std::size_t w = events_.size();
        std::size_t c = cuts.size();
        while (c > 0) {
            --i;
            --w;
            events_[w] = std::move(events_[i]);
            if (i == cuts[c - 1]) {
                MidiEvent cut(events_[w].delta);
                cut.kind = EventKind::NoteOff;
                cut.channel = events_[w].channel;
                cut.note = events_[w].note;
                cut.velocity = kNoteOffVelocity;
                events_[w].delta = 0;
                events_[--w] = std::move(cut);
                --c;
            }
        }
    }
    Compact();
    ToNotes(reporter);
    return changed;
}

}  // namespace kotoriba
