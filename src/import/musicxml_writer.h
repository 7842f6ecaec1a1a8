#pragma once
// Writes a song as a MusicXML score for notation programs: one part, named
// after the instrument of the notation, with the song's notes and rests
// (sixteenths and sixteenth triplets, ties over bar lines), ornament marks
// (as trills), lyric syllables,
// chord symbols, metre, key, tempo, title, composer and lyricist. The
// MusicXML reader reads it back to the same song. Plain (.musicxml) or
// compressed (.mxl, a zip container).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "import/musicxml_reader.h"
#include "notation/notation_tables.h"
#include "platform/atomic_file_writer.h"

namespace kotoriba {

class SongData;

// The song as the text of a partwise MusicXML 3.1 score (UTF-8).
std::string MusicXmlText(const SongData& song, Notation notation);

// An .mxl container holding xml as its score; nothing when libzip fails.
std::optional<std::vector<std::uint8_t>> MxlContainer(const std::string& xml);

// True for a path that asks for the compressed form (.mxl in any case).
bool IsMxlPath(const std::filesystem::path& path);

// Writes the song at path, compressed when the name ends in .mxl, as a whole
// or not at all. False when nothing was written; failure (when given) says why.
bool SaveMusicXmlFile(const std::filesystem::path& path, const SongData& song, Notation notation,
                      FileFailure* failure = nullptr);

}  // namespace kotoriba
