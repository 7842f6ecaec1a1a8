/*
 * Turns the program's arguments into one result: options to run with, a request for the help or
 * version text, or an error. ParseCommandLine walks the arguments once, hands each option and its
 * value to TakeOption, and then lets TakeEnvironment fill what was not given. The first problem
 * ends the parse. Errors keep their marked text and argument apart, so that ErrorText can put them
 * together again in another language once the words for it are at hand.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "report/translatable_text.h"

namespace kotoriba {

namespace {

// The whole text must be a decimal number within low..high. "12a" stops before the end, a number
// too big for int sets ec, and from_chars accepts neither a leading space nor a plus sign, so "+3"
// gives nullopt while "-3" is read.
std::optional<int> ParseInt(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

bool IsHttpUrl(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
    }
    return false;
}

// text (a marked text, its argument as %1) and its argument.
CommandLineResult Failure(const char* text, std::string argument = {}) {
    CommandLineResult result;
    result.status = CommandLineResult::Status::Error;
    // Only the pointer is kept, so text must outlive the result.
    result.messageText = text;
    result.messageArgument = std::move(argument);
    // Called without words, so message holds the untranslated text. messageText must be set before
    // this, or ErrorText would return the still empty message.
    result.message = ErrorText(result);
    return result;
}

// text in the reader's language, with %1 replaced by argument.
std::string Filled(const CommandLineWords& words, const char* text, std::string_view argument) {
    // An empty words function and an empty translation both end in the marked text itself.
    std::string filled = words ? words(text) : std::string();
    if (filled.empty()) filled = text;
    // Only the first %1 is replaced, and the argument is not searched again, so an argument that
    // itself contains %1 comes out unchanged. A text without %1 drops the argument.
    if (const auto at = filled.find("%1"); at != std::string::npos) filled.replace(at, 2, argument);
    return filled;
}

}  // namespace

// A variable set to nothing gives an empty string, not nullopt, and TakeEnvironment treats the two
// differently. The value is copied because getenv's own storage may change later.
std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string UsageLine(const CommandLineWords& words) {
    // Only the leading word is translated; the option list is the same in every language and has
    // to be kept in step with the parser by hand.
    return Filled(words, KOTORIBA_TEXT("kotoriba::CommandLine", "使い方:"), {}) +
           " kotoriba [FILE] [--screenshot OUT.png] [--midi-out DEV] [--soundfont PATH] "
           "[--audio-in IN] [--server URL] [--notation N] [--display reduced] [--page P] [--key K] "
           "[--size WxH] [--reset-settings] [--language ja|en]";
}

std::string HelpText(const CommandLineWords& words) {
    // The one %1 in this text is the default of --server. A translation must keep it, or the help
    // no longer names kDefaultServer.
    return UsageLine(words) +
           Filled(
               words,
               KOTORIBA_TEXT(
                   "kotoriba::CommandLine",
                   "\n"
                   "\n"
                   "楽譜ファイル (.ksd)、MIDI ファイル (.mid, .midi, .kar) の旋律、MusicXML "
                   "の楽譜\n"
                   "(.musicxml, .xml, .mxl) を尺八・篠笛・大正琴の楽譜で表示し、演奏します。\n"
                   "\n"
                   "  FILE                 起動のときに開くファイル。MIDI ファイルと MusicXML の\n"
                   "                       楽譜は、先にインポートのダイアログを開きます\n"
                   "  --midi-out DEV       音を出す先 (KOTORIBA_MIDI_OUT)。DEV は次のどれか\n"
                   "                         synth        内蔵のシンセサイザー (既定)\n"
                   "                         N            MIDI 出力ポート N (0 が最初のポート)\n"
                   "                         wav:FILE     WAV ファイル。演奏が終わると書きます\n"
                   "                         record:FILE  テキストファイル。MIDI メッセージを 1 "
                   "行ずつ\n"
                   "                         none         音を出さない\n"
                   "                       指定がなければ、音の設定で選んだ出力\n"
                   "  --soundfont PATH     シンセサイザーが使う SoundFont (KOTORIBA_SOUNDFONT)。\n"
                   "                       指定がなければ音の設定で選んだもの、それもなければ\n"
                   "                       プログラムと一緒に入れたもの\n"
                   "  --audio-in IN        聴くボタンが聞く入力 (KOTORIBA_AUDIO_IN)。IN "
                   "は次のどれか\n"
                   "                         default      デスクトップの既定のマイク\n"
                   "                         NAME         その名前の音声入力\n"
                   "                         file:FILE    録音 (WAV, FLAC) "
                   "を、マイクに入れたように\n"
                   "                                      録音の速さで流す\n"
                   "                         none         入力なし\n"
                   "                       指定がなければ設定に残した入力、それもなければ default\n"
                   "  --server URL         ダウンロードの曲リストのサーバー。http:// か https://\n"
                   "                       (KOTORIBA_SERVER。既定は %1)\n"
                   "  --notation N         譜の種類: 0 尺八 (琴古流)、1 尺八 (都山流)、2 篠笛、\n"
                   "                       3 大正琴 (標準)、4 大正琴 (新形式)\n"
                   "  --display reduced    縮小表示 (--display standard で標準表示)\n"
                   "  --key K              主音の移調。半音で -12 から 12\n"
                   "  --page P             表示するページ。0 が最初 (1 ページはウィンドウに並ぶ\n"
                   "                       小節。標準の大きさで 64 小節)\n"
                   "  --screenshot OUT.png 起動のあと (FILE を開いたあと) のウィンドウを PNG に\n"
                   "                       保存して終わります。ディスプレイは要りません\n"
                   "  --size WxH           この回のウィンドウの幅と高さ。1366x700 のように\n"
                   "                       (いちばん小さくて 640x480)\n"
                   "  --reset-settings     残した選択 (譜の種類、表示、歌詞、速さ、主音、音) を\n"
                   "                       忘れて、既定から始めます\n"
                   "  --language ja|en     この回の言葉。ja は日本語、en は英語。指定がなければ\n"
                   "                       設定ファイルの language=、それもなければデスクトップの\n"
                   "                       ロケール\n"
                   "  --version            バージョンを表示して終わります\n"
                   "  -h, --help           このヘルプを表示して終わります\n"
                   "\n"
                   "選択は ~/.config/kotoriba/kotoriba.conf に残ります。曲サーバーから保存した\n"
                   "曲は ~/.local/share/kotoriba/Archive に入ります。\n"),
               kDefaultServer);
}

std::string ErrorText(const CommandLineResult& result, const CommandLineWords& words) {
    // A result that did not come from Failure has no marked text, so its message is returned as it
    // stands and words is not asked.
    if (!result.messageText) return result.message;
    return Filled(words, result.messageText, result.messageArgument);
}

std::string VersionText() { return "kotoriba " KOTORIBA_VERSION; }

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    // Splits at the first lower-case x: "1366x700" gives 1366 and 700. In "640x480x1" the height
    // text is "480x1", which ParseInt refuses.
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    // Both ends of a range are allowed, so 640x480 passes and 639x480 does not. 16384 is the upper
    // limit of either side.
    const std::optional<int> width = ParseInt(text.substr(0, cross), 640, 16384);
    const std::optional<int> height = ParseInt(text.substr(cross + 1), 480, 16384);
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

namespace {

// Which of the options with an environment variable the command line gave.
struct GivenOptions {
    // The values alone cannot tell: "--midi-out=" leaves midiOut empty and must still win over
    // KOTORIBA_MIDI_OUT, and server holds its default from the start.
    bool server = false, midiOut = false, soundfont = false, audioIn = false;
};

// Every name here needs a branch in TakeOption and the other way round. A name only in this list
// would be accepted and its value silently dropped, as TakeOption reports no problem for a name it
// does not know; a name only in TakeOption would be rejected as unknown before reaching it.
constexpr std::string_view kValueOptions[] = {
    "--screenshot", "--midi-out", "--soundfont", "--audio-in", "--server", "--notation",
    "--display",    "--page",     "--key",       "--language", "--size"};

bool TakesValue(std::string_view name) {
    return std::find(std::begin(kValueOptions), std::end(kValueOptions), name) !=
           std::end(kValueOptions);
}

// Takes one "--name value" into options; the problem (a marked text), or nullopt.
std::optional<const char*> TakeOption(const std::string& name, const std::string& value,
                                      CommandLine& options, GivenOptions& given) {
    // An option given twice overwrites its earlier value, so the last one counts.
    if (name == "--screenshot") {
        if (value.empty())
            return KOTORIBA_TEXT("kotoriba::CommandLine", "--screenshot にはファイル名が要ります");
        options.screenshot = value;
    } else if (name == "--midi-out") {
        options.midiOut = value;
        given.midiOut = true;
    } else if (name == "--soundfont") {
        options.soundfont = value;
        given.soundfont = true;
    } else if (name == "--audio-in") {
        if (value.empty())
            return KOTORIBA_TEXT("kotoriba::CommandLine", "--audio-in には入力が要ります");
        options.audioIn = value;
        given.audioIn = true;
    } else if (name == "--server") {
        if (!IsHttpUrl(value))
            return KOTORIBA_TEXT(
                "kotoriba::CommandLine",
                "--server には http:// か https:// で始まるアドレスを指定してください");
        options.server = value;
        given.server = true;
    } else if (name == "--notation") {
        // The parsed value goes straight into the option, where nullopt means a bad value here and
        // "not given" after a successful parse. The two cannot be confused, because a bad value
        // ends the parse with an error.
        options.notation = ParseInt(value, 0, 4);
        if (!options.notation)
            return KOTORIBA_TEXT("kotoriba::CommandLine",
                                 "--notation には 0 から 4 の数を指定してください");
    } else if (name == "--display") {
        if (value != "reduced" && value != "standard")
            return KOTORIBA_TEXT("kotoriba::CommandLine",
                                 "--display には reduced か standard を指定してください");
        // "--display standard" is not a no-op: it takes back an earlier "--display reduced".
        options.reducedDisplay = value == "reduced";
    } else if (name == "--page") {
        options.page = ParseInt(value, 0, 1 << 20);
        if (!options.page)
            return KOTORIBA_TEXT("kotoriba::CommandLine",
                                 "--page には 0 からのページ番号を指定してください");
    } else if (name == "--key") {
        options.key = ParseInt(value, -12, 12);
        if (!options.key)
            return KOTORIBA_TEXT("kotoriba::CommandLine",
                                 "--key には -12 から 12 の数を指定してください");
    } else if (name == "--size") {
        options.size = ParseWindowSize(value);
        if (!options.size)
            return KOTORIBA_TEXT(
                "kotoriba::CommandLine",
                "--size にはウィンドウの幅と高さを 1366x700 のように指定してください");
    } else if (name == "--language") {
        options.language = LanguageNamed(value);
        if (!options.language)
            return KOTORIBA_TEXT("kotoriba::CommandLine",
                                 "--language には ja か en を指定してください");
    }
    return std::nullopt;
}

// The environment's values for the options the command line did not give.
std::optional<const char*> TakeEnvironment(const EnvironmentLookup& environment,
                                           const GivenOptions& given, CommandLine& options) {
    // For this and the next two variables, one that is set but empty still assigns an empty
    // string, which means the default or kept choice.
    if (!given.midiOut) {
        if (auto v = environment("KOTORIBA_MIDI_OUT")) options.midiOut = *v;
    }
    if (!given.soundfont) {
        if (auto v = environment("KOTORIBA_SOUNDFONT")) options.soundfont = *v;
    }
    if (!given.audioIn) {
        if (auto v = environment("KOTORIBA_AUDIO_IN")) options.audioIn = *v;
    }
    if (!given.server) {
        // Here an empty variable counts as not set, so the default server stays instead of failing
        // the address check. A bad address in it goes unnoticed when --server was given.
        if (auto v = environment("KOTORIBA_SERVER"); v && !v->empty()) {
            if (!IsHttpUrl(*v))
                return KOTORIBA_TEXT(
                    "kotoriba::CommandLine",
                    "KOTORIBA_SERVER には http:// か https:// で始まるアドレスを指定してください");
            options.server = *v;
        }
    }
    return std::nullopt;
}

}  // namespace

CommandLineResult ParseCommandLine(std::span<const std::string> args,
                                   const EnvironmentLookup& environment) {
    CommandLineResult result;
    CommandLine& options = result.options;
    GivenOptions given;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a file name, and so is everything after "--": "-- -a.ksd" opens "-a.ksd".
        // An empty argument before any file leaves file empty, so a real name may still follow.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!options.file.empty())
                return Failure(
                    KOTORIBA_TEXT("kotoriba::CommandLine", "開けるファイルはひとつだけです: %1"),
                    arg);
            options.file = arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--reset-settings") {
            options.resetSettings = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once, with later arguments and the environment unread: "--help --bogus"
            // shows the help, while "--bogus --help" is an error.
            result.status = CommandLineResult::Status::Help;
            return result;
        } else if (arg == "--version") {
            result.status = CommandLineResult::Status::Version;
            return result;
        } else {
            // "--name value" or "--name=value"; a value may start with '-' (--key -3).
            const auto equals = arg.find('=');
            // Without '=' equals is npos and substr takes the whole argument. Only the first '='
            // splits, so "--midi-out=wav:a=b.wav" has the value "wav:a=b.wav".
            const std::string name = arg.substr(0, equals);
            if (!TakesValue(name))
                return Failure(KOTORIBA_TEXT("kotoriba::CommandLine", "不明なオプションです: %1"),
                               name);
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // Steps over the value so that the loop does not read it again as a file or an
                // option. Whatever comes next is taken: in "--page --key" the value is "--key",
                // which is then no page number.
                value = args[++i];
            } else {
                return Failure(KOTORIBA_TEXT("kotoriba::CommandLine", "%1 には値が要ります"), name);
            }
            if (auto problem = TakeOption(name, value, options, given)) return Failure(*problem);
        }
    }
    // Must come after the loop, when given is complete; otherwise a variable could replace an
    // option that appears later on the line.
    if (auto problem = TakeEnvironment(environment, given, options)) return Failure(*problem);
    return result;
}

}  // namespace kotoriba
