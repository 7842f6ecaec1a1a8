#pragma once
// The song library: the song files (extension "ksd") in the folder "Archive"
// of the start folder and in the user's own Archive, listed once, and the
// rows the library dialog shows for them: every song, or the songs a search
// word finds.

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
    std::string fileName;                // relative to its archive folder
    std::filesystem::path path;          // the song file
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
    // Lists the archive folder of startFolder and userArchive, the user's own
    // (empty for none), as one list in listing order; a missing folder lists
    // nothing, and a folder that is both is listed once.
    explicit SongLibrary(const std::filesystem::path& startFolder,
                         const std::filesystem::path& userArchive = {});

    // Every song in listing order, the first kMaxLibraryRows; Reached when there are more.
    LibraryRows AllSongs() const;
    // The songs among the first kMaxLibraryRows in whose title, composer or file
    // name (without ".ksd") word, as typed in UTF-8, is found (see SearchWord; a
    // word with a space is one word). A file that cannot be read is found by its name.
    LibraryRows Matching(std::string_view word) const;

    // The start folder's archive folder.
    const std::filesystem::path& ArchiveFolder() const { return listings_.front().Folder(); }

  private:
    struct Entry {
        std::size_t listing;  // in listings_
        std::size_t name;     // in its Names()
    };
    const std::string& NameOf(const Entry& entry) const;
    LibraryRow RowOf(const Entry& entry) const;

    std::vector<DirectoryFileList> listings_;
    std::vector<Entry> entries_;  // every listed name, in listing order
};

}  // namespace kotoriba
