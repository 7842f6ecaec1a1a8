#pragma once
// Events at absolute ticks, the form in which a sequence is put together (the
// practice and accompaniment builders, the import's weighing of score parts)
// before it becomes one track. No Qt.

#include <cstdint>
#include <vector>

#include "midi/midi_track.h"

namespace kotoriba {

struct TimedEvent {
    std::int64_t tick;
    MidiEvent event;
};

// A Notes track of events in tick order (events of one tick keep their
// order), ending at endTick or at the last event if that comes later.
MidiTrack TrackOfTimedEvents(std::vector<TimedEvent>& events, std::int64_t endTick,
                             Reporter& reporter);

}  // namespace kotoriba
