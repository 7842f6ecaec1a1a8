#include "report/error_codes.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <span>
#include <thread>

#include "platform/error_box.h"

namespace kotoriba {
namespace {

struct Entry {
    ErrorCode code;
    const char* text;
};

// A warning code and the bit of the module's flag word that it sets.
struct WarningEntry {
    ErrorCode code;
    unsigned flagBit;
    const char* text;  // nullptr: the module's generic text
};

struct ModuleTable {
    const char* tag;
    const char* genericText;
    std::span<const Entry> errors;
    std::span<const WarningEntry> warnings;
};

constexpr Entry kGene[] = {
    {0x01000002, "メモリが不足しています。"},
    {0x01000004, "パフォーマンスが低下しています。一旦終了して、再起動してください。"},
    {0x01000007,
     "ファイルが開けませんでした。ファイルリストを絶対パスで記述してみてください。\n"
     "あるいは、出力フォルダや作業フォルダの設定などを確認してください。"},
    {0x01000008,
     "ファイルを書き込めませんでした。元のファイルはそのまま残っています。\n"
     "出力フォルダ、空き容量、書き込みの権限を確認してください。"},
    {0x0100000A, "データが大きすぎます。"},
    {0x0100000D, "ファイルサイズにエラーがあります。"},
    {0x01000012, "BPM変換でエラーが発生しました。"},
    {0x01000013, "テンポ変換でエラーが発生しました。"},
};

constexpr Entry kM0dt[] = {
    {0x04000001, "フォーマット0のファイルではありません。"},
    {0x04000003, "トラック数に誤りがあります。"},
    {0x04000004, "MIDIファイルではないか、壊れています。"},
    {0x04000005, "Midiのフォーマット0のデータで内部エラーが発生しました。"},
    {0x0400000A, "演奏の停止中に異常が発生しました。"},
};

constexpr Entry kM1dt[] = {
    {0x03000001, "トラック数のエラーです。"},
    {0x03000002, "フォーマット１ではありません。"},
    {0x03000003, "Midiのフォーマット１のデータで内部エラーが発生しました。"},
    {0x03000004, "MIDIファイルではないか、壊れています。"},
    {0x03000006, "マスターボリュームが複数設定されています。"},
    {0x03000016, "マスターボリュームが設定されていませんでしたので127を設定しました。"},
    {0x03000019, "データが大きすぎます。"},
};

constexpr Entry kMuev[] = {
    {0x06000001,
     "イベントのデータサイズが大きすぎます。MFiの機種依存の音色設定が含まれている場合は問題ありませ"
     "ん。"},
    {0x06000002, "イベントのデータでエラーが発生しました。"},
};

constexpr Entry kMdct[] = {
    {0x07000001, "音を出す装置を開けませんでした。"},
    {0x07000002, "Midiデバイスのクローズに失敗しました。"},
    {0x07000003, "Midiデバイスで音色を変更できませんでした。"},
    {0x07000004, "Midiデバイスでエクスクルーシブを送れませんでした。"},
    {0x07000005, "SoundFont を読み込めませんでした。音の設定で SoundFont を選んでください。"},
    {0x07000006, "音声の出力を開けませんでした。音の設定で別の出力を選んでください。"},
};

constexpr Entry kMdpl[] = {
    {0x08000002, "タイマーが使用できませんでした。"},
    {0x08000003, "設定されているテンポが遅すぎます。"},
    {0x08000004, "Midiの演奏機能で内部エラーが起きました。"},
    {0x08000005, "再生位置に誤りがあります。"},
    {0x08000006, "テンポに誤りがあります。"},
    {0x08000007, "演奏情報に誤りがあります。"},
};

constexpr Entry kMdsp[] = {
    {0x09000001, "Midiの演奏機能で内部エラーが発生しました。"},
};

constexpr Entry kMdtk[] = {
    {0x0D000001, "Midiのトラックデータで内部エラーが発生しました。"},
    {0x0D000002, "未定義のMIDIイベントが含まれていました。"},
    {0x0D000003, "チャネルに誤りがあります。"},
    {0x0D000005, "テンポに誤りがあります。"},
    {0x0D000006, "データの量が多すぎます。"},
    {0x0D000007, "MIDIファイルではないか、壊れています。"},
    {0x0D00000C, "プログラム・チェンジで不正な番号がありました。0に調整しました。"},
    {0x0D000015, "Midiのトラックデータでテンポデータの異常が検出されました。"},
    {0x0D000019, "演奏データが異常です。"},
    {0x0D00001A, "データの追加に失敗しました。"},
    {0x0D000026, "トラックに異常が発生しました。"},
    {0x0D000027, "拍子に異常が発生しました。"},
};

// 0x0D000009 and 0x0D000011 share one flag.
constexpr WarningEntry kMdtkWarnings[] = {
    {0x0D00000B, 0, "サイズが大きすぎるイベントが含まれています。"},
    {0x0D000009, 1, nullptr},
    {0x0D000011, 1, "複数のマスターボリュームが設定されています。"},
    {0x0D000017, 2, "内部処理のエラーでノートナンバーが異常になりましたので０に修正しました。"},
};

constexpr Entry kZrac[] = {
    {0xFF010031, "タイムチャート用のメモリが割り当てられません！"},
    {0xFF010134, "音符のために使用できるメモリがなくなりました！"},
    {0xFF0101B7, "変換の際に音符の長さに異常が発生しました。"},
    {0xFF0101B8, "変換の際に音符のオクターブに異常が発生しました。"},
};

constexpr Entry kGnll[] = {
    {0x1E000001,
     "リストファイルが開けません。ドラッグ＆ドロップの操作はコピーではなく、ショートカットに対して"
     "行ってください。"},
    {0x1E000002, "リストファイルのデータにエラーがあります。"},
    {0x1E000003, "リストの件数が多すぎます。"},
    {0x1E000006, "リスト内の文字列が長すぎます。"},
};

constexpr Entry kCdst[] = {
    {0x31000001, "コードの構造を決める処理に異常が発生ました。"},
};

constexpr Entry kSgdt[] = {
    {2, "この位置にその音価は設定できません。"},
    {3, "歌詞は６文字までです。２つの音符に分割して入力してください"},
    {4, "このデータは古いデータなのでこの機能では使用できません。"},
};

const ModuleTable& TableOf(ErrorModule module) {
    static const ModuleTable kTables[] = {
        {"GENE", "汎用処理でエラーが発生しました。", kGene, {}},
        {"M1DT", "Midiのフォーマット１のデータでエラーが発生しました。", kM1dt, {}},
        {"M0DT", "Midiのフォーマット0のデータでエラーが発生しました。", kM0dt, {}},
        {"MUEV", "音楽データのイベントでエラーが発生しました。", kMuev, {}},
        {"MDCT", "Midi制御でエラーが発生しました。", kMdct, {}},
        {"MDPL", "Midiの演奏機能でエラーが発生しました。", kMdpl, {}},
        {"MDSP", "Midiの演奏機能でエラーが発生しました。", kMdsp, {}},
        {"MDTK", "Midiのトラックデータでエラーが発生しました。", kMdtk, kMdtkWarnings},
        {"MDEV", "MidiEventでエラーが発生しました。", {}, {}},
        {"M1TK", "Midiのトラックデータでエラーが発生しました。", {}, {}},
        {"ZRAC", "未定義のエラーが発生しました！", kZrac, {}},
        {"GNLL", "画像保存でエラーがおきました。", kGnll, {}},
        {"XFDT", "カラオケMIDIファイルの読み込みでエラーが発生しました。", {}, {}},
        {"CDST", "コードの構造を決める処理で未定義のエラーが発生しました。", kCdst, {}},
        {"OSPC", "描画処理でエラーが発生しました。", {}, {}},
        {"SGDT", "楽曲情報でエラーがおきました。", kSgdt, {}},
    };
    static_assert(std::size(kTables) == kErrorModuleCount, "one table per module");
    return kTables[static_cast<int>(module)];
}

std::atomic<int> reportPauseMs{500};

// One word of warning flags per module.
std::array<std::atomic<unsigned>, kErrorModuleCount> warningFlags{};

const char* TextOf(const ModuleTable& table, ErrorCode code) {
    for (const Entry& entry : table.errors) {
        if (entry.code == code) return entry.text;
    }
    return table.genericText;
}

std::string TaggedLine(const char* tag, ErrorCode code, const char* text) {
    char head[16];
    std::snprintf(head, sizeof head, "%s%08X ", tag, static_cast<unsigned>(code));
    return head + std::string(text);
}

// "line [detail]", or the line alone for no detail.
std::string WithDetail(std::string line, std::string_view detail) {
    if (detail.empty()) return line;
    line += " [";
    line += detail;
    line += "]";
    return line;
}

// The report line buffer holds 2048 bytes.
constexpr std::size_t kLineCapacity = 2047;

}  // namespace

Reporter Reporter::Silent() {
    static SilentErrorSink sink;
    return Reporter(sink);
}

void Reporter::Line(std::string_view line) const { Show(std::string(line)); }

void Reporter::NoticeLine(std::string_view line) const { ShowNotice(std::string(line)); }

namespace {

// A line cut to the capacity, to the reporter's sink or else the installed one.
void Deliver(ErrorSink* sink, std::string line, void (ErrorSink::*show)(const std::string&),
             void (*installed)(std::string_view)) {
    if (line.size() > kLineCapacity) line.resize(kLineCapacity);
    if (sink != nullptr) {
        (sink->*show)(line);
    } else {
        installed(line);
    }
}

}  // namespace

void Reporter::Show(std::string line) const {
    Deliver(sink_, std::move(line), &ErrorSink::Show, ShowErrorBox);
}

// Warnings say the program repaired something and went on: notices.
void Reporter::ShowNotice(std::string line) const {
    Deliver(sink_, std::move(line), &ErrorSink::ShowNotice, ShowNoticeLine);
}

std::string_view ErrorTag(ErrorModule module) { return TableOf(module).tag; }

std::vector<ErrorCode> ErrorCodesOf(ErrorModule module) {
    const ModuleTable& table = TableOf(module);
    std::vector<ErrorCode> codes;
    for (const Entry& entry : table.errors) codes.push_back(entry.code);
    for (const WarningEntry& warning : table.warnings) codes.push_back(warning.code);
    return codes;
}

std::string FormatErrorLine(ErrorModule module, ErrorCode code) {
    const ModuleTable& table = TableOf(module);
    return TaggedLine(table.tag, code, TextOf(table, code));
}

bool IsReportOf(std::string_view line, ErrorModule module, ErrorCode code) {
    return line.starts_with(TaggedLine(TableOf(module).tag, code, ""));
}

void ReportError(ErrorModule module, ErrorCode code) { Reporter().Error(module, code); }

void ReportGeneError(ErrorCode code, std::string_view detail) {
    Reporter().GeneError(code, detail);
}

void ReportWarningOnce(ErrorModule module, ErrorCode code) { Reporter().WarningOnce(module, code); }

void ReportNotice(ErrorModule module, ErrorCode code) { Reporter().Notice(module, code); }

void Reporter::Notice(ErrorModule module, ErrorCode code) const {
    ShowNotice(FormatErrorLine(module, code));
}

void Reporter::Error(ErrorModule module, ErrorCode code) const {
    if (module == ErrorModule::General) {
        GeneError(code, {});
        return;
    }
    Show(FormatErrorLine(module, code));
    if (module == ErrorModule::NoteConversion) {
        const int pause = reportPauseMs.load();
        if (pause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

void SetReportPause(std::chrono::milliseconds pause) {
    reportPauseMs.store(static_cast<int>(pause.count()));
}

void Reporter::Error(ErrorModule module, ErrorCode code, std::string_view detail) const {
    if (module == ErrorModule::General) {
        GeneError(code, detail);
        return;
    }
    Show(WithDetail(FormatErrorLine(module, code), detail));
}

void Reporter::GeneError(ErrorCode code, std::string_view detail) const {
    Show(WithDetail(FormatErrorLine(ErrorModule::General, code), detail));
    // A file that cannot be opened ends only the operation; its caller falls back.
    if (code == gene::kOutOfMemory) {
        EndProgram(static_cast<int>(code & 0xFF));
    }
}

void Reporter::WarningOnce(ErrorModule module, ErrorCode code) const {
    std::atomic<unsigned>& flags = warningFlags[static_cast<int>(module)];
    if (code == 0) {
        flags.store(0);
        return;
    }
    const ModuleTable& table = TableOf(module);
    for (const WarningEntry& warning : table.warnings) {
        if (warning.code != code) continue;
        const unsigned bit = 1u << warning.flagBit;
        if (flags.fetch_or(bit) & bit) return;
        ShowNotice(TaggedLine(table.tag, code, warning.text ? warning.text : table.genericText));
        return;
    }
    ShowNotice(TaggedLine(table.tag, code, table.genericText));
}

}  // namespace kotoriba
