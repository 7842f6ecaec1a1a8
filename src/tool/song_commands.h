#pragma once
// The song as song-dump prints it, and as the subcommands that take a song
// open it.

#include <QJsonObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "song/song_data.h"
#include "tool/tool_output.h"

namespace kotoriba::tool {

// measureCount, beatsPerMeasure, formatWord, keyIndex, keyName, info, one
// cells row per cell of the song, one chords pair per beat, songText.
QJsonObject SongJson(const SongData& song);

// What the import dialog lets a user choose.
struct ImportOptions {
    std::optional<int> channel;  // the melody's MIDI channel, 0..15
    std::optional<int> part;     // the score's part, from 0
};

// The song a file holds as the Open command shows it: a song file, a MIDI
// file imported as the import dialog's import button does, or a MusicXML
// score's default part (or the channel and part of options); nothing for a
// score that is refused (reported), a part beyond the score, a MIDI file too
// large to read or without a note, or a file that holds no song. The
// findings go to reports; partCount (when given) gets a score's number of parts.
std::unique_ptr<SongData> OpenSongFile(const std::filesystem::path& path, ReportCollector& reports,
                                       const ImportOptions& options = {}, int* partCount = nullptr);

}  // namespace kotoriba::tool
