/*
 * Merges the song files of one or two archive folders into a single sorted index and builds rows
 * from it on request. The constructor fills listings_, then entries_, whose items are index pairs
 * into listings_, so the names are stored once. AllSongs and Matching walk the front of that order
 * and get each row from RowOf, which calls ReadSongSummary every time; no summary is kept between
 * calls.
 */
#include "library/song_library.h"

#include <algorithm>

#include "library/search_word.h"

namespace kotoriba {

std::filesystem::path ArchiveFolderOf(const std::filesystem::path& startFolder) {
    return startFolder / kArchiveFolderName;
}

SongLibrary::SongLibrary(const std::filesystem::path& startFolder,
                         const std::filesystem::path& userArchive) {
    listings_.emplace_back(ArchiveFolderOf(startFolder), kSongFilePattern);
    std::error_code error;
    // ArchiveFolder() needs the first listing in place. When the comparison fails, as for a
    // missing folder, equivalent gives false instead of throwing, and userArchive is still listed.
    if (!userArchive.empty() && !std::filesystem::equivalent(userArchive, ArchiveFolder(), error)) {
        listings_.emplace_back(userArchive, kSongFilePattern);
    }
    for (std::size_t listing = 0; listing < listings_.size(); ++listing) {
        for (std::size_t name = 0; name < listings_[listing].Names().size(); ++name) {
            entries_.push_back({listing, name});
        }
    }
    // Each listing is in order already; the merge keeps the start folder's
    // song first where two names are equal.
    std::stable_sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
        return ListingOrderLess(NameOf(a), NameOf(b));
    });
}

const std::string& SongLibrary::NameOf(const Entry& entry) const {
    return listings_[entry.listing].Names()[entry.name];
}

LibraryRow SongLibrary::RowOf(const Entry& entry) const {
    const std::string& name = NameOf(entry);
    std::filesystem::path path = listings_[entry.listing].Folder() / std::filesystem::path(name);
    std::optional<SongSummary> summary = ReadSongSummary(path);
    return {name, std::move(path), std::move(summary)};
}

LibraryRows SongLibrary::AllSongs() const {
    LibraryRows result;
    const std::size_t count = std::min(entries_.size(), static_cast<std::size_t>(kMaxLibraryRows));
    result.rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.rows.push_back(RowOf(entries_[i]));
    // Exactly 2000 entries leave NotReached; 2001 give 2000 rows and Reached.
    if (entries_.size() > count) result.limit = RowLimit::Reached;
    return result;
}

LibraryRows SongLibrary::Matching(std::string_view word) const {
    const SearchWord search(word);
    LibraryRows result;
    // The cap counts songs examined, not songs found: a match at entry 2001 is not returned.
    const std::size_t count = std::min(entries_.size(), static_cast<std::size_t>(kMaxLibraryRows));
    for (std::size_t i = 0; i < count; ++i) {
        LibraryRow row = RowOf(entries_[i]);
        // Refers into row, so it must not be used once row is moved below.
        const std::optional<SongSummary>& summary = row.summary;
        const bool found = (summary && (search.FoundInCp932(summary->title) ||
                                        search.FoundInCp932(summary->composer))) ||
                           search.FoundInUtf8(WithoutExtension(row.fileName));
        if (found) result.rows.push_back(std::move(row));
    }
    return result;
}

}  // namespace kotoriba
