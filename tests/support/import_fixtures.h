#pragma once
// Builders for the import tests: Notes tracks made of timed events in a few
// lines, and the GS SysEx that turns a part into a rhythm part.

#include <cstdint>
#include <string_view>
#include <vector>

#include "midi/midi_track.h"

namespace kotoriba::testing {

class TrackBuilder {
  public:
    TrackBuilder& Note(int channel, std::int64_t tick, int note, int duration, int velocity = 100);
    TrackBuilder& Program(int channel, std::int64_t tick, int program);
    TrackBuilder& Control(int channel, std::int64_t tick, int controller, int value);
    // bytes: the whole message from F0 to F7, its length byte included.
    TrackBuilder& SysEx(std::int64_t tick, std::vector<std::uint8_t> bytes);
    TrackBuilder& Lyric(std::int64_t tick, std::string_view text);
    // An XF chord event: meta 127 with 43 7B 01, the root byte and the type byte.
    TrackBuilder& XfChord(std::int64_t tick, std::uint8_t root, std::uint8_t type);
    TrackBuilder& TimeSignature(std::int64_t tick, int numerator, int denominator);
    // End of Track at tick (else right after the last event).
    TrackBuilder& End(std::int64_t tick);

    // A Notes track: the events in tick order (same ticks in the order added), End of Track last.
    MidiTrack Build() const;

  private:
    struct Timed {
        std::int64_t tick;
        MidiEvent event;
    };
    TrackBuilder& Add(std::int64_t tick, MidiEvent event);

    std::vector<Timed> events_;
    std::int64_t end_ = -1;
};

// GS "Use For Rhythm Part" (F0 len 41 10 42 12 40 part 15 value checksum F7).
std::vector<std::uint8_t> GsRhythmPartSysEx(std::uint8_t partAddress, std::uint8_t value = 2);

}  // namespace kotoriba::testing
