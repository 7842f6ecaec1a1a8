/*
 * Holds every report text in constexpr arrays, one per module that has texts of its own, and
 * answers lookups on them. A ReportCode's module picks a row of the table list in TableOf; its
 * whole value is then compared with the entries of that row, first the plain errors, then the
 * repairs said once. A code that finds no text there gets the module's generic text, so TextOf has
 * an answer for each code of a valid module. OnceFlagOf gives Reporter::RepairOnce the bit that
 * keeps a repair from being said twice. The data is constant, so lookups need no lock.
 */
#include "report/error_codes.h"

#include <iterator>
#include <span>

#include "report/translatable_text.h"

namespace kotoriba {
namespace {

// One code with its text. Lookups compare the code and not the position, so entries may be
// reordered within an array without changing what TextOf finds; just the order of ErrorCodesOf
// follows. If a code stood twice in an array, the first entry would win.
struct Entry {
    ReportCode code;
    // Must not be null: TextOf turns it into a string_view without a test, unlike the text of a
    // OnceEntry.
    const char* text;
};

// A repair said once (Reporter::RepairOnce) and the bit of the reporter's
// flag word of the module that it sets.
struct OnceEntry {
    ReportCode code;
    // A bit index, not a mask: Reporter::RepairOnce shifts 1u by it, so 2 becomes the mask 4. It
    // must be 0 or more, because a negative value reads as "no flag", and less than the width of
    // unsigned.
    int flagBit;
    const char* text;  // nullptr: the module's generic text
};

// All that is known about one module. Either span may be empty: with no errors listed, as for
// MDEV, each code of the module gets the generic text, and with no once entries no code of the
// module has a flag.
struct ModuleTable {
    const char* tag;
    // The fallback of TextOf for codes without a text, among them the module's number 0; it must
    // not be null.
    const char* genericText;
    std::span<const Entry> errors;
    std::span<const OnceEntry> once;
};

// Numbers with no entry, such as 0, fall back to the generic text of GENE.
constexpr Entry kGene[] = {
    {gene::kOutOfMemory, KOTORIBA_TEXT("kotoriba::Report", "メモリが不足しています。")},
    {gene::kPlayThreadStuck,
     KOTORIBA_TEXT("kotoriba::Report",
                   "パフォーマンスが低下しています。一旦終了して、再起動してください。")},
    {gene::kCannotOpenFile,
     KOTORIBA_TEXT("kotoriba::Report",
                   "ファイルが開けませんでした。ファイルリストを絶対パスで記述してみてください。\n"
                   "あるいは、出力フォルダや作業フォルダの設定などを確認してください。")},
    {gene::kCannotWriteFile,
     KOTORIBA_TEXT("kotoriba::Report",
                   "ファイルを書き込めませんでした。元のファイルはそのまま残っています。\n"
                   "出力フォルダ、空き容量、書き込みの権限を確認してください。")},
    {gene::kDataTooLarge, KOTORIBA_TEXT("kotoriba::Report", "データが大きすぎます。")},
    {gene::kBadFileSize, KOTORIBA_TEXT("kotoriba::Report", "ファイルサイズにエラーがあります。")},
    {gene::kBpmConversion, KOTORIBA_TEXT("kotoriba::Report", "BPM変換でエラーが発生しました。")},
    {gene::kTempoConversion,
     KOTORIBA_TEXT("kotoriba::Report", "テンポ変換でエラーが発生しました。")},
};

constexpr Entry kM0dt[] = {
    {m0dt::kNotFormat0,
     KOTORIBA_TEXT("kotoriba::Report", "フォーマット0のファイルではありません。")},
    {m0dt::kBadTrackCount, KOTORIBA_TEXT("kotoriba::Report", "トラック数に誤りがあります。")},
    {m0dt::kNotMidi, KOTORIBA_TEXT("kotoriba::Report", "MIDIファイルではないか、壊れています。")},
    {m0dt::kInternal,
     KOTORIBA_TEXT("kotoriba::Report", "Midiのフォーマット0のデータで内部エラーが発生しました。")},
    {m0dt::kStopTrouble, KOTORIBA_TEXT("kotoriba::Report", "演奏の停止中に異常が発生しました。")},
};

// kSeveralMasterVolumes here is a plain error with its own number, 0x03000006. The MDTK code of
// the same name is another code, and it alone of the two has a once-flag.
constexpr Entry kM1dt[] = {
    {m1dt::kBadTrackCount, KOTORIBA_TEXT("kotoriba::Report", "トラック数のエラーです。")},
    {m1dt::kNotFormat1, KOTORIBA_TEXT("kotoriba::Report", "フォーマット１ではありません。")},
    {m1dt::kInternal,
     KOTORIBA_TEXT("kotoriba::Report", "Midiのフォーマット１のデータで内部エラーが発生しました。")},
    {m1dt::kNotMidi, KOTORIBA_TEXT("kotoriba::Report", "MIDIファイルではないか、壊れています。")},
    {m1dt::kSeveralMasterVolumes,
     KOTORIBA_TEXT("kotoriba::Report", "マスターボリュームが複数設定されています。")},
    {m1dt::kMasterVolumeAdded,
     KOTORIBA_TEXT("kotoriba::Report",
                   "マスターボリュームが設定されていませんでしたので127を設定しました。")},
    {m1dt::kTooLarge, KOTORIBA_TEXT("kotoriba::Report", "データが大きすぎます。")},
};

constexpr Entry kMuev[] = {
    {muev::kDataTooLarge, KOTORIBA_TEXT("kotoriba::Report",
                                        "イベントのデータサイズが大きすぎます。MFiの機種依存の音色"
                                        "設定が含まれている場合は問題ありませ"
                                        "ん。")},
    {muev::kDataError,
     KOTORIBA_TEXT("kotoriba::Report", "イベントのデータでエラーが発生しました。")},
};

constexpr Entry kMdct[] = {
    {mdct::kOpenFailed, KOTORIBA_TEXT("kotoriba::Report", "音を出す装置を開けませんでした。")},
    {mdct::kCloseFailed,
     KOTORIBA_TEXT("kotoriba::Report", "Midiデバイスのクローズに失敗しました。")},
    {mdct::kProgramChangeFailed,
     KOTORIBA_TEXT("kotoriba::Report", "Midiデバイスで音色を変更できませんでした。")},
    {mdct::kSysExFailed,
     KOTORIBA_TEXT("kotoriba::Report", "Midiデバイスでエクスクルーシブを送れませんでした。")},
    {mdct::kSoundFontUnusable,
     KOTORIBA_TEXT("kotoriba::Report",
                   "SoundFont を読み込めませんでした。音の設定で SoundFont を選んでください。")},
    {mdct::kNoAudioOutput,
     KOTORIBA_TEXT("kotoriba::Report",
                   "音声の出力を開けませんでした。音の設定で別の出力を選んでください。")},
};

constexpr Entry kMdpl[] = {
    {mdpl::kTimerUnavailable,
     KOTORIBA_TEXT("kotoriba::Report", "タイマーが使用できませんでした。")},
    {mdpl::kTempoTooSlow, KOTORIBA_TEXT("kotoriba::Report", "設定されているテンポが遅すぎます。")},
    {mdpl::kNotOnOff,
     KOTORIBA_TEXT("kotoriba::Report", "Midiの演奏機能で内部エラーが起きました。")},
    {mdpl::kBadPosition, KOTORIBA_TEXT("kotoriba::Report", "再生位置に誤りがあります。")},
    {mdpl::kBadTempo, KOTORIBA_TEXT("kotoriba::Report", "テンポに誤りがあります。")},
    {mdpl::kBadDelta, KOTORIBA_TEXT("kotoriba::Report", "演奏情報に誤りがあります。")},
};

constexpr Entry kMdsp[] = {
    {mdsp::kInternal,
     KOTORIBA_TEXT("kotoriba::Report", "Midiの演奏機能で内部エラーが発生しました。")},
};

// The codes of this module that carry a once-flag are listed in kMdtkOnce instead. A code entered
// in both arrays would take its text from here, since TextOf searches the errors first, and would
// show up twice in ErrorCodesOf.
constexpr Entry kMdtk[] = {
    {mdtk::kInternal,
     KOTORIBA_TEXT("kotoriba::Report", "Midiのトラックデータで内部エラーが発生しました。")},
    {mdtk::kUndefinedEvent,
     KOTORIBA_TEXT("kotoriba::Report", "未定義のMIDIイベントが含まれていました。")},
    {mdtk::kBadChannel, KOTORIBA_TEXT("kotoriba::Report", "チャネルに誤りがあります。")},
    {mdtk::kBadTempo, KOTORIBA_TEXT("kotoriba::Report", "テンポに誤りがあります。")},
    {mdtk::kTooMuchData, KOTORIBA_TEXT("kotoriba::Report", "データの量が多すぎます。")},
    {mdtk::kNotATrack, KOTORIBA_TEXT("kotoriba::Report", "MIDIファイルではないか、壊れています。")},
    {mdtk::kBadProgram,
     KOTORIBA_TEXT("kotoriba::Report",
                   "プログラム・チェンジで不正な番号がありました。0に調整しました。")},
    {mdtk::kBadTempoData,
     KOTORIBA_TEXT("kotoriba::Report",
                   "Midiのトラックデータでテンポデータの異常が検出されました。")},
    {mdtk::kBadPlayData, KOTORIBA_TEXT("kotoriba::Report", "演奏データが異常です。")},
    {mdtk::kAppendFailed, KOTORIBA_TEXT("kotoriba::Report", "データの追加に失敗しました。")},
    {mdtk::kNoTracks, KOTORIBA_TEXT("kotoriba::Report", "トラックに異常が発生しました。")},
    {mdtk::kBadTimeSignature, KOTORIBA_TEXT("kotoriba::Report", "拍子に異常が発生しました。")},
};

// kSharedFlag and kSeveralMasterVolumes share one flag.
constexpr OnceEntry kMdtkOnce[] = {
    {mdtk::kLargeEvent, 0,
     KOTORIBA_TEXT("kotoriba::Report", "サイズが大きすぎるイベントが含まれています。")},
    {mdtk::kSharedFlag, 1, nullptr},
    {mdtk::kSeveralMasterVolumes, 1,
     KOTORIBA_TEXT("kotoriba::Report", "複数のマスターボリュームが設定されています。")},
    {mdtk::kBadNoteNumber, 2,
     KOTORIBA_TEXT("kotoriba::Report",
                   "内部処理のエラーでノートナンバーが異常になりましたので０に修正しました。")},
};

constexpr Entry kZrac[] = {
    {zrac::kNoTimeChartMemory,
     KOTORIBA_TEXT("kotoriba::Report", "タイムチャート用のメモリが割り当てられません！")},
    {zrac::kNoteListFull,
     KOTORIBA_TEXT("kotoriba::Report", "音符のために使用できるメモリがなくなりました！")},
    {zrac::kBadNoteLength,
     KOTORIBA_TEXT("kotoriba::Report", "変換の際に音符の長さに異常が発生しました。")},
    {zrac::kBadOctave,
     KOTORIBA_TEXT("kotoriba::Report", "変換の際に音符のオクターブに異常が発生しました。")},
};

constexpr Entry kGnll[] = {
    {gnll::kCannotOpenList, KOTORIBA_TEXT("kotoriba::Report",
                                          "リストファイルが開けません。ドラッグ＆ドロップの操作はコ"
                                          "ピーではなく、ショートカットに対して"
                                          "行ってください。")},
    {gnll::kBadListData,
     KOTORIBA_TEXT("kotoriba::Report", "リストファイルのデータにエラーがあります。")},
    {gnll::kTooManyRows, KOTORIBA_TEXT("kotoriba::Report", "リストの件数が多すぎます。")},
    {gnll::kCellTooLong, KOTORIBA_TEXT("kotoriba::Report", "リスト内の文字列が長すぎます。")},
};

constexpr Entry kCdst[] = {
    {cdst::kInternal,
     KOTORIBA_TEXT("kotoriba::Report", "コードの構造を決める処理に異常が発生ました。")},
};

// These numbers are small and also occur in kMessages (2, 3 and 4). They do not clash, because the
// module is part of a ReportCode and selects the table before any number is compared.
constexpr Entry kSgdt[] = {
    {sgdt::kValueNotHere,
     KOTORIBA_TEXT("kotoriba::Report", "この位置にその音価は設定できません。")},
    {sgdt::kLyricTooLong,
     KOTORIBA_TEXT("kotoriba::Report",
                   "歌詞は６文字までです。２つの音符に分割して入力してください")},
    {sgdt::kOldData,
     KOTORIBA_TEXT("kotoriba::Report", "このデータは古いデータなのでこの機能では使用できません。")},
};

// The program's own messages, in no order of number: kReadFailed, 29, stands between 6 and 30. %1
// and %2 mark where arguments go, so a changed text must keep them. Number 0, kText, is left out
// on purpose of the lookup: it falls through to the generic text "%1", which is its argument and
// nothing else.
constexpr Entry kMessages[] = {
    {message::kNotASongFile,
     KOTORIBA_TEXT("kotoriba::Report",
                   "このファイルは楽譜ファイルではないか、壊れているため読めませんでした。"
                   "4拍子4小節の空の楽譜を開きました。")},
    {message::kBeatsValue, "[%1]"},
    {message::kTimeSignZero, "time sign 0"},
    {message::kListRowError, KOTORIBA_TEXT("kotoriba::Report", "%1行目にエラーがあります。")},
    {message::kBufferFull, KOTORIBA_TEXT("kotoriba::Report", "インターネット読み込みエラー")},
    {message::kConnectFailed,
     KOTORIBA_TEXT("kotoriba::Report", "インターネットの接続に失敗しました。")},
    {message::kReadFailed, KOTORIBA_TEXT("kotoriba::Report", "%1読み込みに失敗しました。")},
    {message::kEmptyList,
     KOTORIBA_TEXT("kotoriba::Report", "サーバーからの返事が空でした。曲リストは届いていません。")},
    {message::kEmptyDownload,
     KOTORIBA_TEXT("kotoriba::Report", "サーバーからの返事が空でした。楽譜は届いていません。")},
    {message::kWebPageDownload,
     KOTORIBA_TEXT(
         "kotoriba::Report",
         "楽譜ではなく、ウェブページが届きました。サーバーのアドレスを確認してください。")},
    {message::kTooLargeDownload,
     KOTORIBA_TEXT("kotoriba::Report",
                   "届いたデータが大きすぎるため、途中で打ち切りました。楽譜ではありません。")},
    {message::kMusicXmlTooLarge,
     KOTORIBA_TEXT("kotoriba::Report", "MusicXML ファイルが大きすぎます（展開後 16 MB まで）。")},
    {message::kMusicXmlCannotOpen,
     KOTORIBA_TEXT("kotoriba::Report", "MusicXML ファイルを開けません。")},
    {message::kMxlWithoutContainer,
     KOTORIBA_TEXT("kotoriba::Report",
                   "MXL ファイルを展開できません（META-INF/container.xml がありません）。")},
    {message::kMxlDamaged,
     KOTORIBA_TEXT("kotoriba::Report",
                   "MXL ファイルを展開できません（壊れているか、MXL ファイルではありません）。")},
    {message::kMxlWithoutScore,
     KOTORIBA_TEXT("kotoriba::Report", "MXL ファイルに楽譜がありません: %1")},
    {message::kMusicXmlBadXml,
     KOTORIBA_TEXT("kotoriba::Report",
                   "MusicXML ファイルを読み込めません（XML の書き方に誤りがあります）。")},
    {message::kNotAMusicXmlScore,
     KOTORIBA_TEXT("kotoriba::Report", "MusicXML の楽譜ではありません。")},
    {message::kMeasureLimit, KOTORIBA_TEXT("kotoriba::Report",
                                           "読み込める最大の小節数に達しました。ファイルを256小節以"
                                           "下に分割して再度、インポートを行なって"
                                           "ください。")},
    {message::kMetreReplaced,
     KOTORIBA_TEXT("kotoriba::Report",
                   "%1/%2 拍子は 1 小節 8 拍を超えるので、4/4 拍子で読み込みました。")},
    {message::kMetreChange,
     KOTORIBA_TEXT("kotoriba::Report",
                   "拍子が途中で変わる楽譜です。小節線は最初の %1/%2 拍子で引きました。")},
    {message::kCannotOpenStartFile, KOTORIBA_TEXT("kotoriba::Report", "ファイルを開けません: %1")},
    {message::kLibraryFull, KOTORIBA_TEXT("kotoriba::Report", "書庫の曲が最大数に達しています。")},
    {message::kSaveFailed,
     KOTORIBA_TEXT("kotoriba::Report", "楽譜を書庫に保存できませんでした。\n%1")},
    {message::kStopFirst, KOTORIBA_TEXT("kotoriba::Report", "再生を停止してください。")},
    {message::kStillLoading, KOTORIBA_TEXT("kotoriba::Report", "曲リストの読込み中です。")},
    {message::kPaperSize,
     KOTORIBA_TEXT("kotoriba::Report", "プリンタで設定されている用紙サイズに誤りがあります。・")},
    // The class-and-function texts stay, after words a user can act on.
    {message::kPrintPictureError, KOTORIBA_TEXT("kotoriba::Report",
                                                "印刷できませんでした。プリンタの設定と出力先を確認"
                                                "してください。\n(PrintPicture::ErrorMsg)")},
    {message::kPrintPage, KOTORIBA_TEXT("kotoriba::Report", "印刷でエラーが発生しました。")},
    {message::kButtonPictureError,
     KOTORIBA_TEXT("kotoriba::Report",
                   "ボタンの処理で内部エラーが発生しました。\n(ButtonPicture::ErrorMsg)")},
    {message::kMovedNotes,
     KOTORIBA_TEXT("kotoriba::Report",
                   "%1 個の音符（32 分音符や連符）を近い位置に移したか、省きました。")},
    {message::kDeviceIdOutOfRange,
     KOTORIBA_TEXT("kotoriba::Report", "指定されたデバイス識別子は範囲外です。")},
    {message::kDeviceAllocated,
     KOTORIBA_TEXT("kotoriba::Report", "指定されたリソースは既に割り当てられています。")},
    {message::kDeviceNoMemory,
     KOTORIBA_TEXT("kotoriba::Report",
                   "システムはメモリを割り当てられないか、またはロックできません。")},
    {message::kDeviceInvalidParameter,
     KOTORIBA_TEXT("kotoriba::Report", "指定されたポインタまたは構造体は無効です。")},
    {message::kDeviceNoMidiPort,
     KOTORIBA_TEXT("kotoriba::Report", "MIDI ポートが見つかりませんでした。")},
    {message::kMidiNotOpened,
     KOTORIBA_TEXT("kotoriba::Report", "このファイルを開けませんでした。楽譜は空です。")},
    {message::kMidiTooLarge,
     KOTORIBA_TEXT("kotoriba::Report",
                   "このMIDIファイルは大きすぎるため読めませんでした。楽譜は空です。")},
    {message::kNotAMidiFile,
     KOTORIBA_TEXT(
         "kotoriba::Report",
         "このファイルはMIDIファイルではないか、壊れているため読めませんでした。楽譜は空です。")},
    {message::kDamagedMidi, KOTORIBA_TEXT("kotoriba::Report",
                                          "このMIDIファイルには壊れているところがあります。読めたと"
                                          "ころから%1小節の楽譜を作りました。"
                                          "くわしくは「お知らせ」をクリックしてご覧ください。")},
};

// Finds a module's row by using the enum value as the index. There is no range check, so module
// must be one of the named enumerators. The reference stays valid for the whole run, because the
// rows are static.
const ModuleTable& TableOf(ErrorModule module) {
    // The rows must stand in the order of ErrorModule: MidiFormat1 is 1 and MidiFormat0 is 2, so
    // M1DT comes before M0DT although their arrays are defined the other way round. Two swapped
    // rows would still compile and give both modules the wrong tag and texts.
    static const ModuleTable kTables[] = {
        {"GENE", KOTORIBA_TEXT("kotoriba::Report", "汎用処理でエラーが発生しました。"), kGene, {}},
        {"M1DT",
         KOTORIBA_TEXT("kotoriba::Report", "Midiのフォーマット１のデータでエラーが発生しました。"),
         kM1dt,
         {}},
        {"M0DT",
         KOTORIBA_TEXT("kotoriba::Report", "Midiのフォーマット0のデータでエラーが発生しました。"),
         kM0dt,
         {}},
        {"MUEV",
         KOTORIBA_TEXT("kotoriba::Report", "音楽データのイベントでエラーが発生しました。"),
         kMuev,
         {}},
        {"MDCT", KOTORIBA_TEXT("kotoriba::Report", "Midi制御でエラーが発生しました。"), kMdct, {}},
        {"MDPL",
         KOTORIBA_TEXT("kotoriba::Report", "Midiの演奏機能でエラーが発生しました。"),
         kMdpl,
         {}},
        {"MDSP",
         KOTORIBA_TEXT("kotoriba::Report", "Midiの演奏機能でエラーが発生しました。"),
         kMdsp,
         {}},
        {"MDTK", KOTORIBA_TEXT("kotoriba::Report", "Midiのトラックデータでエラーが発生しました。"),
         kMdtk, kMdtkOnce},
        {"MDEV", KOTORIBA_TEXT("kotoriba::Report", "MidiEventでエラーが発生しました。"), {}, {}},
        {"M1TK",
         KOTORIBA_TEXT("kotoriba::Report", "Midiのトラックデータでエラーが発生しました。"),
         {},
         {}},
        {"ZRAC", KOTORIBA_TEXT("kotoriba::Report", "未定義のエラーが発生しました！"), kZrac, {}},
        {"GNLL", KOTORIBA_TEXT("kotoriba::Report", "画像保存でエラーがおきました。"), kGnll, {}},
        {"XFDT",
         KOTORIBA_TEXT("kotoriba::Report",
                       "カラオケMIDIファイルの読み込みでエラーが発生しました。"),
         {},
         {}},
        {"CDST",
         KOTORIBA_TEXT("kotoriba::Report",
                       "コードの構造を決める処理で未定義のエラーが発生しました。"),
         kCdst,
         {}},
        {"OSPC", KOTORIBA_TEXT("kotoriba::Report", "描画処理でエラーが発生しました。"), {}, {}},
        {"SGDT", KOTORIBA_TEXT("kotoriba::Report", "楽曲情報でエラーがおきました。"), kSgdt, {}},
        {"", "%1", kMessages, {}},
    };
    // Stops the build when a module is added to the enum without a row here, or a row without a
    // module. It compares the counts, 17 on each side, and cannot notice a wrong order.
    static_assert(std::size(kTables) == kErrorModuleCount, "one table per module");
    return kTables[static_cast<int>(module)];
}

}  // namespace

// The view points at static characters, so callers may keep it. Message has the tag "", which
// gives an empty view; a null tag could not be turned into a string_view.
std::string_view ErrorTag(ErrorModule module) { return TableOf(module).tag; }

// Builds a new list on each call, errors first and then the once entries, each in table order. For
// MidiTrack that is 12 errors and 4 once entries, 16 codes, with kSharedFlag among them although
// its text is the generic one. For a module with two empty spans, such as KaraokeFile, the list is
// empty.
std::vector<ReportCode> ErrorCodesOf(ErrorModule module) {
    const ModuleTable& table = TableOf(module);
    std::vector<ReportCode> codes;
    for (const Entry& entry : table.errors) codes.push_back(entry.code);
    for (const OnceEntry& entry : table.once) codes.push_back(entry.code);
    return codes;
}

// Returns the raw text: %1 and %2 are still in it, and no tag or number is put before it. The
// search is linear, which is enough for tables this short.
std::string_view TextOf(ReportCode code) {
    const ModuleTable& table = TableOf(code.module);
    for (const Entry& entry : table.errors) {
        if (entry.code == code) return entry.text;
    }
    for (const OnceEntry& entry : table.once) {
        // The test for null lets an entry carry a flag without a text. mdtk::kSharedFlag matches
        // here with nullptr, the loop runs on, and the generic text of MDTK is returned. Without
        // the test a string_view would be built from a null pointer, which is undefined.
        if (entry.code == code && entry.text) return entry.text;
    }
    // Reached by number 0, by unlisted numbers and by once entries without a text. Since an
    // unlisted number is not reported as such, a forgotten entry shows up as the generic text.
    return table.genericText;
}

// Looks through the once entries alone. mdtk::kLargeEvent gives 0, which is a real flag, so
// callers must test for >= 0 and not for non-zero; mdtk::kSharedFlag and
// mdtk::kSeveralMasterVolumes both give 1.
int OnceFlagOf(ReportCode code) {
    for (const OnceEntry& entry : TableOf(code.module).once) {
        if (entry.code == code) return entry.flagBit;
    }
    // Plain errors end here too: m1dt::kSeveralMasterVolumes gives -1, because the once span of
    // M1DT is empty.
    return -1;
}

}  // namespace kotoriba
