#pragma once
// A list file: comma-separated text of a fixed number of columns, CP932 bytes,
// rows ended by CR LF. A field in double quotes may hold separators and line
// breaks; two backslashes in a field stand for a comma. Errors are reported
// with the GNLL codes; the rows read before an error stay usable.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/reporter.h"

namespace kotoriba {

inline constexpr int kMaxListColumns = 130;
inline constexpr int kMaxListRows = 39999;
inline constexpr std::size_t kMaxListFileBytes = 1400000;  // a longer file is cut here
inline constexpr std::size_t kMaxListCellBytes = 254;

enum class ListFileStatus {
    Ok,
    CannotOpen,   // GNLL 0x1E000001
    BadData,      // GNLL 0x1E000002: a quote or the last line left open
    TooManyRows,  // GNLL 0x1E000003: more than kMaxListRows rows to store
    CellTooLong,  // GNLL 0x1E000006: a field of more than kMaxListCellBytes bytes
};

// One row: exactly the column count of cells, CP932 bytes.
using ListRow = std::vector<std::string>;
// Decides whether a parsed row is stored; it sees the fields before the comma escape is undone.
using ListRowFilter = std::function<bool(const ListRow& fields)>;

class ListFile {
  public:
    // Reads at most kMaxListFileBytes of path and parses them; after a parse error the
    // path is shown as a second message.
    static ListFile Read(const std::filesystem::path& path, int columnCount, char separator,
                         ListRowFilter filter, Reporter& reporter);
    // Parses data as the contents of a list file (cut at kMaxListFileBytes).
    static ListFile Parse(std::span<const std::uint8_t> data, int columnCount, char separator,
                          ListRowFilter filter, Reporter& reporter);
    static ListFile Parse(std::string_view data, int columnCount, char separator,
                          ListRowFilter filter, Reporter& reporter);

    ListFileStatus Status() const { return status_; }
    bool Ok() const { return status_ == ListFileStatus::Ok; }
    // Columns of every row (1 to kMaxListColumns; other values are clamped).
    int ColumnCount() const { return columnCount_; }
    char Separator() const { return separator_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The stored rows, comma escape undone.
    const std::vector<ListRow>& Rows() const { return rows_; }
    std::vector<ListRow> TakeRows() { return std::move(rows_); }
    // The cell at (row, column); an empty text outside the table.
    const std::string& Cell(int row, int column) const;
    // The longest field met in column, in bytes, rows skipped by the filter included.
    int WidestCell(int column) const;

  private:
    ListFile(int columnCount, char separator);
    void ParseBytes(std::string_view data, const ListRowFilter& filter, Reporter& reporter);

    int columnCount_;
    char separator_;
    ListFileStatus status_ = ListFileStatus::Ok;
    std::vector<ListRow> rows_;
    std::vector<int> widest_;
};

// Undoes the comma escape: every pair of backslash bytes becomes one comma.
std::string UndoCommaEscape(std::string_view cell);

}  // namespace kotoriba
