/*
 * Reads a separated text list into rows with a fixed number of cells. Read and both Parse forms
 * cut the input at kMaxListFileBytes and hand it to ParseBytes, which splits fields, asks the
 * filter about each row and stores the kept ones. The first error stops the parse and sets the
 * status, but rows stored before it remain.
 */
#include "library/list_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace kotoriba {
namespace {

constexpr char kQuote = '"';
constexpr char kCr = '\r';
constexpr char kLf = '\n';

// A field that would not fit the 256-byte row buffer the format was made for
// stops the parse before the row reaches the filter.
constexpr std::size_t kMaxFieldBytes = 255;

bool IsLineEnd(char byte) { return byte == kCr || byte == kLf; }

std::string_view AsText(std::span<const std::uint8_t> data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace

// Two backslashes stand for one comma. Pairs are taken from the left, so three in a row become a
// comma and one backslash, and a single backslash stays as it is.
std::string UndoCommaEscape(std::string_view cell) {
    if (cell.find("\\\\") == std::string_view::npos) return std::string(cell);
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == '\\') {
            out += ',';
            ++i;
        } else {
            out += cell[i];
        }
    }
    return out;
}

ListFile::ListFile(int columnCount, char separator)
    : columnCount_(std::clamp(columnCount, 1, kMaxListColumns)),
      separator_(separator),
      widest_(static_cast<std::size_t>(columnCount_), 0) {}

ListFile ListFile::Read(const std::filesystem::path& path, int columnCount, char separator,
                        ListRowFilter filter, Reporter& reporter) {
    ListFile list(columnCount, separator);
    std::error_code error;
    std::ifstream in;
    // Only a plain file: opening a folder fails late, and a pipe would block.
    if (std::filesystem::is_regular_file(path, error)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        list.status_ = ListFileStatus::CannotOpen;
        reporter.Error(gnll::kCannotOpenList);
        return list;
    }
    std::string data(kMaxListFileBytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // Drops the unread tail of the buffer, which would otherwise be parsed as zero bytes.
    data.resize(static_cast<std::size_t>(in.gcount()));
    list.ParseBytes(data, filter, reporter);
    // Adds the path to the error ParseBytes has already reported; Parse has no path to give.
    if (!list.Ok()) reporter.Error(message::kText, {path.string()});
    return list;
}

ListFile ListFile::Parse(std::span<const std::uint8_t> data, int columnCount, char separator,
                         ListRowFilter filter, Reporter& reporter) {
    return Parse(AsText(data), columnCount, separator, std::move(filter), reporter);
}

ListFile ListFile::Parse(std::string_view data, int columnCount, char separator,
                         ListRowFilter filter, Reporter& reporter) {
    ListFile list(columnCount, separator);
    list.ParseBytes(data.substr(0, std::min(data.size(), kMaxListFileBytes)), filter, reporter);
    return list;
}

const std::string& ListFile::Cell(int row, int column) const {
    // Static, so the reference returned for a cell out of range stays valid after the call.
    static const std::string kEmpty;
    if (row < 0 || row >= RowCount() || column < 0 || column >= columnCount_) return kEmpty;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int ListFile::WidestCell(int column) const {
    if (column < 0 || column >= columnCount_) return 0;
    return widest_[static_cast<std::size_t>(column)];
}

void ListFile::ParseBytes(std::string_view data, const ListRowFilter& filter, Reporter& reporter) {
    const std::size_t size = data.size();
    const std::size_t columns = static_cast<std::size_t>(columnCount_);
    const auto fail = [&](ListFileStatus status, ReportCode code) {
        status_ = status;
        reporter.Error(code);
    };
    std::size_t pos = 0;
    ListRow fields(columns);
    while (pos < size) {
        // The buffer is reused for each row: without clearing, a short row would keep cells of the
        // row before it.
        for (std::string& field : fields) field.clear();
        for (std::size_t c = 0; c < columns; ++c) {
            std::string_view field;
            // Between quotes, separators and line ends are plain text. With a comma as separator,
            // "a,b",c has its closing quote at 4, so the field is a,b and pos moves to 6, the c.
            // At the end of the data pos can pass size by one, which is why later reads test it
            // first.
            if (pos < size && data[pos] == kQuote) {
                const std::size_t close = data.find(kQuote, pos + 1);
                if (close == std::string_view::npos) {
                    fail(ListFileStatus::BadData, gnll::kBadListData);
                    return;
                }
                field = data.substr(pos + 1, close - pos - 1);
                // Over the closing quote and the byte after it, normally the separator.
                pos = close + 2;
            } else {
                std::size_t end = pos;
                while (end < size && data[end] != separator_ && !IsLineEnd(data[end])) ++end;
                // An unquoted field must be ended by a separator or a line end, so a last line
                // without one fails the parse. The number reported counts the rows stored so far,
                // not the lines read.
                if (end >= size) {
                    fail(ListFileStatus::BadData, gnll::kBadListData);
                    reporter.Error(message::kListRowError, {std::to_string(rows_.size())});
                    return;
                }
                field = data.substr(pos, end - pos);
                pos = end + 1;
            }
            // Measured before the filter and before UndoCommaEscape: dropped rows count too, and
            // an escaped comma counts as two bytes.
            int& widest = widest_[c];
            widest =
                std::max(widest, static_cast<int>(std::min<std::size_t>(field.size(), 0x7FFFFFFF)));
            if (field.size() > kMaxFieldBytes) {
                fail(ListFileStatus::CellTooLong, gnll::kCellTooLong);
                return;
            }
            fields[c].assign(field);
            if (pos < size && IsLineEnd(data[pos])) break;  // a short row: the rest stay empty
        }
        // Fields beyond the column count are not skipped: they begin the next row.
        if (pos < size && data[pos] == kCr) ++pos;
        // For a last cell x before CR LF, pos is already past the CR, and this takes the LF. Left
        // in place, it would be read as an empty first field of the next row.
        if (pos < size && data[pos] == kLf) ++pos;

        // The filter sees the cells with their comma escapes still in them. Rows it drops count
        // neither towards kMaxListRows nor against kMaxListCellBytes, though kMaxFieldBytes has
        // already applied to them.
        if (filter && !filter(fields)) continue;
        for (const std::string& field : fields) {
            if (field.size() > kMaxListCellBytes) {
                fail(ListFileStatus::CellTooLong, gnll::kCellTooLong);
                return;
            }
        }
        if (rows_.size() >= static_cast<std::size_t>(kMaxListRows)) {
            fail(ListFileStatus::TooManyRows, gnll::kTooManyRows);
            return;
        }
        // Each stored row has columnCount_ cells, short rows included; Cell relies on this when it
        // checks the column against columnCount_ alone.
        ListRow& row = rows_.emplace_back(columns);
        for (std::size_t c = 0; c < columns; ++c) row[c] = UndoCommaEscape(fields[c]);
    }
}

}  // namespace kotoriba
