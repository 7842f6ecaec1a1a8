/*
 * Builds the text rows of a channel list from a MIDI sequence. One pass over the track's events
 * fills each channel's instrument and note range. When the track is in its Notes state, a rescaled
 * copy then goes through the channel analysis, which gives the melody channel and the runner-up.
 * The row functions work from such a summary alone, so they need no sequence, and turn its numbers
 * into text through two constant tables.
 */
#include "import/channel_summary.h"

#include <algorithm>

#include "import/melody_import.h"
#include "report/translatable_text.h"

namespace kotoriba {
namespace {

// Indexed directly by program number, so the order is the meaning: an entry inserted, dropped or
// moved renames every program after it. The fixed size rejects a 129th entry at compile time, but
// a missing one would only leave an empty name at the end. The context string in each entry has to
// stay equal to kGmProgramContext in the header.
constexpr std::array<std::string_view, 128> kGmNames = {
    KOTORIBA_TEXT("kotoriba::GmProgram", "アコースティック・ピアノ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ブライト・ピアノ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "エレクトリック・グランド"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ホンキートンク"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "エレクトリック・ピアノ1"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "エレクトリック・ピアノ2"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ハープシコード"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "クラビネット"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "チェレスタ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "グロッケンシュピール"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "オルゴール"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ビブラフォン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "マリンバ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シロフォン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "チューブラー・ベル"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ダルシマー"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ドローバー・オルガン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "パーカッシブ・オルガン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ロック・オルガン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "チャーチ・オルガン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "リード・オルガン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "アコーディオン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ハーモニカ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "タンゴ・アコーディオン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ナイロン弦ギター"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "スチール弦ギター"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ジャズ・ギター"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "クリーン・ギター"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ミュート・ギター"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "オーバードライブ・ギター"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ディストーション・ギター"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ギター・ハーモニクス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "アコースティック・ベース"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "フィンガー・ベース"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ピック・ベース"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "フレットレス・ベース"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "スラップ・ベース1"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "スラップ・ベース2"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シンセ・ベース1"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シンセ・ベース2"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "バイオリン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ビオラ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "チェロ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "コントラバス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "トレモロ・ストリングス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ピチカート・ストリングス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ハープ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ティンパニ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ストリングス1"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ストリングス2"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シンセ・ストリングス1"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シンセ・ストリングス2"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "クワイア・アー"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ボイス・ウー"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シンセ・ボイス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "オーケストラ・ヒット"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "トランペット"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "トロンボーン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "チューバ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ミュート・トランペット"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "フレンチ・ホルン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ブラス・セクション"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シンセ・ブラス1"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シンセ・ブラス2"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ソプラノ・サックス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "アルト・サックス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "テナー・サックス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "バリトン・サックス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "オーボエ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "イングリッシュ・ホルン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "バスーン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "クラリネット"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ピッコロ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "フルート"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "リコーダー"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "パン・フルート"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ボトル"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "尺八"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "口笛"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "オカリナ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "矩形波"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ノコギリ波"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "カリオペ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "チフ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "チャラング"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ボイス・リード"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "5度リード"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ベース＆リード"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ニューエイジ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ウォーム"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ポリシンセ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "クワイア"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ボウ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "メタリック"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ハロー"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "スウィープ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "レイン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "サウンドトラック"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "クリスタル"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "アトモスフィア"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ブライトネス"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ゴブリン"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "エコー"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "SF"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シタール"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "バンジョー"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "三味線"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "琴"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "カリンバ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "バグパイプ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "フィドル"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シャナイ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ティンクル・ベル"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "アゴゴ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "スチール・ドラム"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ウッドブロック"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "太鼓"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "メロディック・タム"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "シンセ・ドラム"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "リバース・シンバル"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ギター・フレット・ノイズ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ブレス・ノイズ"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "海岸"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "鳥のさえずり"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "電話のベル"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "ヘリコプター"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "拍手"),
    KOTORIBA_TEXT("kotoriba::GmProgram", "銃声"),
};

// Semitones above C, spelled with sharps only, so note 61 reads C#4 and never Db4.
constexpr std::array<std::string_view, 12> kPitchNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                          "F#", "G",  "G#", "A",  "A#", "B"};

// Accepts both kinds of note event, so the range can be taken whether or not the track is in its
// Notes state. A note-on with velocity 0 is a note-off in MIDI and must not widen the range.
bool IsSoundingOn(const MidiEvent& event) {
    return (event.kind == EventKind::NoteOn || event.kind == EventKind::Note) && event.velocity > 0;
}

}  // namespace

