#include "report/error_codes.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/error_box.h"

namespace kotoriba {
namespace {

TEST(ErrorCodes, LinesReadTagCodeAndText) {
    struct Case {
        ErrorModule module;
        ErrorCode code;
        const char* line;
    };
    const Case kCases[] = {
        {ErrorModule::Mdtk, 0x0D000002, "MDTK0D000002 未定義のMIDIイベントが含まれていました。"},
        {ErrorModule::Mdtk, 0x0D000001,
         "MDTK0D000001 Midiのトラックデータで内部エラーが発生しました。"},
        {ErrorModule::M1dt, 0x00000000,
         "M1DT00000000 Midiのフォーマット１のデータでエラーが発生しました。"},
        {ErrorModule::Mdct, 0x07000001,
         "MDCT07000001 "
         "Midiデバイスのオープンに失敗しました。連続して発生する場合は、ＰＣを再起動してください"
         "。"},
        {ErrorModule::Mdsp, 0x09000001, "MDSP09000001 Midiの演奏機能で内部エラーが発生しました。"},
        {ErrorModule::Mdev, 0x00000000, "MDEV00000000 MidiEventでエラーが発生しました。"},
        {ErrorModule::Sgdt, 3,
         "SGDT00000003 歌詞は６文字までです。２つの音符に分割して入力してください"},
        {ErrorModule::Sgdt, 0, "SGDT00000000 楽曲情報でエラーがおきました。"},
        {ErrorModule::Cdst, 0x31000002,
         "CDST31000002 コードの構造を決める処理で未定義のエラーが発生しました。"},
        {ErrorModule::Zrac, 0xFF0101B7, "ZRACFF0101B7 変換の際に音符の長さに異常が発生しました。"},
        {ErrorModule::Gene, 0x0100000A, "GENE0100000A データが大きすぎます。"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FormatErrorLine(c.module, c.code), c.line);
    }
}

TEST(ErrorCodes, ReportGoesToTheInstalledSink) {
    ScopedErrorRecorder recorder;
    ReportError(ErrorModule::M0dt, 0x04000004);
    ASSERT_EQ(recorder.Lines().size(), 1u);
    EXPECT_EQ(recorder.Lines()[0],
              "M0DT04000004 MIDIファイルではないか、ファイルにマックバイナリがついています。");
}

TEST(ErrorCodes, GeneDetailInBracketsAndOnlyOutOfMemoryEndsTheProgram) {
    ScopedErrorRecorder recorder;
    std::vector<int> ends;
    ProgramEndAction previous = InstallProgramEnd([&](int status) { ends.push_back(status); });

    ReportGeneError(gene::kCannotOpenFile, "/no/such/file.mid");
    EXPECT_TRUE(ends.empty());
    ReportError(ErrorModule::Gene, gene::kOutOfMemory);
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
    ReportWarningOnce(ErrorModule::Mdtk, 0);
    ReportWarningOnce(ErrorModule::Mdtk, 0x0D00000B);
    ReportWarningOnce(ErrorModule::Mdtk, 0x0D00000B);
    ReportWarningOnce(ErrorModule::Mdtk, 0x0D000011);
    ReportWarningOnce(ErrorModule::Mdtk, 0x0D000009);  // shares the flag of 0x0D000011
    ReportWarningOnce(ErrorModule::Mdtk, 0x0D000017);
    ReportWarningOnce(ErrorModule::Mdtk, 0);
    ReportWarningOnce(ErrorModule::Mdtk, 0x0D00000B);
    ReportWarningOnce(ErrorModule::Mdtk, 0x0D000009);
    ReportWarningOnce(ErrorModule::Mdtk, 0x0D000042);  // no flag: generic text every time
    ReportWarningOnce(ErrorModule::Mdtk, 0x0D000042);
    ReportWarningOnce(ErrorModule::Mdtk, 0);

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
    ReportError(ErrorModule::Zrac, 0xFF0101B8);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(500));

    SetReportPause({});
    const auto unpaused = Clock::now();
    ReportError(ErrorModule::Zrac, 0xFF0101B8);
    EXPECT_LT(Clock::now() - unpaused, std::chrono::milliseconds(400));
    SetReportPause(std::chrono::milliseconds(500));
    EXPECT_EQ(recorder.Lines().size(), 2u);
}

}  // namespace
}  // namespace kotoriba
