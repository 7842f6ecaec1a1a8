#pragma once
// Pieces that the track's list editing, note transforms, chunk reader and chunk
// writer share. Internal to the MIDI engine.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "midi/midi_event.h"
#include "midi/midi_track.h"
#include "report/reporter.h"

namespace kotoriba::track {

inline constexpr std::int32_t kFullMasterVolume = 127;  // the master volume a file without one gets
inline constexpr std::int32_t kDefaultTempo = 500000;   // microseconds per quarter note (120 BPM)
inline constexpr std::int32_t kNoteOffVelocity = 64;
// The largest number a variable-length quantity of four bytes holds.
inline constexpr std::int32_t kMaxVlq = 0x0FFFFFFF;

// Most events a list of a track of capacity bytes holds.
inline std::int32_t MaxEventsOf(std::int32_t capacity) {
    return capacity / 3 < 0 ? 0 : std::min(capacity / 3, kMaxEventsPerTrack);
}

inline std::int32_t Saturate(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

inline bool IsEndOfTrack(const MidiEvent& e) {
    return e.kind == EventKind::Meta && e.type == meta::kEndOfTrack;
}

inline bool IsSysEx(const MidiEvent& e) {
    return e.kind == EventKind::SysEx || e.kind == EventKind::SysExEscape;
}

inline MidiEvent EndOfTrackEvent(std::int32_t delta) {
    MidiEvent e(delta);
    e.kind = EventKind::Meta;
    e.type = meta::kEndOfTrack;
    return e;
}

// Removes every event that matches, each removed delta going to the next kept
// event; the deltas of removed events at the very end are lost. One pass.
// Events before `from` are kept without being looked at.
template <class Pred>
inline void RemoveWhere(std::vector<MidiEvent>& events, Pred pred, std::size_t from = 0) {
    // Nothing before the first removed event changes; pred sees every event once.
    while (from < events.size() && !pred(events[from])) ++from;
    if (from == events.size()) return;
    std::size_t out = from;
    std::int64_t carry = events[from].delta;
    for (std::size_t i = from + 1; i < events.size(); ++i) {
        if (pred(events[i])) {
            carry += events[i].delta;
            continue;
        }
        events[i].delta = Saturate(events[i].delta + carry);
        carry = 0;
        if (out != i) events[out] = std::move(events[i]);
        ++out;
    }
    events.resize(out);
}

// A channel message read under status whose bytes m (from the status position on:
// under running status, the delta's last byte and the data bytes) all lie in the chunk,
// and that the reader takes as it stands: no note number or program of 128 or more to
// repair.
inline bool IsPlainChannelMessage(std::uint8_t status, const std::uint8_t* m) {
    const int high = status >> 4;
    return (high != 0x8 && high != 0x9 && high != 0xC) || m[1] <= 127;
}
// Whether the reader takes such a message as a note-off.
inline bool IsNoteOffMessage(std::uint8_t status, const std::uint8_t* m) {
    const int high = status >> 4;
    return high == 0x8 || (high == 0x9 && m[2] == 0);
}
// The fields the reader gives a plain channel message that is no note-off; e is a
// new event holding its delta. Inline: the reader and the read-back call it for
// nearly every event.
[[gnu::always_inline]] inline void ReadPlainChannelEvent(std::uint8_t status, const std::uint8_t* m,
                                                         MidiEvent& e) {
    e.channel = status & 0x0F;
    switch (status >> 4) {
        case 0x9:
            e.kind = EventKind::NoteOn;
            e.note = m[1];
            e.velocity = m[2];
            break;
        case 0xA:
            e.kind = EventKind::PolyPressure;
            e.note = m[1];
            e.value = m[2];
            break;
        case 0xB:
            e.kind = EventKind::ControlChange;
            e.type = m[1];
            e.value = m[2];
            break;
        case 0xC:
            e.kind = EventKind::ProgramChange;
            e.value = m[1];
            e.SetData(m, 2);
            return;
        case 0xD:
            e.kind = EventKind::ChannelPressure;
            e.value = m[1];
            e.SetData(m, 2);
            return;
        default:  // 0xE
            e.kind = EventKind::PitchBend;
            e.note = m[1];
            e.value = m[2];
            break;
    }
    e.SetData(m, 3);
}

// True when the bytes of one event, status byte first, read back as that one
// event wherever they stand: the reader takes exactly these bytes, without running
// status and without looking past them.
bool ReadsBackAlone(std::span<const std::uint8_t> message);
// Reads e's fields from such bytes (e holds its delta), as the chunk reader does.
void ReadMessage(std::span<const std::uint8_t> message, MidiEvent& e, ParseContext& context);

// Turns note-on/note-off pairs into notes, one event at a time, in the order of
// the list: the events kept so far are events[from, from + Kept()), each stored there
// by the caller as soon as Step keeps it.
class NotePairing {
  public:
    NotePairing(std::vector<MidiEvent>& events, std::size_t from, NoteScratch& scratch);
    // The next event of the list: a note-on becomes a note (its length filled in by its
    // note-off), a note-off ends the note it pairs with; false when e leaves the list
    // (a note-off or a void event, whose delta goes to the next kept event).
    [[gnu::always_inline]] bool Step(MidiEvent& e) {
        // Each note-off ends the oldest open note-on of its channel and note (the first
        // note-on takes the first note-off after it, and so on): a queue per key,
        // linked through `next`, pairs them.
        if (e.kind == EventKind::NoteOn && e.velocity == 0) e.kind = EventKind::NoteOff;
        if (e.kind == EventKind::NoteOff) {
            Off(e.delta, e.channel, e.note);
            return false;
        }
        t_ += e.delta;
        if (e.kind == EventKind::Void) {
            carry_ += e.delta;
            return false;
        }
        const auto index = static_cast<std::int32_t>(scratch_.next.size());
        scratch_.next.push_back(-1);
        scratch_.startTick.push_back(t_);
        if (e.kind == EventKind::NoteOn) {
            e.kind = EventKind::Note;
            e.duration = 0;
            std::int32_t* queue = QueueOf(e.channel, e.note);
            if (queue[1] >= 0) {
                scratch_.next[static_cast<std::size_t>(queue[1])] = index;
            } else {
                queue[0] = index;
            }
            queue[1] = index;
            ++withoutLength_;
        }
        if (carry_ != 0) {  // most events follow a kept one
            e.delta = Saturate(e.delta + carry_);
            carry_ = 0;
        }
        return true;
    }
    // Step of a note-off that is not stored.
    void Off(std::int32_t delta, std::int32_t channel, std::int32_t note) {
        t_ += delta;
        std::int32_t* queue = QueueOf(channel, note);
        const std::int32_t on = queue[0];
        if (on >= 0) {
            const auto at = static_cast<std::size_t>(on);
            queue[0] = scratch_.next[at];
            if (queue[0] < 0) queue[1] = -1;
            const std::int64_t d = t_ - scratch_.startTick[at];
            events_[from_ + at].duration = Saturate(d);
            negative_ = negative_ || d < 0;
            if (d != 0) --withoutLength_;
        }
        carry_ += delta;
    }
    std::size_t Kept() const { return scratch_.next.size(); }
    // Cuts the list behind the kept events and drops the notes of no length; false
    // when a note came out with a negative length.
    bool Finish();

  private:
    static constexpr std::size_t kFixedKeys = std::size_t{16} * 256;
    // Head and tail of the queue of open note-ons of a channel and note.
    std::int32_t* QueueOf(std::int32_t channel, std::int32_t note) {
        if (channel >= 0 && channel < 16 && note >= 0 && note < 256) {
            return &scratch_.queueEnds[static_cast<std::size_t>(channel * 256 + note) * 2];
        }
        return OtherQueue(channel, note);
    }
    std::int32_t* OtherQueue(std::int32_t channel, std::int32_t note);

    std::vector<MidiEvent>& events_;
    std::size_t from_;
    NoteScratch& scratch_;
    std::unordered_map<std::int64_t, std::array<std::int32_t, 2>> otherQueues_;
    std::int64_t t_ = 0;
    std::int64_t carry_ = 0;
    std::size_t withoutLength_ = 0;  // notes whose length is still or became 0
    bool negative_ = false;
};

// A note-off that ToOnOff has still to place. At one tick the note-offs come in
// the reverse order of their notes: in a heap ordered by LaterOff, the next to
// place is on top.
struct PendingOff {
    std::int64_t tick;
    std::size_t order;  // the note's position in the list
    std::int32_t channel;
    std::int32_t note;
};
// An object rather than a function, so that the heap's comparisons are inlined.
struct LaterOffOrder {
    bool operator()(const PendingOff& a, const PendingOff& b) const {
        return a.tick != b.tick ? a.tick > b.tick : a.order < b.order;
    }
};
inline constexpr LaterOffOrder LaterOff{};

// Absolute tick of every event.
inline std::vector<std::int64_t> AbsoluteTicks(const std::vector<MidiEvent>& events) {
    std::vector<std::int64_t> ticks(events.size());
    std::int64_t t = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        t += events[i].delta;
        ticks[i] = t;
    }
    return ticks;
}

}  // namespace kotoriba::track
