#pragma once
// The song as song-dump prints it, and as the subcommands that take a song
// open it.

#include <QJsonObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <string_view>

#include "song/song_data.h"
#include "tool/tool_output.h"

namespace kotoriba::tool {

// measureCount, beatsPerMeasure, formatWord, keyIndex, keyName, info, one
// cells row per cell of the song, one chords pair per beat, songText.
QJsonObject SongJson(const SongData& song);

// The song a file holds as the Open command shows it: a song file, a MIDI
// file imported as the import dialog's import button does, or a MusicXML
// score's default part; nothing for a score that is refused (reported), a
// MIDI file too large to read, or a file that holds no song. The findings go
// to reports.
std::unique_ptr<SongData> OpenSongFile(const std::filesystem::path& path, ReportCollector& reports);

}  // namespace kotoriba::tool
