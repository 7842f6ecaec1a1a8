#pragma once
// The song library: the song files (extension "ksd") in the folder "Archive"
// of the start folder, listed once, and the rows the library dialog shows for
// them: every song, or the songs whose title or composer holds a word.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/directory_file_list.h"
#include "library/song_summary.h"

namespace kotoriba {

inline constexpr int kMaxLibraryRows = 2000;
inline constexpr const char* kArchiveFolderName = "Archive";
inline constexpr const char* kSongFilePattern = "*.ksd";

// The archive folder of startFolder ("C:\" gives "C:\Archive").
std::filesystem::path ArchiveFolderOf(const std::filesystem::path& startFolder);

struct LibraryRow {
    std::string fileName;                // relative to the archive folder
    std::optional<SongSummary> summary;  // nothing when the file cannot be read

    // True when the row shows its file name: no summary, or an empty title.
    bool ShowsFileName() const { return !summary || summary->title.empty(); }
};

enum class RowLimit { NotReached, Reached };

struct LibraryRows {
    std::vector<LibraryRow> rows;
    RowLimit limit = RowLimit::NotReached;
};

class SongLibrary {
  public:
    // Lists the archive folder of startFolder (a missing one lists nothing).
    explicit SongLibrary(const std::filesystem::path& startFolder);

    // Every song in listing order, the first kMaxLibraryRows; Reached when there are more.
    LibraryRows AllSongs() const;
    // The songs among the first kMaxLibraryRows whose title or composer holds word:
    // CP932 bytes, case-sensitive, byte by byte (a word with a space is one word).
    LibraryRows Matching(std::string_view word) const;

    // The path of the song file of a row's file name.
    std::filesystem::path PathOf(std::string_view fileName) const;
    const std::filesystem::path& ArchiveFolder() const { return listing_.Folder(); }
    const DirectoryFileList& Listing() const { return listing_; }

  private:
    DirectoryFileList listing_;
};

}  // namespace kotoriba
