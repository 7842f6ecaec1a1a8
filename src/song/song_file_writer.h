#pragma once
// Writing songs as song files. A song is always written in the full layout
// (layout 3 with every optional block, 121880 bytes): the only one that holds
// the song information, the second chord, the song text, the chord marks and
// the carried blocks; a song with ornament marks has them after it (a block
// the layout's readers never reach). The song file reader reads it back to
// the same song.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/atomic_file_writer.h"

namespace kotoriba {

class SongData;

// The bytes of song as a song file of the full layout.
std::vector<std::uint8_t> SongFileImage(const SongData& song);

// Writes song as the song file at path, as a whole or not at all: a failure
// (a full disk, a folder that cannot be written) leaves the file that was
// there as it was. False when nothing was written; failure (when given) says why.
bool SaveSongFile(const std::filesystem::path& path, const SongData& song,
                  FileFailure* failure = nullptr);

}  // namespace kotoriba
