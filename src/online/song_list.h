#pragma once
// The song server's list: one song a line, five comma-separated CP932
// columns (0 unused, 1 the title, 2 unused, 3 the file key, 4 the store page
// address). A title that begins with the full-width asterisk is never shown.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/reporter.h"

namespace kotoriba {

inline constexpr int kSongListColumns = 5;
inline constexpr char kSongListSeparator = ',';
inline constexpr std::string_view kHiddenTitleMark = "\x81\x96";  // ＊

struct SongListRow {
    std::string title;    // column 1
    std::string fileKey;  // column 3
    std::string page;     // column 4
};

// The rows of a downloaded list, parsed from memory. A list that is not one
// is reported as a list file is; the rows read before the fault are kept.
std::vector<SongListRow> ParseSongList(std::span<const std::uint8_t> bytes, Reporter& reporter);

// The rows the list shows, as indices into rows in list order: those whose
// title does not begin with the hidden mark and, when searchWord (as typed, in
// UTF-8) is not empty, in whose title or file key (without its extension) it
// is found (see SearchWord).
std::vector<int> ShownRows(const std::vector<SongListRow>& rows, std::string_view searchWord);

}  // namespace kotoriba
