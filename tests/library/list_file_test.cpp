/*
 * Checks the reader of separated text lists, from raw bytes to rows, status and reported lines.
 * Most tests hand Parse a string with a column count, a separator and an optional row filter; one
 * goes through Read, which takes a path and adds it to the reports. Findings collects what the
 * reader reports, so a case can compare the messages as well as the rows. Across the failures the
 * rule is the same: rows completed before the error stay, and the unfinished row is dropped.
 */
#include "library/list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/findings.h"
#include "support/midi_writer.h"

namespace kotoriba {
namespace {

using Rows = std::vector<ListRow>;

constexpr const char* kBadData = "GNLL1E000002 リストファイルのデータにエラーがあります。";
constexpr const char* kTooLong = "GNLL1E000006 リスト内の文字列が長すぎます。";

TEST(ListFileTest, ParsesFieldsRowsAndErrors) {
    struct Case {
        const char* name;
        std::string data;
        int columns;
        ListFileStatus status;
        Rows rows;
        std::vector<std::string> reports;
    };
    const std::string cell254(254, 'x');
    const std::string cell255(255, 'x');
    // In the comma escape, two backslashes in the data stand for one comma and a single one left
    // over stays. The second field there holds three, so it reads as a comma followed by one
    // backslash. The number in the second line of a BadData report is the count of full rows
    // before the break: with "e,f" left open after two rows it says 2, though the text stands on
    // the third line. An open quote reports no such line.
    const Case kCases[] = {
        {"quoted separator",
         "1,\"a,b\",x,y,z\r\n",
         5,
         ListFileStatus::Ok,
         {{"1", "a,b", "x", "y", "z"}},
         {}},
        {"line breaks inside quotes",
         "\"a\r\nb\",c\r\nd,e\r\n",
         2,
         ListFileStatus::Ok,
         {{"a\r\nb", "c"}, {"d", "e"}},
         {}},
        {"the comma escape",
         "Bach\\\\Handel,\\\\\\\r\n",
         2,
         ListFileStatus::Ok,
         {{"Bach,Handel", ",\\"}},
         {}},
        {"a short row gets empty trailing cells",
         "a,b,c\r\n1,2,3,4,5\r\n",
         5,
         ListFileStatus::Ok,
         {{"a", "b", "c", "", ""}, {"1", "2", "3", "4", "5"}},
         {}},
        {"fields beyond the column count start the next row",
         "1,2,3,4\r\n",
         2,
         ListFileStatus::Ok,
         {{"1", "2"}, {"3", "4"}},
         {}},
        {"line feeds alone end full rows",
         "a,b\nc,d\n",
         2,
         ListFileStatus::Ok,
         {{"a", "b"}, {"c", "d"}},
         {}},
        {"a quoted last field needs no line break",
         "a,\"b\"",
         2,
         ListFileStatus::Ok,
         {{"a", "b"}},
         {}},
        {"an empty file", "", 3, ListFileStatus::Ok, {}, {}},
        {"a cell of 254 bytes", cell254 + "\r\n", 1, ListFileStatus::Ok, {{cell254}}, {}},
        {"a last line without a break keeps the rows before it",
         "a,b\r\nc,d\r\ne,f",
         2,
         ListFileStatus::BadData,
         {{"a", "b"}, {"c", "d"}},
         {kBadData, "2行目にエラーがあります。"}},
        {"an open quote", "a,b\r\n\"c,d\r\n", 2, ListFileStatus::BadData, {{"a", "b"}}, {kBadData}},
        {"a cell of 255 bytes",
         "a\r\n" + cell255 + "\r\nb\r\n",
         1,
         ListFileStatus::CellTooLong,
         {{"a"}},
         {kTooLong}},
        {"a field far longer than a cell",
         "a," + std::string(5000, 'y') + "\r\n",
         2,
         ListFileStatus::CellTooLong,
         {},
         {kTooLong}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new sink for each case, so the lines compared below come from this parse alone. The
        // empty filter keeps every row.
        test::Findings sink;
        const ListFile list = ListFile::Parse(c.data, c.columns, ',', {}, sink.reporter);
        EXPECT_EQ(list.Status(), c.status);
        EXPECT_EQ(list.Rows(), c.rows);
        EXPECT_EQ(sink.Lines(), c.reports);
    }
}

TEST(ListFileTest, StopsAtTheRowLimit) {
    std::string data;
    // Row i holds the text of i, so the last row kept must read kMaxListRows - 1. That shows the
    // five extra rows were cut from the end.
    for (int i = 0; i < kMaxListRows + 5; ++i) data += std::to_string(i) + "\r\n";
    test::Findings sink;
    const ListFile list = ListFile::Parse(data, 1, ',', {}, sink.reporter);
    EXPECT_EQ(list.Status(), ListFileStatus::TooManyRows);
    ASSERT_EQ(list.RowCount(), kMaxListRows);
    EXPECT_EQ(list.Cell(kMaxListRows - 1, 0), std::to_string(kMaxListRows - 1));
    EXPECT_EQ(sink.Lines(), std::vector<std::string>{"GNLL1E000003 リストの件数が多すぎます。"});
}

TEST(ListFileTest, FilterChoosesRowsAndWidestCellsCountEveryRow) {
    int seen = 0;
    // Counts its calls as well as choosing, to show that rejected rows are offered to it too.
    const ListRowFilter keepOdd = [&seen](const ListRow& fields) {
        ++seen;
        return fields[0] == "odd";
    };
    const ListFile list =
        ListFile::Parse("odd;a\r\neven;bbbbbb\r\nodd;ccc\r\n", 2, ';', keepOdd, test::Discarded());
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(list.Rows(), (Rows{{"odd", "a"}, {"odd", "ccc"}}));
    // The widest cell of column 1 is "bbbbbb" with 6 bytes, from the "even" row that the filter
    // turned away. The kept rows alone would give 3.
    EXPECT_EQ(list.WidestCell(1), 6);
    // Row 5 does not exist, as only two were kept: a cell out of range reads as empty text.
    EXPECT_EQ(list.Cell(5, 0), "");
    EXPECT_EQ(list.Separator(), ';');
    EXPECT_EQ(list.ColumnCount(), 2);
}

TEST(ListFileTest, ReadsAFileAndReportsItsPathAfterAnError) {
    testing::TempDir dir;
    const auto good = dir.Path("good.csv");
    const auto bad = dir.Path("bad.csv");
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before Read opens the file.
    std::ofstream(good, std::ios::binary) << "1,\"a,b\"\r\n2,c\r\n";
    std::ofstream(bad, std::ios::binary) << "1,a\r\n2";
    test::Findings sink;
    EXPECT_EQ(ListFile::Read(good, 2, ',', {}, sink.reporter).Rows(),
              (Rows{{"1", "a,b"}, {"2", "c"}}));
    EXPECT_TRUE(sink.Lines().empty());

    const ListFile broken = ListFile::Read(bad, 2, ',', {}, sink.reporter);
    EXPECT_EQ(broken.Rows(), (Rows{{"1", "a"}}));
    // The good file left the shared sink empty, so these three lines all come from the broken one.
    // The path follows the error lines, and the row before the break is still there.
    EXPECT_EQ(sink.Lines(),
              (std::vector<std::string>{kBadData, "1行目にエラーがあります。", bad.string()}));

    ASSERT_EQ(::mkfifo(dir.Path("pipe.csv").c_str(), 0600), 0);  // would block a reader
    // None of these can be read as a list, and each has to give CannotOpen with no rows. The pipe
    // does exist, so it must be turned down without waiting for a writer, or the test would hang.
    for (const auto& path : {dir.Path("missing.csv"), dir.Path(""), dir.Path("pipe.csv")}) {
        // Without this the reports of the earlier paths would add up and the count of one line
        // would fail on the second pass.
        sink.Clear();
        const ListFile missing = ListFile::Read(path, 2, ',', {}, sink.reporter);
        EXPECT_EQ(missing.Status(), ListFileStatus::CannotOpen);
        EXPECT_EQ(missing.RowCount(), 0);
        ASSERT_EQ(sink.Lines().size(), 1u);
        EXPECT_TRUE(sink.Lines()[0].starts_with("GNLL1E000001 リストファイルが開けません。"));
    }
}

TEST(ListFileTest, CutsDataAtTheFileSizeLimit) {
    // One full row more than fits: the cut leaves its last field open.
    const std::string row = std::string(99, 'r') + "\r\n";
    std::string data;
    while (data.size() <= kMaxListFileBytes) data += row;
    const ListFile list = ListFile::Parse(data, 1, ',', {}, test::Discarded());
    EXPECT_EQ(list.Status(), ListFileStatus::BadData);
    // A row is 101 bytes, so the rows kept are the whole ones below the limit: a limit of 1000
    // would keep 9 and leave 91 bytes of an open field. The BadData status therefore needs a limit
    // that is no multiple of 101, and one small enough that kMaxListRows is not reached first.
    EXPECT_EQ(static_cast<std::size_t>(list.RowCount()), kMaxListFileBytes / row.size());
}

}  // namespace
}  // namespace kotoriba
