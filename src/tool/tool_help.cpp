/*
 * Builds the help as one string: the introduction, a block for each entry of Commands(), then the
 * explanation of the values. The command list and its usage come from Commands(), while the
 * descriptions live in a table here and are joined to it by name. The texts are stored as Japanese
 * literals and are translated when HelpText runs, so the constants can be built at compile time.
 * Layout is shared between the literals and HelpText, which adds the indents and newlines that the
 * literals lack.
 */
#include "tool/tool_help.h"

#include <string_view>

#include "report/translatable_text.h"
#include "tool/commands.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

// A row is found by comparing name with Command::name in full, so renaming a command means
// renaming its row too; a row whose name matches no command is never printed.
struct CommandHelp {
    std::string_view name;
    const char* text;  // one or more lines, each indented by six blanks (marked for translation)
};

// What each command does; a command without a row is listed by its usage alone.
constexpr CommandHelp kCommandHelp[] = {
    {"version", KOTORIBA_TEXT("kotoriba-tool", "      バージョンを表示します")},
    {"song-dump",
     KOTORIBA_TEXT("kotoriba-tool",
                   "      曲ファイルを JSON で: 小節、升目、歌詞、文字列。--download は FILE を\n"
                   "      曲のサーバーが送る曲の形として読みます")},
    {"render",
     KOTORIBA_TEXT(
         "kotoriba-tool",
         "      曲を MIDI ファイルにします (再生ボタンと同じ作り方)。General MIDI の\n"
         "      音色 P (0-127、既定 77 の尺八)、速さ T (1 分間の拍の数、既定は曲の速さ)")},
    {"play",
     KOTORIBA_TEXT(
         "kotoriba-tool",
         "      曲ファイルか MIDI ファイルをその速さで演奏し、プレーヤーの知らせを表示\n"
         "      します (--program と --tempo は render と同じ)。--count-in は先に 1 小節\n"
         "      クリックを鳴らし、--loop は小節 FIRST から LAST (1 から) をくり返します。\n"
         "      くり返しごとに速さの START % から STEP % ずつ上げます (--ladder)。\n"
         "      --import は MIDI ファイルの旋律をインポートと同じに作って鳴らし、\n"
         "      --accompaniment はほかのチャンネルも、--mute-melody はそれだけを鳴らします")},
    {"midi-dump",
     KOTORIBA_TEXT("kotoriba-tool", "      MIDI ファイルのイベントを絶対ティックつきで")},
    {"midi-write",
     KOTORIBA_TEXT("kotoriba-tool", "      MIDI ファイルを読んで、フォーマット 0 で書き直します")},
    {"import",
     KOTORIBA_TEXT("kotoriba-tool",
                   "      MIDI ファイルか MusicXML の楽譜を、インポートのダイアログと同じに\n"
                   "      取り込みます。--channel N はチャンネル N (1-16) から、--part N は楽譜の\n"
                   "      パート N (1 から) から旋律を取ります")},
    {"convert",
     KOTORIBA_TEXT("kotoriba-tool",
                   "      プログラムの開くどの楽譜も (曲ファイル、MIDI やカラオケのファイル、\n"
                   "      MusicXML の楽譜。import と同じに取り込みます)、曲ファイル (.ksd) か\n"
                   "      MusicXML の楽譜 (.musicxml か .xml、圧縮した .mxl) に書きます。MusicXML\n"
                   "      のパートは譜の種類 N (既定 1) の楽器です。何も書けなければ終了コード 1")},
    {"export",
     KOTORIBA_TEXT(
         "kotoriba-tool",
         "      楽譜全体を画像 (.bmp、.png は --dpi N で。96 で升目の 1 画素が 1 画素、\n"
         "      48 から 1200)、ベクターの SVG (.svg)、印刷のページ (.pdf、ベクターと文字、\n"
         "      題と頁番号つき、ロケールの用紙か --paper a4|letter) にします。--legend は\n"
         "      PDF の最後に全部の音の運指を付けます")},
    {"songs",
     KOTORIBA_TEXT("kotoriba-tool",
                   "      曲のサーバーの曲リスト。--search WORD はその言葉で見つかる曲だけを")},
    {"fetch-song", KOTORIBA_TEXT("kotoriba-tool",
                                 "      ファイルキー KEY の曲を曲のサーバーから OUT に保存します")},
    {"library",
     KOTORIBA_TEXT("kotoriba-tool",
                   "      DIR/Archive の書庫の曲 (DIR の既定は今のフォルダー)。--search WORD は\n"
                   "      曲名か作曲者にその言葉を含む曲だけを")},
    {"fit", KOTORIBA_TEXT("kotoriba-tool", "      曲のすべての音を楽器の音域に入れるキーのずらし")},
    {"listen",
     KOTORIBA_TEXT(
         "kotoriba-tool",
         "      曲の録音を音ごとに判定します: 聞こえた音、キーのずらし K での音からの\n"
         "      セント、速さ T (既定は曲の速さ) での楽譜の入りに対する入り。CENTS (既定 15)\n"
         "      以内で合格")},
};

