/*
 * Turns the downloaded list into rows, then picks those to show by index, so that the rows
 * themselves are neither copied nor reordered.
 */
#include "online/song_list.h"

#include "library/list_file.h"
#include "library/search_word.h"

namespace kotoriba {

std::vector<SongListRow> ParseSongList(std::span<const std::uint8_t> bytes, Reporter& reporter) {
    ListFile list = ListFile::Parse(bytes, kSongListColumns, kSongListSeparator, {}, reporter);
    std::vector<SongListRow> rows;
    rows.reserve(list.RowCount());
    for (ListRow& row : list.TakeRows()) {
        // The fields are moved out of the parsed row, which is discarded afterwards.
        rows.push_back({std::move(row[1]), std::move(row[3]), std::move(row[4])});
    }
    return rows;
}

std::vector<int> ShownRows(const std::vector<SongListRow>& rows, std::string_view searchWord) {
    const SearchWord search(searchWord);
    std::vector<int> shown;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const SongListRow& row = rows[r];
        if (row.title.starts_with(kHiddenTitleMark)) continue;
        // The extension is left out of the search, since a word such as "ksd" would otherwise
        // match any key ending in it.
        const bool found = search.Empty() || search.FoundInCp932(row.title) ||
                           search.FoundInCp932(WithoutExtension(row.fileKey));
        if (found) shown.push_back(static_cast<int>(r));
    }
    return shown;
}

}  // namespace kotoriba
