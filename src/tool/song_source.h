#pragma once
// The song of any score the program opens: a song file as the Open command
// reads it, a MIDI file (karaoke files too) or a MusicXML score imported as
// the import dialog imports it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "song/song_data.h"

namespace kotoriba::tool {

// What the import dialog lets a user choose.
struct ImportOptions {
    std::optional<int> channel;  // the melody's MIDI channel, 0..15
    std::optional<int> part;     // the score's part, from 0
};

struct SongSource {
    std::unique_ptr<SongData> song;  // null when the file gave no song
    std::string kind;                // "song", "midi" or "musicxml"
    int partCount = 0;               // of a MusicXML score
};

// Opens path by its name: .mid, .midi, .kar are imported as MIDI files,
// .musicxml, .xml, .mxl as scores, anything else is read as a song file (a
// file that cannot be read then gives the Open command's empty song). A MIDI
// file without a melody, a score that cannot be read and a part beyond the
// score give no song; the reports say why.
SongSource OpenSongSource(const std::filesystem::path& path, const ImportOptions& options = {});

}  // namespace kotoriba::tool
