/*
 * Turns the words after a subcommand's name into a filled argument struct, or into nothing once a
 * message is on stderr. Each parser walks argv once from index 0, taking an option's value by
 * stepping the index past it. Wrong values get a message naming the option and the text, while
 * unknown words, missing values and wrong numbers of files get the usage line. Number checks all
 * rest on one strict whole-number parser, and rules that join several options are checked after
 * the walk.
 */
#include "tool/command_arguments.h"

#include <QString>
#include <charconv>
#include <cstdio>
#include <vector>

#include "song/song_render.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

constexpr const char* kSongDumpUsage = "usage: kotoriba-tool song-dump FILE [--download]\n";
constexpr const char* kRenderUsage =
    "usage: kotoriba-tool render FILE OUT.mid [--program P] [--tempo T]\n";
constexpr const char* kPlayUsage =
    "usage: kotoriba-tool play FILE [--midi-out DEV] [--soundfont SF2] [--tempo T] "
    "[--program P] [--count-in] [--loop FIRST:LAST] [--ladder START:STEP] "
    "[--import [--accompaniment [--mute-melody]]]\n";

// "A:B" with both parts whole numbers.
std::optional<std::pair<int, int>> ParsePair(std::string_view text) {
    // Splits at the first colon, so "1:2:3" fails because "2:3" is no number, and "4:" fails on
    // its empty second half. Ranges are left to the caller.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<int> a = ParseWholeNumber(text.substr(0, colon));
    const std::optional<int> b = ParseWholeNumber(text.substr(colon + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

bool IsProgramOrTempo(std::string_view arg) { return arg == "--program" || arg == "--tempo"; }

// Prints usage on stderr; the parse has failed.
std::nullopt_t Refuse(const char* usage) {
    PrintUsage(usage);
    // The nullopt_t return type lets parsers with different result types all return this call
    // directly.
    return std::nullopt;
}

// Stores the value of --program or --tempo; false, after a message, when
// text is no such value.
bool StoreProgramOrTempo(std::string_view option, const char* text, int& program,
                         std::optional<int>& tempo) {
    // On failure the message is already printed, so callers return nothing without adding the
    // usage line.
    const std::optional<int> value = ParseProgramOrTempo(option, text);
    if (!value) return false;
    if (option == "--program") {
        program = *value;
    } else {
        tempo = value;
    }
    return true;
}

}  // namespace

// Both bounds are allowed values.
std::optional<int> ParseOptionValue(std::string_view option, const char* text, int low, int high) {
    const std::optional<int> value = ParseWholeNumber(text);
    if (!value || *value < low || *value > high) {
        // Both texts go into a single arg call, so a "%2" typed by the user is not taken for a
        // placeholder.
        PrintError(ToolText("kotoriba-tool", "%1 の値が正しくありません: %2")
                       .arg(QString::fromUtf8(option.data(), static_cast<qsizetype>(option.size())),
                            QString::fromLocal8Bit(text)));
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end check is what refuses
    // "12x". Empty text and numbers too large for int come back as errors. A minus sign is
    // accepted, a leading plus or space is not.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseProgramOrTempo(std::string_view option, const char* text) {
    const std::optional<int> value = ParseWholeNumber(text);
    // Any option other than --program is judged as a tempo, which has no upper limit here.
    const bool valid =
        option == "--program" ? value && *value >= 0 && *value <= 127 : value && *value >= 1;
    if (valid) return value;
    PrintError(ToolText("kotoriba-tool", "%1 の値が正しくありません: %2")
                   .arg(QString::fromUtf8(option.data(), static_cast<qsizetype>(option.size())),
                        QString::fromLocal8Bit(text)));
    return std::nullopt;
}

std::optional<SongDumpArguments> ParseSongDumpArguments(int argc, char** argv) {
    std::optional<std::string> path;
    SongDumpArguments parsed;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--download") {
            // Flags and the file may come in any order. A second file, or any other word starting
            // with "--", ends in the usage line.
            parsed.download = true;
        } else if (!path && !arg.starts_with("--")) {
            path = argv[i];
        } else {
            return Refuse(kSongDumpUsage);
        }
    }
    if (!path) {
        return Refuse(kSongDumpUsage);
    }
    parsed.path = *path;
    return parsed;
}

std::optional<RenderArguments> ParseRenderArguments(int argc, char** argv) {
    std::vector<std::string> paths;
    RenderArguments parsed;
    // The struct itself starts at program 0, so the default instrument has to be set before the
    // options are read.
    parsed.program = kDefaultProgram;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // When --program or --tempo is the last word it has no value, fails this test and falls
        // through to the usage line.
        if (IsProgramOrTempo(arg) && i + 1 < argc) {
            if (!StoreProgramOrTempo(arg, argv[++i], parsed.program, parsed.tempo)) {
                return std::nullopt;
            }
        } else if (!arg.starts_with("--") && paths.size() < 2) {
            // The order of the paths matters: the first is the song to read, the second the file
            // to write. A third is refused.
            paths.emplace_back(arg);
        } else {
            return Refuse(kRenderUsage);
        }
    }
    if (paths.size() != 2) {
        return Refuse(kRenderUsage);
    }
    parsed.song = paths[0];
    parsed.out = paths[1];
    return parsed;
}

