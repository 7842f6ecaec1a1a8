#pragma once
// The title and composer of a song file, read without loading the song: the
// composer is the zero-terminated text at file offset 90112, the title the one
// at 90368 (both CP932 bytes).

#include <filesystem>
#include <optional>
#include <string>

namespace kotoriba {

struct SongSummary {
    std::string title;
    std::string composer;
};

// Reads the 320 bytes at 90112 of path. A file too short to hold them (the
// layouts without song information) gives the texts of what is there, so empty
// ones; nothing when the file cannot be opened.
std::optional<SongSummary> ReadSongSummary(const std::filesystem::path& path);

}  // namespace kotoriba
