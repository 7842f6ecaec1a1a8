#pragma once
// The song server's addresses and what the program keeps of its answers. The
// server is any static web server: "/music/music_get_list.php" is the song
// list, "/music/music_get_file.php?fn=KEY" one song image.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "online/internet.h"
#include "platform/file_access.h"
#include "report/diagnostic.h"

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

// What came back for a song image. Only Song is kept; for the others the
// user reads what happened and nothing is written.
enum class SongDownload {
    Song,      // a complete image of a song
    Failed,    // no answer: the reader's own message
    Nothing,   // an empty answer
    WebPage,   // a web page (an error page, a login page) instead of a song
    TooLarge,  // more than the reader's capacity: cut, so no song
    NotASong,  // an answer of another size or shape (SGDT code 4)
};

// Sorts an answer: cut (longer than the reader's capacity), then empty, a web
// page (marked up, or named text/html by the server), then the size and shape
// of a song image.
SongDownload CheckSongDownload(std::span<const std::uint8_t> body, bool cut,
                               std::string_view contentType);

struct FetchedSong {
    SongDownload outcome = SongDownload::Failed;
    std::vector<std::uint8_t> image;    // the song image; empty unless outcome is Song
    std::optional<Diagnostic> problem;  // what the user reads when it is not Song
};

// Downloads the song image of fileKey from server and checks it; the
// transfer ends soon after *cancelled is set (Internet::CancelWhen).
FetchedSong FetchSongImage(std::string_view server, std::string_view fileKey,
                           const HttpLimits& limits = {},
                           const std::atomic<bool>* cancelled = nullptr);

// Saves a downloaded song image into folder under its file key, with ".ksd"
// added when the key has another extension (so that it opens as a song file),
// through the atomic write path. An existing file of the same bytes is
// reused; a different one is never replaced: " (2)", " (3)", ... go before
// the extension. A failed save leaves nothing behind, so that a second try
// takes the same name. Returns the path, or nothing when the key is not a
// plain file name or the file cannot be written (failure, when given, says why).
std::optional<std::filesystem::path> SaveSongImage(const std::filesystem::path& folder,
                                                   std::string_view fileKey,
                                                   std::span<const std::uint8_t> image,
                                                   FileFailure* failure = nullptr);

}  // namespace kotoriba
