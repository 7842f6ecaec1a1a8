// List-file parsing from arbitrary bytes: the first byte chooses the column
// count, the second the separator and whether a row filter runs; the rest is
// the file. Every stored row is then walked, and searched for the first cell
// as a typed word (the song list's search reads every cell as CP932, the
// library's file names as UTF-8).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "library/list_file.h"
#include "library/search_word.h"
#include "report/reporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kotoriba;
    if (size < 2) return 0;
    const int columns = 1 + data[0] % kMaxListColumns;
    const char separator = (data[1] & 1) != 0 ? ',' : static_cast<char>(data[1] >> 1);
    const bool filtered = (data[1] & 0x80) != 0;
    ListRowFilter filter;
    if (filtered) {
        filter = [](const ListRow& fields) { return fields.front().size() % 2 == 0; };
    }
    DiscardingSink sink;
    Reporter reporter(sink);
    const ListFile list = ListFile::Parse(std::span(data + 2, size - 2), columns, separator,
                                          std::move(filter), reporter);
    std::size_t bytes = 0;
    const std::string first = list.RowCount() > 0 ? list.Rows().front().front() : "";
    const SearchWord word(first);
    if (!word.FoundInUtf8(first)) __builtin_trap();  // a word is found in itself
    for (const ListRow& row : list.Rows()) {
        if (row.size() != static_cast<std::size_t>(columns)) __builtin_trap();
        for (const std::string& cell : row) {
            if (cell.size() > kMaxListCellBytes) __builtin_trap();
            bytes += cell.size();
            const bool found = word.FoundInCp932(cell) && word.FoundInUtf8(cell);
            if (word.Empty() && !found) __builtin_trap();  // an empty word is in every text
        }
    }
    if (list.RowCount() > kMaxListRows || bytes > size) __builtin_trap();
    for (int c = 0; c < columns; ++c) (void)list.WidestCell(c);
    return 0;
}
