#pragma once
// The song server's addresses and what the program keeps of its answers. The
// server is any static web server: "/music/music_get_list.php" is the song
// list, "/music/music_get_file.php?fn=KEY" one song image.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kotoriba {

inline constexpr const char* kSongListPath = "/music/music_get_list.php";
inline constexpr const char* kSongFilePath = "/music/music_get_file.php?fn=";

// base is the server's scheme and host (a trailing "/" is dropped).
std::string SongListUrl(std::string_view base);
// The file key is percent-encoded, so that a key with a space, "&" or "#"
// stays one query value.
std::string SongFileUrl(std::string_view base, std::string_view fileKey);
// A store page address as the list gives it: an absolute http(s) address
// stays as it is, a relative one is taken from the server's root; anything
// else (file:, javascript:, ...) gives an empty address, which opens nothing.
std::string StorePageUrl(std::string_view base, std::string_view page);

// Whether key can be a file name in one folder: not empty, no "/" or "\",
// no zero byte, not "." or "..".
bool IsPlainFileKey(std::string_view key);

// Saves a downloaded song image into folder under its file key, with ".ksd"
// added when the key has another extension (so that it opens as a song file).
// An existing file of the same bytes is reused; a different one is never
// replaced: " (2)", " (3)", ... go before the extension. Returns the path,
// or nothing when the key is not a plain file name or the file cannot be
// written.
std::optional<std::filesystem::path> SaveSongImage(const std::filesystem::path& folder,
                                                   std::string_view fileKey,
                                                   std::span<const std::uint8_t> image);

}  // namespace kotoriba
