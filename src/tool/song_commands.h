#pragma once
// The song as song-dump prints it, for every subcommand that prints a song.

#include <QJsonObject>
#include <QString>
#include <string_view>

#include "song/song_data.h"

namespace kotoriba::tool {

// measureCount, beatsPerMeasure, formatWord, keyIndex, keyName, info, one
// cells row per cell of the song, one chords pair per beat, songText.
QJsonObject SongJson(const SongData& song);

}  // namespace kotoriba::tool
