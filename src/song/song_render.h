#pragma once
// Rendering a song into a one-track Standard MIDI File for playback: one
// instrument, one channel, one tempo, every note at the same velocity and
// slightly shortened so that repeated notes are heard as separate attacks.
// Rests are written as silent notes so that the timing survives.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "song/song_data.h"

namespace kotoriba {

inline constexpr std::int32_t kRenderResolution = 960;  // ticks per quarter note
inline constexpr std::int32_t kRenderVelocity = 64;
inline constexpr std::int32_t kDefaultProgram = 77;     // General MIDI shakuhachi
inline constexpr std::int32_t kTaishogotoProgram = 15;  // General MIDI dulcimer

// One written note: delta from the start of the note before it, in ticks at
// kRenderResolution. A rest has note 0 and velocity 0.
struct RenderedNote {
    std::int32_t delta;
    std::int32_t note;
    std::int32_t velocity;
    std::int32_t duration;
    bool operator==(const RenderedNote&) const = default;
};

// The notes of the song in score order. Slot values below -3 are repaired in
// place (Rest in slots 0 and 1, TwoPart in slot 2).
std::vector<RenderedNote> RenderSongNotes(SongData& song);

// Microseconds per quarter note: (60000 / tempoBpm) x 1000, so 70 gives 857000.
// A tempo below 1 reports GENE 0x01000013 and gives nothing.
std::optional<std::int32_t> TempoMicroseconds(int tempoBpm, Reporter& reporter);

// Writes the song to path as a format 0 file: tempo, program change, the notes,
// End of Track. False when the file cannot be written.
bool RenderSong(const std::filesystem::path& path, int program, int channel, int tempoBpm,
                SongData& song, Reporter& reporter);

}  // namespace kotoriba
