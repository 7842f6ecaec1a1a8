#pragma once
// Builders for the import tests: Notes tracks made of timed events in a few
// lines, and the GS SysEx that turns a part into a rhythm part.

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "midi/midi_track.h"
#include "song/song_data.h"
#include "support/midi_writer.h"

namespace kotoriba::testing {

// The three slot values of one cell, comparable and printable in test output.
struct Slots {
    int a, b, c;
    bool operator==(const Slots&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Slots& s);

// The slots of cell (measure, cell) of song.
Slots CellAt(const SongData& song, int measure, int cell);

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

// Timed events written into a file chunk: notes as note-on/note-off pairs,
// sorted by tick (note-offs first at a tick), End of Track last.
class TimedChunk {
  public:
    TimedChunk& Note(int channel, std::int64_t tick, int note, int duration, int velocity = 100);
    TimedChunk& Program(int channel, std::int64_t tick, int program);
    TimedChunk& Control(int channel, std::int64_t tick, int controller, int value);
    TimedChunk& Lyric(std::int64_t tick, std::string_view text);
    TimedChunk& XfChord(std::int64_t tick, std::uint8_t root, std::uint8_t type);
    // Numerator and denominator power (2 for quarters).
    TimedChunk& TimeSignature(std::int64_t tick, int numerator, int denominatorPower);
    TimedChunk& Tempo(std::int64_t tick, std::uint32_t microsecondsPerQuarter);
    // Sharps (negative for flats) and 1 for a minor key.
    TimedChunk& KeySignature(std::int64_t tick, int sharps, int minor);
    // bytes: the whole message from F0 to F7 with its length byte, as GsRhythmPartSysEx gives.
    TimedChunk& SysEx(std::int64_t tick, const std::vector<std::uint8_t>& bytes);
    TimedChunk& End(std::int64_t tick);

    // Appends the events to chunk.
    void WriteInto(MidiChunk& chunk) const;

  private:
    struct Timed {
        std::int64_t tick;
        int order;  // 0 for note-offs, which come first at a tick
        Bytes bytes;
    };
    TimedChunk& Add(std::int64_t tick, int order, Bytes bytes);

    std::vector<Timed> events_;
    std::int64_t end_ = -1;
};

// GS "Use For Rhythm Part" (F0 len 41 10 42 12 40 part 15 value checksum F7).
std::vector<std::uint8_t> GsRhythmPartSysEx(std::uint8_t partAddress, std::uint8_t value = 2);

}  // namespace kotoriba::testing
