/*
 * Turns absolute ticks into the deltas a track stores, sorting the caller's list in place and
 * moving events out of it, so the list is not reusable afterwards.
 */
#include "midi/timed_events.h"

#include <algorithm>
#include <utility>

namespace kotoriba {

MidiTrack TrackOfTimedEvents(std::vector<TimedEvent>& events, std::int64_t endTick,
                             Reporter& reporter) {
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
    MidiTrack track(kFileCapacity);
    track.SetState(TrackState::Notes);
    std::int64_t last = 0;
    for (TimedEvent& e : events) {
        // Ticks 0, 480, 480 give deltas 0, 480, 0.
        e.event.delta = static_cast<std::int32_t>(e.tick - last);
        last = e.tick;
        if (track.Append(std::move(e.event), reporter) < 0) break;
    }
    // With endTick 960 and last 1000 the clamp gives 0, not -40.
    track.AddEndOfTrack(static_cast<std::int32_t>(std::max<std::int64_t>(endTick - last, 0)),
                        reporter);
    return track;
}

}  // namespace kotoriba
