/*
 * Checks how a finding, made of a code, a severity and its arguments, becomes one line of text,
 * and how lists of findings are filtered and searched. The expected lines are written out in full,
 * so a change to the text tables shows up here.
 */
#include "report/diagnostic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kotoriba {
namespace {

TEST(Diagnostic, ArgumentsFillTheTextOrFollowItInBrackets) {
    struct Case {
        Diagnostic diagnostic;
        std::string line;
    };
    // Arguments fill the places in the text in order, so "3" and "4" give 3/4. Those without a
    // place follow in brackets, after a blank if there is text before them.
    const Case kCases[] = {
        {{gene::kCannotOpenFile, Severity::Error, {"/no/such/file.mid"}},
         "GENE01000007 "
         "ファイルが開けませんでした。ファイルリストを絶対パスで記述してみてください。\n"
         "あるいは、出力フォルダや作業フォルダの設定などを確認してください。 [/no/such/file.mid]"},
        {{gene::kOutOfMemory, Severity::Error, {}}, "GENE01000002 メモリが不足しています。"},
        {{message::kListRowError, Severity::Error, {"12"}}, "12行目にエラーがあります。"},
        {{message::kMetreChange, Severity::Error, {"3", "4"}},
         "拍子が途中で変わる楽譜です。小節線は最初の 3/4 拍子で引きました。"},
        {{message::kBeatsValue, Severity::Information, {"0"}}, "[0]"},
        // A text without a place for its argument: the argument follows.
        {{mdtk::kBadTempo, Severity::Repair, {"detail"}},
         "MDTK0D000005 テンポに誤りがあります。 [detail]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Describe(c.diagnostic), c.line);
    }
}

TEST(Diagnostic, ALineStopsAtItsBufferOf2047Bytes) {
    // The cut falls among these one-byte letters, well after the Japanese text, so no multi-byte
    // character is split.
    const std::string path(3000, 'a');
    const std::string line = Describe({gene::kCannotOpenFile, Severity::Error, {path}});
    EXPECT_EQ(line.size(), 2047u);
    EXPECT_TRUE(line.starts_with("GENE01000007 "));
}

TEST(Diagnostic, FindingsAreSortedBySeverityAndFoundByCode) {
    const Diagnostics found = {
        {mdtk::kBadProgram, Severity::Repair, {}},
        {m0dt::kNotMidi, Severity::Error, {}},
        {message::kTimeSignZero, Severity::Information, {}},
    };
    EXPECT_EQ(OfSeverity(found, Severity::Error), Diagnostics{found[1]});
    EXPECT_EQ(OfSeverity(found, Severity::Repair), Diagnostics{found[0]});
    EXPECT_TRUE(Contains(found, m0dt::kNotMidi));
    // The same constant name in two modules: the codes differ, so finding one must not report the
    // other.
    EXPECT_FALSE(Contains(found, m1dt::kNotMidi));
    // Lines keep the order of the list and are not grouped by severity.
    EXPECT_EQ(DescribeAll(found),
              (std::vector<std::string>{
                  "MDTK0D00000C プログラム・チェンジで不正な番号がありました。0に調整しました。",
                  "M0DT04000004 MIDIファイルではないか、壊れています。", "time sign 0"}));
    // Both are errors, so it is the code and not the severity that makes a finding fatal.
    EXPECT_TRUE(IsFatal({gene::kOutOfMemory, Severity::Error, {}}));
    EXPECT_FALSE(IsFatal({gene::kCannotOpenFile, Severity::Error, {}}));
}

}  // namespace
}  // namespace kotoriba
