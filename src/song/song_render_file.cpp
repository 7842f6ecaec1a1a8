#include "midi/midi_format0.h"
#include "song/song_render.h"

namespace kotoriba {
namespace {

// What a zero tempo falls back to, as in the MIDI engine: 120 beats per minute.
constexpr std::int32_t kFallbackTempo = 500000;

}  // namespace

bool RenderSong(const std::filesystem::path& path, int program, int channel, int tempoBpm,
                SongData& song) {
    MidiFormat0 sequence(kFileCapacity);
    MidiTrack& track = *sequence.Track();
    track.AddTempo(TempoMicroseconds(tempoBpm).value_or(kFallbackTempo));
    track.AddProgramChange(channel, program);
    for (const RenderedNote& note : RenderSongNotes(song)) {
        track.AddNote(channel, note.delta, note.note, note.velocity, note.duration);
    }
    track.AddEndOfTrack(0);
    return sequence.Write(path);
}

}  // namespace kotoriba
