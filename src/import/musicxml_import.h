#pragma once
// Writes one part of a MusicXML score into a song's cells as the MIDI import
// writes a melody: the notes on the grid of sixteenths and sixteenth triplets
// (a note the cells cannot show, a 32nd or a quintuplet, moves to the nearest
// slot and is counted), a (length, note) list at 96 ticks per quarter, tidy
// rests, lyric syllables (CP932) and the octave shift into the flutes'
// register. The score's metre, key, first tempo, pickup, title, composer and
// lyricist go into the song too.

#include <filesystem>
#include <optional>
#include <string>

#include "import/melody_import.h"
#include "import/musicxml_reader.h"
#include "midi/midi_format0.h"

namespace kotoriba {

class SongData;

// Beats per song measure for a score metre, and how many score measures make
// one song measure (2 for an odd number of eighths).
struct SongMetre {
    int beats = 4;
    int measuresPerSongMeasure = 1;
    bool replaced = false;  // the metre has no song form and is read as 4/4
};
SongMetre MapMetre(int beats, int beatType);

// The part the import takes unless the user chooses another, and the next
// best: the first whose name or instrument is a flute of any kind, a voice or
// a melody, else the first with lyrics, else the part a musician would take
// as the melody by the rule of the MIDI import (the line heard on top, how it
// moves, its instrument; a keyboard part is its right hand). -1 for none.
struct MusicXmlPartRanking {
    int best = -1;
    int runnerUp = -1;
};
MusicXmlPartRanking RankMusicXmlParts(const MusicXmlScore& score);
int DefaultMusicXmlPart(const MusicXmlScore& score);

// The row of a part in the dialog: its name (or instrument, or id), note count
// and range, UTF-8.
std::string PartLabel(const MusicXmlPart& part);

struct MusicXmlImport {
    int part = -1;
    int beatsPerMeasure = 4;
    int measures = 0;
    // Graces left out, ornaments marked, notes the cells could not hold where
    // they stand (written with the nearest rhythm they hold), notes past the song.
    MelodySimplification simplified;
    bool metreReplaced = false;
    std::string keyName;
};

// Reads the score at path; a file it refuses is reported with its message
// and gives nothing.
std::optional<MusicXmlScore> LoadMusicXmlScore(const std::filesystem::path& path,
                                               Reporter& reporter);

// Fills song (Reset first) from part of score; an out-of-range part is taken
// as DefaultMusicXmlPart. A metre read as 4/4 (message::kMetreReplaced) or one
// that changes on the way (message::kMetreChange) is reported.
MusicXmlImport ImportMusicXml(const MusicXmlScore& score, int part, SongData& song,
                              Reporter& reporter);

// The melody of part as a one-track sequence for the preview.
MidiFormat0 MusicXmlPreview(const MusicXmlScore& score, int part, Reporter& reporter);

}  // namespace kotoriba
