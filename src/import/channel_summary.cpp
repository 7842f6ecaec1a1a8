#include "import/channel_summary.h"

#include <algorithm>

#include "import/melody_import.h"

namespace kotoriba {
namespace {

constexpr std::array<std::string_view, 128> kGmNames = {
    "アコースティック・ピアノ",
    "ブライト・ピアノ",
    "エレクトリック・グランド",
    "ホンキートンク",
    "エレクトリック・ピアノ1",
    "エレクトリック・ピアノ2",
    "ハープシコード",
    "クラビネット",
    "チェレスタ",
    "グロッケンシュピール",
    "オルゴール",
    "ビブラフォン",
    "マリンバ",
    "シロフォン",
    "チューブラー・ベル",
    "ダルシマー",
    "ドローバー・オルガン",
    "パーカッシブ・オルガン",
    "ロック・オルガン",
    "チャーチ・オルガン",
    "リード・オルガン",
    "アコーディオン",
    "ハーモニカ",
    "タンゴ・アコーディオン",
    "ナイロン弦ギター",
    "スチール弦ギター",
    "ジャズ・ギター",
    "クリーン・ギター",
    "ミュート・ギター",
    "オーバードライブ・ギター",
    "ディストーション・ギター",
    "ギター・ハーモニクス",
    "アコースティック・ベース",
    "フィンガー・ベース",
    "ピック・ベース",
    "フレットレス・ベース",
    "スラップ・ベース1",
    "スラップ・ベース2",
    "シンセ・ベース1",
    "シンセ・ベース2",
    "バイオリン",
    "ビオラ",
    "チェロ",
    "コントラバス",
    "トレモロ・ストリングス",
    "ピチカート・ストリングス",
    "ハープ",
    "ティンパニ",
    "ストリングス1",
    "ストリングス2",
    "シンセ・ストリングス1",
    "シンセ・ストリングス2",
    "クワイア・アー",
    "ボイス・ウー",
    "シンセ・ボイス",
    "オーケストラ・ヒット",
    "トランペット",
    "トロンボーン",
    "チューバ",
    "ミュート・トランペット",
    "フレンチ・ホルン",
    "ブラス・セクション",
    "シンセ・ブラス1",
    "シンセ・ブラス2",
    "ソプラノ・サックス",
    "アルト・サックス",
    "テナー・サックス",
    "バリトン・サックス",
    "オーボエ",
    "イングリッシュ・ホルン",
    "バスーン",
    "クラリネット",
    "ピッコロ",
    "フルート",
    "リコーダー",
    "パン・フルート",
    "ボトル",
    "尺八",
    "口笛",
    "オカリナ",
    "矩形波",
    "ノコギリ波",
    "カリオペ",
    "チフ",
    "チャラング",
    "ボイス・リード",
    "5度リード",
    "ベース＆リード",
    "ニューエイジ",
    "ウォーム",
    "ポリシンセ",
    "クワイア",
    "ボウ",
    "メタリック",
    "ハロー",
    "スウィープ",
    "レイン",
    "サウンドトラック",
    "クリスタル",
    "アトモスフィア",
    "ブライトネス",
    "ゴブリン",
    "エコー",
    "SF",
    "シタール",
    "バンジョー",
    "三味線",
    "琴",
    "カリンバ",
    "バグパイプ",
    "フィドル",
    "シャナイ",
    "ティンクル・ベル",
    "アゴゴ",
    "スチール・ドラム",
    "ウッドブロック",
    "太鼓",
    "メロディック・タム",
    "シンセ・ドラム",
    "リバース・シンバル",
    "ギター・フレット・ノイズ",
    "ブレス・ノイズ",
    "海岸",
    "鳥のさえずり",
    "電話のベル",
    "ヘリコプター",
    "拍手",
    "銃声",
};

constexpr std::array<std::string_view, 12> kPitchNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                          "F#", "G",  "G#", "A",  "A#", "B"};

bool IsSoundingOn(const MidiEvent& event) {
    return (event.kind == EventKind::NoteOn || event.kind == EventKind::Note) && event.velocity > 0;
}

}  // namespace

std::string_view GmProgramName(int program) {
    if (program < 0 || program >= static_cast<int>(kGmNames.size())) return {};
    return kGmNames[program];
}

std::string NoteName(int note) {
    return std::string(kPitchNames[((note % 12) + 12) % 12]) + std::to_string(note / 12 - 1);
}

SequenceSummary SummariseSequence(const MidiFormat0& sequence, Reporter& reporter) {
    SequenceSummary summary;
    const MidiTrack* track = sequence.Track();
    if (!track) return summary;
    std::array<bool, kChannelCount> programSeen{};
    for (const MidiEvent& event : track->Events()) {
        if (event.channel < 0 || event.channel >= kChannelCount) continue;
        ChannelSummary& channel = summary.channels[event.channel];
        if (event.kind == EventKind::ProgramChange && !programSeen[event.channel]) {
            programSeen[event.channel] = true;
            channel.program = event.value & 0x7F;
        } else if (IsSoundingOn(event)) {
            const int note = event.note & 0x7F;
            channel.lowest = channel.lowest < 0 ? note : std::min(channel.lowest, note);
            channel.highest = std::max(channel.highest, note);
        }
    }
    // The analysis counts the notes at the import's resolution, as the import does.
    if (track->State() != TrackState::Notes) return summary;
    MidiFormat0 notes = MidiFormat0::Copy(sequence, reporter);
    if (notes.Track()) {
        notes.RescaleTo(kImportResolution, reporter);
        const ChannelAnalysis analysis = AnalyseChannels(*notes.Track(), kImportResolution);
        summary.melodyChannel = analysis.MelodyChannel();
        summary.runnerUp = analysis.runnerUp;
    }
    return summary;
}

std::string ChannelRowText(int channel, const ChannelSummary& summary) {
    std::string text = "Channel " + std::to_string(channel + 1) + "  ";
    text += GmProgramName(summary.program);
    if (summary.lowest >= 0) {
        text += "  " + NoteName(summary.lowest) + "〜" + NoteName(summary.highest);
    }
    return text;
}

}  // namespace kotoriba
