#pragma once
// Events and tracks for the track tests in a few words, and the rows that show
// a list in test output.

#include <cstdint>
#include <ostream>
#include <span>
#include <tuple>
#include <vector>

#include "midi/midi_track.h"

namespace kotoriba::testing {

MidiEvent Ev(EventKind kind, std::int32_t delta, std::int32_t channel = 0, std::int32_t note = 60,
             std::int32_t velocity = 100, std::int32_t duration = 0);
MidiEvent On(std::int32_t delta, std::int32_t note, std::int32_t channel = 0);
MidiEvent Off(std::int32_t delta, std::int32_t note, std::int32_t channel = 0);
MidiEvent Note(std::int32_t delta, std::int32_t note, std::int32_t duration,
               std::int32_t channel = 0);
MidiEvent Eot(std::int32_t delta);
// Controller 7 (volume) on channel 0.
MidiEvent Control(std::int32_t delta, std::int32_t value);

// A track of capacity holding events, in state.
MidiTrack Track(TrackState state, std::vector<MidiEvent> events,
                std::int32_t capacity = kFileCapacity);

// One line per event: absolute tick, kind, channel, note, duration.
struct Row {
    std::int64_t tick;
    std::int32_t kind;
    std::int32_t channel;
    std::int32_t note;
    std::int32_t duration;
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Row& r);

std::vector<Row> Rows(std::span<const MidiEvent> events);

// Every field of an event, its whole data buffer included.
using EventFields =
    std::tuple<int, int, int, int, int, int, int, int, int, std::vector<std::uint8_t>>;
std::vector<EventFields> FieldsOf(std::span<const MidiEvent> events);
// Absolute ticks of the kind-16 notes.
std::vector<std::int64_t> NoteStarts(const MidiTrack& track);

}  // namespace kotoriba::testing
