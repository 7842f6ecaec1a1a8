#pragma once
// The ideal time of a tick under a track's tempo map, for the benchmarks that
// compare playback with it: computed in floating point from the track as
// written, not with the player's arithmetic.

#include <cstdint>

#include "midi/midi_track.h"

namespace kotoriba::bench {

// Microseconds of an absolute tick of track (resolution ticks per quarter note),
// 120 beats per minute until its first tempo event.
inline double IdealMicros(const MidiTrack& track, std::int32_t resolution, double tick) {
    double micros = 0;
    double from = 0;
    double usPerQuarter = 500000;
    std::int32_t at = 0;
    for (std::int32_t i = 0; i < track.Count(); ++i) {
        const MidiEvent& event = track.At(i);
        at += event.delta;
        if (at >= tick) break;
        if (event.kind == EventKind::Meta && event.type == meta::kTempo) {
            micros += (at - from) * usPerQuarter / resolution;
            from = at;
            usPerQuarter = event.value;
        }
    }
    return micros + (tick - from) * usPerQuarter / resolution;
}

}  // namespace kotoriba::bench
