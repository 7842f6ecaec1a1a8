#include "report/error_codes.h"

#include <iterator>
#include <span>

namespace kotoriba {
namespace {

struct Entry {
    ReportCode code;
    const char* text;
};

// A repair said once (Reporter::RepairOnce) and the bit of the reporter's
// flag word of the module that it sets.
struct OnceEntry {
    ReportCode code;
    int flagBit;
    const char* text;  // nullptr: the module's generic text
};

struct ModuleTable {
    const char* tag;
    const char* genericText;
    std::span<const Entry> errors;
    std::span<const OnceEntry> once;
};

constexpr Entry kGene[] = {
    {gene::kOutOfMemory, "メモリが不足しています。"},
    {gene::kPlayThreadStuck, "パフォーマンスが低下しています。一旦終了して、再起動してください。"},
    {gene::kCannotOpenFile,
     "ファイルが開けませんでした。ファイルリストを絶対パスで記述してみてください。\n"
     "あるいは、出力フォルダや作業フォルダの設定などを確認してください。"},
    {gene::kCannotWriteFile,
     "ファイルを書き込めませんでした。元のファイルはそのまま残っています。\n"
     "出力フォルダ、空き容量、書き込みの権限を確認してください。"},
    {gene::kDataTooLarge, "データが大きすぎます。"},
    {gene::kBadFileSize, "ファイルサイズにエラーがあります。"},
    {gene::kBpmConversion, "BPM変換でエラーが発生しました。"},
    {gene::kTempoConversion, "テンポ変換でエラーが発生しました。"},
};

constexpr Entry kM0dt[] = {
    {m0dt::kNotFormat0, "フォーマット0のファイルではありません。"},
    {m0dt::kBadTrackCount, "トラック数に誤りがあります。"},
    {m0dt::kNotMidi, "MIDIファイルではないか、壊れています。"},
    {m0dt::kInternal, "Midiのフォーマット0のデータで内部エラーが発生しました。"},
    {m0dt::kStopTrouble, "演奏の停止中に異常が発生しました。"},
};

constexpr Entry kM1dt[] = {
    {m1dt::kBadTrackCount, "トラック数のエラーです。"},
    {m1dt::kNotFormat1, "フォーマット１ではありません。"},
    {m1dt::kInternal, "Midiのフォーマット１のデータで内部エラーが発生しました。"},
    {m1dt::kNotMidi, "MIDIファイルではないか、壊れています。"},
    {m1dt::kSeveralMasterVolumes, "マスターボリュームが複数設定されています。"},
    {m1dt::kMasterVolumeAdded,
     "マスターボリュームが設定されていませんでしたので127を設定しました。"},
    {m1dt::kTooLarge, "データが大きすぎます。"},
};

constexpr Entry kMuev[] = {
    {muev::kDataTooLarge,
     "イベントのデータサイズが大きすぎます。MFiの機種依存の音色設定が含まれている場合は問題ありませ"
     "ん。"},
    {muev::kDataError, "イベントのデータでエラーが発生しました。"},
};

constexpr Entry kMdct[] = {
    {mdct::kOpenFailed, "音を出す装置を開けませんでした。"},
    {mdct::kCloseFailed, "Midiデバイスのクローズに失敗しました。"},
    {mdct::kProgramChangeFailed, "Midiデバイスで音色を変更できませんでした。"},
    {mdct::kSysExFailed, "Midiデバイスでエクスクルーシブを送れませんでした。"},
    {mdct::kSoundFontUnusable,
     "SoundFont を読み込めませんでした。音の設定で SoundFont を選んでください。"},
    {mdct::kNoAudioOutput, "音声の出力を開けませんでした。音の設定で別の出力を選んでください。"},
};

constexpr Entry kMdpl[] = {
    {mdpl::kTimerUnavailable, "タイマーが使用できませんでした。"},
    {mdpl::kTempoTooSlow, "設定されているテンポが遅すぎます。"},
    {mdpl::kNotOnOff, "Midiの演奏機能で内部エラーが起きました。"},
    {mdpl::kBadPosition, "再生位置に誤りがあります。"},
    {mdpl::kBadTempo, "テンポに誤りがあります。"},
    {mdpl::kBadDelta, "演奏情報に誤りがあります。"},
};

constexpr Entry kMdsp[] = {
    {mdsp::kInternal, "Midiの演奏機能で内部エラーが発生しました。"},
};

constexpr Entry kMdtk[] = {
    {mdtk::kInternal, "Midiのトラックデータで内部エラーが発生しました。"},
    {mdtk::kUndefinedEvent, "未定義のMIDIイベントが含まれていました。"},
    {mdtk::kBadChannel, "チャネルに誤りがあります。"},
    {mdtk::kBadTempo, "テンポに誤りがあります。"},
    {mdtk::kTooMuchData, "データの量が多すぎます。"},
    {mdtk::kNotATrack, "MIDIファイルではないか、壊れています。"},
    {mdtk::kBadProgram, "プログラム・チェンジで不正な番号がありました。0に調整しました。"},
    {mdtk::kBadTempoData, "Midiのトラックデータでテンポデータの異常が検出されました。"},
    {mdtk::kBadPlayData, "演奏データが異常です。"},
    {mdtk::kAppendFailed, "データの追加に失敗しました。"},
    {mdtk::kNoTracks, "トラックに異常が発生しました。"},
    {mdtk::kBadTimeSignature, "拍子に異常が発生しました。"},
};

// kSharedFlag and kSeveralMasterVolumes share one flag.
constexpr OnceEntry kMdtkOnce[] = {
    {mdtk::kLargeEvent, 0, "サイズが大きすぎるイベントが含まれています。"},
    {mdtk::kSharedFlag, 1, nullptr},
    {mdtk::kSeveralMasterVolumes, 1, "複数のマスターボリュームが設定されています。"},
    {mdtk::kBadNoteNumber, 2,
     "内部処理のエラーでノートナンバーが異常になりましたので０に修正しました。"},
};

constexpr Entry kZrac[] = {
    {zrac::kNoTimeChartMemory, "タイムチャート用のメモリが割り当てられません！"},
    {zrac::kNoteListFull, "音符のために使用できるメモリがなくなりました！"},
    {zrac::kBadNoteLength, "変換の際に音符の長さに異常が発生しました。"},
    {zrac::kBadOctave, "変換の際に音符のオクターブに異常が発生しました。"},
};

constexpr Entry kGnll[] = {
    {gnll::kCannotOpenList,
     "リストファイルが開けません。ドラッグ＆ドロップの操作はコピーではなく、ショートカットに対して"
     "行ってください。"},
    {gnll::kBadListData, "リストファイルのデータにエラーがあります。"},
    {gnll::kTooManyRows, "リストの件数が多すぎます。"},
    {gnll::kCellTooLong, "リスト内の文字列が長すぎます。"},
};

constexpr Entry kCdst[] = {
    {cdst::kInternal, "コードの構造を決める処理に異常が発生ました。"},
};

constexpr Entry kSgdt[] = {
    {sgdt::kValueNotHere, "この位置にその音価は設定できません。"},
    {sgdt::kLyricTooLong, "歌詞は６文字までです。２つの音符に分割して入力してください"},
    {sgdt::kOldData, "このデータは古いデータなのでこの機能では使用できません。"},
};

constexpr Entry kMessages[] = {
    {message::kNotASongFile,
     "このファイルは楽譜ファイルではないか、壊れているため読めませんでした。"
     "4拍子4小節の空の楽譜を開きました。"},
    {message::kBeatsValue, "[%1]"},
    {message::kTimeSignZero, "time sign 0"},
    {message::kListRowError, "%1行目にエラーがあります。"},
    {message::kBufferFull, "インターネット読み込みエラー"},
    {message::kConnectFailed, "インターネットの接続に失敗しました。"},
    {message::kReadFailed, "%1読み込みに失敗しました。"},
    {message::kEmptyList, "サーバーからの返事が空でした。曲リストは届いていません。"},
    {message::kEmptyDownload, "サーバーからの返事が空でした。楽譜は届いていません。"},
    {message::kWebPageDownload,
     "楽譜ではなく、ウェブページが届きました。サーバーのアドレスを確認してください。"},
    {message::kTooLargeDownload,
     "届いたデータが大きすぎるため、途中で打ち切りました。楽譜ではありません。"},
    {message::kMeasureLimit,
     "読み込める最大の小節数に達しました。ファイルを256小節以下に分割して再度、インポートを行なって"
     "ください。"},
    {message::kMetreReplaced, "%1/%2 拍子は 1 小節 8 拍を超えるので、4/4 拍子で読み込みました。"},
    {message::kMetreChange, "拍子が途中で変わる楽譜です。小節線は最初の %1/%2 拍子で引きました。"},
    {message::kCannotOpenStartFile, "ファイルを開けません: %1"},
    {message::kLibraryFull, "書庫の曲が最大数に達しています。"},
    {message::kSaveFailed, "楽譜を書庫に保存できませんでした。\n%1"},
    {message::kStopFirst, "再生を停止してください。"},
    {message::kStillLoading, "曲リストの読込み中です。"},
    {message::kPaperSize, "プリンタで設定されている用紙サイズに誤りがあります。・"},
    // The class-and-function texts stay, after words a user can act on.
    {message::kPrintPictureError,
     "印刷できませんでした。プリンタの設定と出力先を確認してください。\n(PrintPicture::ErrorMsg)"},
    {message::kPrintPage, "印刷でエラーが発生しました。"},
    {message::kButtonPictureError,
     "ボタンの処理で内部エラーが発生しました。\n(ButtonPicture::ErrorMsg)"},
    {message::kMovedNotes, "%1 個の音符（32 分音符や連符）を近い位置に移したか、省きました。"},
    {message::kDeviceIdOutOfRange, "指定されたデバイス識別子は範囲外です。"},
    {message::kDeviceAllocated, "指定されたリソースは既に割り当てられています。"},
    {message::kDeviceNoMemory, "システムはメモリを割り当てられないか、またはロックできません。"},
    {message::kDeviceInvalidParameter, "指定されたポインタまたは構造体は無効です。"},
    {message::kDeviceNoMidiPort, "MIDI ポートが見つかりませんでした。"},
    {message::kMidiNotOpened, "このファイルを開けませんでした。楽譜は空です。"},
    {message::kMidiTooLarge, "このMIDIファイルは大きすぎるため読めませんでした。楽譜は空です。"},
    {message::kNotAMidiFile,
     "このファイルはMIDIファイルではないか、壊れているため読めませんでした。楽譜は空です。"},
    {message::kDamagedMidi,
     "このMIDIファイルには壊れているところがあります。読めたところから%1小節の楽譜を作りました。"
     "くわしくは「お知らせ」をクリックしてご覧ください。"},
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
        {"MDTK", "Midiのトラックデータでエラーが発生しました。", kMdtk, kMdtkOnce},
        {"MDEV", "MidiEventでエラーが発生しました。", {}, {}},
        {"M1TK", "Midiのトラックデータでエラーが発生しました。", {}, {}},
        {"ZRAC", "未定義のエラーが発生しました！", kZrac, {}},
        {"GNLL", "画像保存でエラーがおきました。", kGnll, {}},
        {"XFDT", "カラオケMIDIファイルの読み込みでエラーが発生しました。", {}, {}},
        {"CDST", "コードの構造を決める処理で未定義のエラーが発生しました。", kCdst, {}},
        {"OSPC", "描画処理でエラーが発生しました。", {}, {}},
        {"SGDT", "楽曲情報でエラーがおきました。", kSgdt, {}},
        {"", "%1", kMessages, {}},
    };
    static_assert(std::size(kTables) == kErrorModuleCount, "one table per module");
    return kTables[static_cast<int>(module)];
}

}  // namespace

std::string_view ErrorTag(ErrorModule module) { return TableOf(module).tag; }

std::vector<ReportCode> ErrorCodesOf(ErrorModule module) {
    const ModuleTable& table = TableOf(module);
    std::vector<ReportCode> codes;
    for (const Entry& entry : table.errors) codes.push_back(entry.code);
    for (const OnceEntry& entry : table.once) codes.push_back(entry.code);
    return codes;
}

std::string_view TextOf(ReportCode code) {
    const ModuleTable& table = TableOf(code.module);
    for (const Entry& entry : table.errors) {
        if (entry.code == code) return entry.text;
    }
    for (const OnceEntry& entry : table.once) {
        if (entry.code == code && entry.text) return entry.text;
    }
    return table.genericText;
}

int OnceFlagOf(ReportCode code) {
    for (const OnceEntry& entry : TableOf(code.module).once) {
        if (entry.code == code) return entry.flagBit;
    }
    return -1;
}

}  // namespace kotoriba