std::optional<PlayArguments> ParsePlayArguments(int argc, char** argv,
                                                const MidiOutputSetting& start) {
    std::optional<std::string> file;
    PlayArguments parsed;
    // Starts from the caller's setting, so whatever --midi-out and --soundfont do not name stays
    // as given.
    parsed.setting = start;
    parsed.program = kDefaultProgram;
    // These three are only noted during the walk and combined after it, so their order on the
    // command line does not matter.
    bool import = false;
    bool accompaniment = false;
    bool muteMelody = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but is the last word matches no branch below and gets the
        // usage line. Otherwise the next word is taken as the value, even one that starts with
        // "--".
        const bool hasValue = i + 1 < argc;
        if (arg == "--midi-out" && hasValue) {
            parsed.setting.device = argv[++i];
            if (!IsMidiOutputDevice(parsed.setting.device)) {
                PrintError(ToolText("kotoriba-tool", "不明な MIDI 出力です: %1")
                               .arg(QString::fromLocal8Bit(argv[i])));
                return std::nullopt;
            }
        } else if (arg == "--soundfont" && hasValue) {
            parsed.setting.soundFont = argv[++i];
        } else if (IsProgramOrTempo(arg) && hasValue) {
            if (!StoreProgramOrTempo(arg, argv[++i], parsed.program, parsed.tempo)) {
                return std::nullopt;
            }
        } else if (arg == "--count-in") {
            parsed.practice.countIn = CountIn::On;
        } else if ((arg == "--loop" || arg == "--ladder") && hasValue) {
            const auto pair = ParsePair(argv[++i]);
            const bool isLoop = arg == "--loop";
            // A loop needs a first measure of at least 1 and a last one not before it, so "3:3" is
            // a loop of one measure. A ladder needs both numbers within their limits. The pair is
            // tested first because it is empty when the text did not parse.
            const bool valid =
                pair &&
                (isLoop ? pair->first >= 1 && pair->second >= pair->first
                        : pair->first >= kLadderMinPercent && pair->first <= kLadderMaxPercent &&
                              pair->second >= kLadderMinStep && pair->second <= kLadderMaxStep);
            if (!valid) {
                // The index already stands on the value, so the option's name is one word back.
                PrintError(
                    ToolText("kotoriba-tool", "%1 が正しくありません: %2")
                        .arg(QString::fromLocal8Bit(argv[i - 1]), QString::fromLocal8Bit(argv[i])));
                return std::nullopt;
            }
            if (isLoop) {
                // Measures count from 1 on the command line and from 0 in LoopRange: "3:6" becomes
                // 2 and 5. Whether the song has that many measures is not checked here.
                parsed.practice.loop = LoopRange{pair->first - 1, pair->second - 1};
            } else {
                parsed.practice.ladder.startPercent = pair->first;
                parsed.practice.ladder.stepPercent = pair->second;
            }
        } else if (arg == "--import") {
            import = true;
        } else if (arg == "--accompaniment") {
            accompaniment = true;
        } else if (arg == "--mute-melody") {
            muteMelody = true;
        } else if (!arg.starts_with("--") && !file) {
            file = argv[i];
        } else {
            return Refuse(kPlayUsage);
        }
    }
    // The accompaniment belongs to an imported song, muting to the accompaniment.
    if (!file || (accompaniment && !import) || (muteMelody && !accompaniment)) {
        return Refuse(kPlayUsage);
    }
    if (import) {
        // With --import alone the melody is chosen, --accompaniment adds the other parts, and
        // --mute-melody then leaves only those. Without --import the field keeps AsFile.
        parsed.import = !accompaniment ? PlayImport::Melody
                        : muteMelody   ? PlayImport::AccompanimentOnly
                                       : PlayImport::WithAccompaniment;
    }
    parsed.file = *file;
    return parsed;
}

}  // namespace kotoriba::tool
