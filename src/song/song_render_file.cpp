#include "midi/midi_format0.h"
#include "song/song_render.h"

namespace kotoriba {
namespace {

// What a zero tempo falls back to, as in the MIDI engine: 120 beats per minute.
constexpr std::int32_t kFallbackTempo = 500000;

// The song's metre in quarters, so that the player trims a lead-in only to the
// start of the first note's measure: a pickup keeps the rest of its measure.
MidiEvent TimeSignatureEvent(int beatsPerMeasure) {
    const int beats = beatsPerMeasure >= 1 && beatsPerMeasure <= 255 ? beatsPerMeasure : 4;
    MidiEvent e(0);
    e.kind = EventKind::Meta;
    e.type = meta::kTimeSignature;
    e.value = beats * 256 + 4;
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(beats), 2, 24, 8};
    e.SetData(bytes, 4);
    return e;
}

}  // namespace

bool RenderSong(const std::filesystem::path& path, int program, int channel, int tempoBpm,
                SongData& song, Reporter& reporter) {
    MidiFormat0 sequence(kFileCapacity);
    MidiTrack& track = *sequence.Track();
    track.AddTempo(TempoMicroseconds(tempoBpm, reporter).value_or(kFallbackTempo), reporter);
    track.Append(TimeSignatureEvent(song.beatsPerMeasure), reporter);
    track.AddProgramChange(channel, program, reporter);
    for (const RenderedNote& note : RenderSongNotes(song)) {
        track.AddNote(channel, note.delta, note.note, note.velocity, note.duration);
    }
    track.AddEndOfTrack(0, reporter);
    return sequence.Write(path, reporter);
}

}  // namespace kotoriba