// The view points into the constant table, so it stays valid for the whole run and the caller need
// not copy it.
std::string_view GmProgramName(int program) {
    if (program < 0 || program >= static_cast<int>(kGmNames.size())) return {};
    return kGmNames[program];
}

// The remainder by 12 picks the letter and the quotient less 1 the octave: 45 gives remainder 9
// and quotient 3, hence A2.
std::string NoteName(int note) {
    // Adding 12 before the second remainder keeps the table index within 0 to 11 for a negative
    // note too, since % takes the sign of its left side in C++.
    return std::string(kPitchNames[((note % 12) + 12) % 12]) + std::to_string(note / 12 - 1);
}

// Instruments and ranges are filled in for a track in any state, the melody fields only for one in
// the Notes state. Otherwise, and without a track, these keep their defaults, melodyChannel 0 and
// runnerUp -1. As 0 is also a real channel, melodyChannel alone does not tell whether a melody was
// found.
SequenceSummary SummariseSequence(const MidiFormat0& sequence, Reporter& reporter) {
    SequenceSummary summary;
    const MidiTrack* track = sequence.Track();
    if (!track) return summary;
    // Needed because program 0 is both the default and a valid choice: the value in the summary
    // cannot show whether a program change has already been taken.
    std::array<bool, kChannelCount> programSeen{};
    for (const MidiEvent& event : track->Events()) {
        // The channel indexes two arrays of kChannelCount entries below, so an event outside that
        // range is passed over.
        if (event.channel < 0 || event.channel >= kChannelCount) continue;
        ChannelSummary& channel = summary.channels[event.channel];
        // Later program changes are ignored here, while ChannelStatistics keeps the last one, so
        // the two can differ for the same channel.
        if (event.kind == EventKind::ProgramChange && !programSeen[event.channel]) {
            programSeen[event.channel] = true;
            // The mask keeps the program within 0 to 127, the range GmProgramName has names for.
            channel.program = event.value & 0x7F;
        } else if (IsSoundingOn(event)) {
            const int note = event.note & 0x7F;
            // The -1 that stands for no notes would win every std::min, so the first note replaces
            // it outright.
            channel.lowest = channel.lowest < 0 ? note : std::min(channel.lowest, note);
            // No such case is needed here, as any note from 0 up exceeds -1. Notes 52, 40, 64
            // leave the range at 40 to 64.
            channel.highest = std::max(channel.highest, note);
        }
    }
    // The analysis counts the notes at the import's resolution, as the import does.
    if (track->State() != TrackState::Notes) return summary;
    // Rescaling alters the sequence it is called on, and the caller's is const, so the analysis
    // runs on a copy. The copy's track is checked before use.
    MidiFormat0 notes = MidiFormat0::Copy(sequence, reporter);
    if (notes.Track()) {
        // Must come before the analysis, which is told this same resolution: its short and long
        // note classes are fractions of it.
        notes.RescaleTo(kImportResolution, reporter);
        // No separate lyrics track is passed, so only lyric events in the track itself can speak
        // for a channel.
        const ChannelAnalysis analysis = AnalyseChannels(*notes.Track(), kImportResolution);
        summary.melodyChannel = analysis.MelodyChannel();
        summary.runnerUp = analysis.runnerUp;
    }
    return summary;
}

// Uses the built-in Japanese name; the layout lives in the other overload, so both give the same
// row.
std::string ChannelRowText(int channel, const ChannelSummary& summary) {
    return ChannelRowText(channel, summary, GmProgramName(summary.program));
}

// For channel 1 with notes 28 to 45 and the name フィンガー・ベース the row is "Channel 2  フィンガー・ベース
// E1〜A2".
std::string ChannelRowText(int channel, const ChannelSummary& summary,
                           std::string_view programName) {
    std::string text = "Channel " + std::to_string(channel + 1) + "  ";
    text += programName;
    // Testing lowest is enough, because SummariseSequence sets both ends at the first note. A
    // channel without notes still gets its number and instrument.
    if (summary.lowest >= 0) {
        text += "  " + NoteName(summary.lowest) + "〜" + NoteName(summary.highest);
    }
    return text;
}

}  // namespace kotoriba