// Ends with the heading of the command list and its newline, so the first command must be appended
// right after it. The whole literal is the lookup key of its translation: after a change to the
// Japanese, the old English entry no longer matches and ToolText falls back to Japanese.
constexpr const char* kIntroduction = KOTORIBA_TEXT(
    "kotoriba-tool",
    "使い方: kotoriba-tool COMMAND [ARGS]\n"
    "       kotoriba-tool --help | --version\n"
    "\n"
    "Kotoriba のエンジンをコマンドラインで使います。各コマンドは JSON を標準出力に、\n"
    "知らせを標準エラーにも書きます。終了コードは、コマンドが頼まれたことをしたら 0、\n"
    "できなかったら 1 (読めない・書けないファイル、答えない曲のサーバー、何も鳴らな\n"
    "かった演奏)、わからないコマンドラインなら 2 です。\n"
    "\n"
    "コマンド:\n");

// Starts with an empty line, which separates it from the last command, and ends with its own
// newline. The ranges and defaults are plain words that no code here derives, so they have to be
// changed by hand together with the code that applies them.
constexpr const char* kValues = KOTORIBA_TEXT(
    "kotoriba-tool",
    "\n"
    "値:\n"
    "  FILE, IN   曲ファイル (.ksd)、MIDI ファイル (.mid, .midi, .kar)。import、convert、\n"
    "             export では MusicXML の楽譜 (.musicxml, .xml, .mxl) も\n"
    "  N          --notation では譜の種類: 0 尺八 (琴古流)、1 尺八 (都山流)、2 篠笛、\n"
    "             3 大正琴 (標準)、4 大正琴 (新形式)\n"
    "  K          --key では主音の移調。半音で -12 から 12\n"
    "  TAKE       録音: WAV、FLAC など libsndfile の読めるファイル。1 か 2 チャンネル、\n"
    "             8 から 192 kHz\n"
    "  --display reduced  縮小表示 (standard で標準表示)\n"
    "  DEV        --midi-out では音を出す先: synth (内蔵のシンセサイザー、既定)、\n"
    "             N (MIDI 出力ポート N、0 が最初)、wav:FILE (WAV ファイル。演奏が\n"
    "             終わると書きます)、record:FILE (テキストファイル。MIDI メッセージを\n"
    "             1 行ずつ)、none。既定は KOTORIBA_MIDI_OUT\n"
    "  SF2        シンセサイザーが使う SoundFont。既定は KOTORIBA_SOUNDFONT、それも\n"
    "             なければシステムの General MIDI の SoundFont\n"
    "  URL        曲のサーバー。http:// か https://。既定は KOTORIBA_SERVER、それも\n"
    "             なければ http://127.0.0.1:8642\n");

// text in the locale's language.
std::string Words(const char* text) { return ToolText("kotoriba-tool", text).toStdString(); }

}  // namespace

std::string HelpText() {
    std::string text = Words(kIntroduction);
    // The order of Commands() is the order of the help; the order of the rows in kCommandHelp has
    // no effect.
    for (const Command& command : Commands()) {
        text += "  ";
        text += command.name;
        // usage is a C string that may be empty but not null, since its first character is read.
        // Skipping the blank for an empty usage avoids a trailing space after the name.
        if (*command.usage) {
            text += ' ';
            text += command.usage;
        }
        text += '\n';
        // A plain search through the few rows. It goes on after a match, which prints nothing
        // twice because each name occurs once in the table.
        for (const CommandHelp& help : kCommandHelp) {
            if (help.name == command.name) {
                text += Words(help.text);
                // The rows end without a newline, unlike the introduction and the values, so it is
                // added here.
                text += '\n';
            }
        }
    }
    text += Words(kValues);
    return text;
}

}  // namespace kotoriba::tool
