#pragma once
// Turns the melody channel of a MIDI file into the score of a song: the notes
// are snapped to sixteenths and sixteenth triplets, made one voice, listed as
// (length, note) pairs at 96 ticks per quarter and written into the eighth-note
// cells, with lyric syllables, tidy rests and an octave shift into the
// instruments' register.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/channel_analysis.h"
#include "import/melody_line.h"
#include "import/metre.h"
#include "midi/midi_track.h"
#include "report/translatable_text.h"

namespace kotoriba {

class SongData;
class KaraokeMidiFile;

// Ticks per quarter note of the note list and of the score.
inline constexpr std::int32_t kImportResolution = 96;
// Longest list entry: a whole 4/4 measure. A value lasting longer keeps only this much.
inline constexpr std::int32_t kMaxEntryTicks = 384;
inline constexpr std::size_t kMaxNoteListEntries = 16384;

struct NoteListEntry {
    std::int32_t length;  // ticks at 96 per quarter
    std::int32_t note;    // 0 = rest

    bool operator==(const NoteListEntry&) const = default;
};
using NoteList = std::vector<NoteListEntry>;

// The (length, note) list of a monophonic Notes track at res ticks per quarter.
// Silence between notes becomes rest entries.
NoteList BuildNoteList(const MidiTrack& track, std::int32_t res, Reporter& reporter);

// Writes a note list into the cells of a song that has been Reset; returns false
// when the song's last cell was reached (message::kMeasureLimit has then been reported).
bool WriteCells(const NoteList& list, SongData& song, Reporter& reporter);

// Marks the notes that start at starts (ticks at 96 per quarter, on the
// places the cells hold) as carrying an ornament.
void MarkOrnaments(std::span<const std::int64_t> starts, SongData& song);

// Moves a song by an octave into the flutes' register: a melody that lies low
// (below note 48, nothing above 71) is raised, one that lies high (above 83,
// nothing below 60) lowered.
void ShiftIntoRegister(SongData& song);

// A syllable as a cell keeps it: without the spaces around it (a karaoke
// file's word marks), whole as far as the cell's 7 bytes allow, never cut
// inside a character.
std::string SyllableForCell(std::string_view syllable);

// What the import says to the player of what it left out or wrote otherwise
// than the file plays it, with the counts (UTF-8); empty when nothing was.
std::string SimplificationNotice(const MelodySimplification& simplified,
                                 const TextWords& words = {});

// Called with the melody channel chosen by the analysis; may change it.
using ChannelOverride = std::function<void(int& channel, const KaraokeMidiFile& file)>;

// The tempo range a song plays at (the tempo spin's range), and the tempo of a
// file without tempo events.
inline constexpr int kImportTempoMin = 30;
inline constexpr int kImportTempoMax = 340;
inline constexpr int kImportDefaultTempo = 120;

struct FileTempo {
    int bpm = kImportDefaultTempo;  // rounded and clamped to the tempo range
    bool found = false;             // false: the file has no tempo event
};

// The tempo in effect at the first note of channel (the last tempo event at or
// before it); when no tempo event comes that early, the file's first one.
FileTempo FindFileTempo(const MidiTrack& track, int channel);

// What the user chose over what the import finds; unset fields keep the finding.
struct ImportChoices {
    std::optional<int> beats;             // beats per measure, 1..8
    std::optional<int> tempo;             // beats per minute
    std::optional<int> keyIndex;          // KeyTable index
    std::optional<int> upbeatSixteenths;  // sixteenths before the first bar line
};

struct MelodyImport {
    int melodyChannel = 0;
    std::string keyName;             // the key the song was written in
    std::string foundKey;            // the key the analysis found
    std::int64_t units = 0;          // half-note units the chord and key pass counted
    int measures = 0;                // measures of the song
    int beats = kFallbackBeats;      // beats per measure of the song
    std::int32_t timeSignature = 0;  // the file's metre, numerator * 256 + denominator; 0 none
    Metre metre;                     // what the import made of it
    bool metreChanges = false;       // the file's time signature changes later
    FileTempo fileTempo;
    int tempo = kImportDefaultTempo;  // the song's tempo
    MelodySimplification simplified;  // graces, ornaments and notes re-timed
};

// Fills song (Reset first) from file, already rescaled to 96 ticks per quarter.
MelodyImport ImportMelody(KaraokeMidiFile& file, const ChannelAnalysis& analysis, SongData& song,
                          Reporter& reporter, const ChannelOverride& channelOverride = {},
                          const ImportChoices& choices = {});

}  // namespace kotoriba
