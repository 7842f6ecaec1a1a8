#include "report/error_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_box.h"

namespace kotoriba {
namespace {

ErrorModule ModuleAt(int index) { return static_cast<ErrorModule>(index); }

// The head of every line: the tag, eight upper-case hex digits, a blank.
bool HasHead(const std::string& line, std::string_view tag, ErrorCode code) {
    char head[16];
    std::snprintf(head, sizeof head, "%08X ", static_cast<unsigned>(code));
    return line.starts_with(std::string(tag) + head);
}

TEST(ErrorCodes, EveryModuleHasATaggedTableOfItsOwnCodes) {
    std::set<std::string_view> tags;
    for (int index = 0; index < kErrorModuleCount; ++index) {
        const ErrorModule module = ModuleAt(index);
        const std::string_view tag = ErrorTag(module);
        SCOPED_TRACE(std::string(tag));
        ASSERT_EQ(tag.size(), 4u);
        EXPECT_TRUE(
            std::ranges::all_of(tag, [](char c) { return std::isupper(c) || std::isdigit(c); }));
        EXPECT_TRUE(tags.insert(tag).second) << "tag used twice";

        // A code without a text of its own shows the module's generic text.
        const std::string generic = FormatErrorLine(module, 0xFEFEFEFE);
        EXPECT_TRUE(HasHead(generic, tag, 0xFEFEFEFE));
        EXPECT_GT(generic.size(), 13u);

        const std::vector<ErrorCode> codes = ErrorCodesOf(module);
        EXPECT_EQ(std::set<ErrorCode>(codes.begin(), codes.end()).size(), codes.size())
            << "a code listed twice";
        for (ErrorCode code : codes) {
            SCOPED_TRACE(code);
            // A module's codes carry its number in their top byte.
            EXPECT_EQ(code >> 24, codes.front() >> 24);
            EXPECT_TRUE(HasHead(FormatErrorLine(module, code), tag, code));
        }
    }
    EXPECT_EQ(ErrorTag(ErrorModule::MidiTrack), "MDTK");
    EXPECT_EQ(ErrorTag(ErrorModule::SongData), "SGDT");
}

TEST(ErrorCodes, LinesReadTagCodeAndText) {
    struct Case {
        ErrorModule module;
        ErrorCode code;
        const char* line;
    };
    const Case kCases[] = {
        {ErrorModule::MidiTrack, 0x0D000002,
         "MDTK0D000002 未定義のMIDIイベントが含まれていました。"},
        {ErrorModule::SongData, 3,
         "SGDT00000003 歌詞は６文字までです。２つの音符に分割して入力してください"},
        {ErrorModule::ChordStructure, 0x31000002,
         "CDST31000002 コードの構造を決める処理で未定義のエラーが発生しました。"},  // generic
        {ErrorModule::MidiEvent, 0x00000000, "MDEV00000000 MidiEventでエラーが発生しました。"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FormatErrorLine(c.module, c.code), c.line);
        EXPECT_TRUE(IsReportOf(c.line, c.module, c.code));
        EXPECT_FALSE(IsReportOf(c.line, c.module, c.code + 1));
    }
    EXPECT_TRUE(IsReportOf("GENE01000007 text [a path]", ErrorModule::General, 0x01000007));
    EXPECT_FALSE(IsReportOf("GENE010000070 text", ErrorModule::General, 0x01000007));
}

TEST(ErrorCodes, ReportGoesToTheInstalledSink) {
    ScopedErrorRecorder recorder;
    ReportError(ErrorModule::MidiFormat0, 0x04000004);
    ASSERT_EQ(recorder.Lines().size(), 1u);
    EXPECT_EQ(recorder.Lines()[0], "M0DT04000004 MIDIファイルではないか、壊れています。");
}

// A collector keeps what its own thread reports, boxes and notices alike; a
// report of another thread meanwhile reaches the sink it replaced as it came.
TEST(ErrorCodes, ACollectorKeepsItsOwnThreadsLinesOnly) {
    ScopedErrorRecorder recorder;
    std::vector<std::string> kept;
    {
        ScopedReportCollector collector;
        ReportError(ErrorModule::MidiFormat0, 0x04000004);
        ReportNotice(ErrorModule::MidiFormat1, 0x03000016);
        std::thread([] { ReportNotice(ErrorModule::MidiTrack, 0x0D00000C); }).join();
        kept = collector.Lines();
    }
    ReportError(ErrorModule::MidiTrack, 0x0D000002);
    EXPECT_EQ(kept,
              (std::vector<std::string>{FormatErrorLine(ErrorModule::MidiFormat0, 0x04000004),
                                        FormatErrorLine(ErrorModule::MidiFormat1, 0x03000016)}));
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{FormatErrorLine(ErrorModule::MidiTrack, 0x0D00000C),
                                        FormatErrorLine(ErrorModule::MidiTrack, 0x0D000002)}));
    EXPECT_EQ(recorder.Boxes(), std::vector<std::string>{recorder.Lines()[1]});
}

