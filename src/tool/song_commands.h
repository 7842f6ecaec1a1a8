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

// The song the window shows for path: a MIDI file or a MusicXML score
// imported as the import dialog imports it, else the song file; null for a
// score that cannot be read (it has been reported) or a MIDI file too large
// to read.
std::unique_ptr<SongData> OpenSongFile(const std::filesystem::path& path,
                                       const ReportCollector& reports);

}  // namespace kotoriba::tool
