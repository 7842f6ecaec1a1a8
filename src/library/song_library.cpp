/*
 * Supplies the rows of the library list from a folder listing taken once, in the constructor.
 * AllSongs and Matching walk the same leading names of that listing and read each song's summary
 * from disk on every call, so a changed title appears at the next call, but a file added later
 * does not.
 */
#include "library/song_library.h"

#include <algorithm>

namespace kotoriba {
namespace {

bool Holds(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

std::filesystem::path ArchiveFolderOf(const std::filesystem::path& startFolder) {
    return startFolder / kArchiveFolderName;
}

SongLibrary::SongLibrary(const std::filesystem::path& startFolder)
    : listing_(ArchiveFolderOf(startFolder), kSongFilePattern) {}

std::filesystem::path SongLibrary::PathOf(std::string_view fileName) const {
    return listing_.Folder() / std::filesystem::path(fileName);
}

LibraryRows SongLibrary::AllSongs() const {
    LibraryRows result;
    const std::vector<std::string>& names = listing_.Names();
    const std::size_t count = std::min(names.size(), static_cast<std::size_t>(kMaxLibraryRows));
    result.rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // An unreadable file keeps its row, without a summary, so the rows stay in step with the
        // names.
        result.rows.push_back({names[i], ReadSongSummary(PathOf(names[i]))});
    }
    if (names.size() > count) result.limit = RowLimit::Reached;
    return result;
}

LibraryRows SongLibrary::Matching(std::string_view word) const {
    LibraryRows result;
    const std::vector<std::string>& names = listing_.Names();
    const std::size_t count = std::min(names.size(), static_cast<std::size_t>(kMaxLibraryRows));
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<SongSummary> summary = ReadSongSummary(PathOf(names[i]));
        // Unreadable files are left out here, unlike in AllSongs. An empty word is found in every
        // text, so it keeps each readable song.
        if (!summary || !(Holds(summary->title, word) || Holds(summary->composer, word))) continue;
        result.rows.push_back({names[i], std::move(summary)});
    }
    return result;
}

}  // namespace kotoriba