TEST(ErrorCodes, GeneDetailInBracketsAndOnlyOutOfMemoryEndsTheProgram) {
    ScopedErrorRecorder recorder;
    std::vector<int> ends;
    ProgramEndAction previous = InstallProgramEnd([&](int status) { ends.push_back(status); });

    ReportGeneError(gene::kCannotOpenFile, "/no/such/file.mid");
    EXPECT_TRUE(ends.empty());
    ReportError(ErrorModule::General, gene::kOutOfMemory);
    EXPECT_EQ(ends.size(), 1u);
    InstallProgramEnd(previous);

    ASSERT_EQ(recorder.Lines().size(), 2u);
    EXPECT_EQ(
        recorder.Lines()[0],
        "GENE01000007 "
        "ファイルが開けませんでした。ファイルリストを絶対パスで記述してみてください。\n"
        "あるいは、出力フォルダや作業フォルダの設定などを確認してください。 [/no/such/file.mid]");
    EXPECT_EQ(recorder.Lines()[1], "GENE01000002 メモリが不足しています。");
}

TEST(ErrorCodes, WarningShowsOnceUntilItsModuleResets) {
    ScopedErrorRecorder recorder;
    ReportWarningOnce(ErrorModule::MidiTrack, 0);
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D00000B);
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D00000B);
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D000011);
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D000009);  // shares the flag of 0x0D000011
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D000017);
    ReportWarningOnce(ErrorModule::MidiTrack, 0);
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D00000B);
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D000009);
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D000042);  // no flag: generic text every time
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D000042);
    ReportWarningOnce(ErrorModule::MidiTrack, 0);

    const std::vector<std::string> expected = {
        "MDTK0D00000B サイズが大きすぎるイベントが含まれています。",
        "MDTK0D000011 複数のマスターボリュームが設定されています。",
        "MDTK0D000017 内部処理のエラーでノートナンバーが異常になりましたので０に修正しました。",
        "MDTK0D00000B サイズが大きすぎるイベントが含まれています。",
        "MDTK0D000009 Midiのトラックデータでエラーが発生しました。",
        "MDTK0D000042 Midiのトラックデータでエラーが発生しました。",
        "MDTK0D000042 Midiのトラックデータでエラーが発生しました。",
    };
    EXPECT_EQ(recorder.Lines(), expected);
}

TEST(ErrorCodes, ZracPausesTheReportingThreadAfterItsBox) {
    ScopedErrorRecorder recorder;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    ReportError(ErrorModule::NoteConversion, 0xFF0101B8);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(500));

    // Without the pause ten reports take less than ten pauses would; the
    // margin keeps a busy machine from failing it.
    SetReportPause({});
    const auto unpaused = Clock::now();
    for (int i = 0; i < 10; ++i) ReportError(ErrorModule::NoteConversion, 0xFF0101B8);
    EXPECT_LT(Clock::now() - unpaused, 10 * std::chrono::milliseconds(500));
    SetReportPause(std::chrono::milliseconds(500));
    EXPECT_EQ(recorder.Lines().size(), 11u);
}

}  // namespace
}  // namespace kotoriba
