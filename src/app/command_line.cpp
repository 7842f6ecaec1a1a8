#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace kotoriba {

namespace {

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

CommandLineResult Failure(std::string message) {
    CommandLineResult result;
    result.status = CommandLineResult::Status::Error;
    result.message = std::move(message);
    return result;
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string UsageLine() {
    return "usage: kotoriba [FILE] [--screenshot OUT.png] [--midi-out DEV] [--soundfont PATH] "
           "[--audio-in IN] [--server URL] [--notation N] [--display reduced] [--page P] [--key K] "
           "[--reset-settings] [--language ja|en]";
}

std::string HelpText() {
    return UsageLine() + R"(

Shows a song file (.ksd), the melody of a MIDI file (.mid, .midi, .kar) or a
MusicXML score (.musicxml, .xml, .mxl) as a score for the shakuhachi, the
shinobue or the taishogoto, and plays it.

  FILE                 the file to open at start; a MIDI file or a MusicXML
                       score opens the import dialog first
  --midi-out DEV       where the sound goes (KOTORIBA_MIDI_OUT); DEV is one of
                         synth        the built-in synthesizer (the default)
                         N            MIDI output port N (0 is the first port)
                         wav:FILE     a WAV file, written when playback ends
                         record:FILE  a text file, one MIDI message a line
                         none         no sound at all
                       without it, the output chosen in the sound settings
  --soundfont PATH     the SoundFont the synthesizer plays with
                       (KOTORIBA_SOUNDFONT); without it, the one chosen in the
                       sound settings, else the one installed with the program
  --audio-in IN        what the listen button (聴く) hears (KOTORIBA_AUDIO_IN);
                       IN is one of
                         default      the desktop's default microphone
                         NAME         the audio input of that name
                         file:FILE    a recording (WAV, FLAC) played in at
                                      its own pace, as if into the microphone
                         none         no input
                       without it, the input kept in the settings, else default
  --server URL         the song server of the download list, http:// or
                       https:// (KOTORIBA_SERVER; default )" +
           std::string(kDefaultServer) + R"()
  --notation N         the notation: 0 shakuhachi (Kinko), 1 shakuhachi (Tozan),
                       2 shinobue, 3 taishogoto (standard), 4 taishogoto (new)
  --display reduced    the reduced display size (--display standard: the
                       standard one)
  --key K              the key shift in semitones, -12 to 12
  --page P             the page shown, 0 for the first (a page is 64 measures)
  --screenshot OUT.png save a picture of the window after start (and after
                       opening FILE) as a PNG and quit; needs no display
  --reset-settings     forget the kept choices (notation, display, lyrics,
                       tempo, key, sound) and start from the defaults
  --language ja|en     the language of the program's words for this run, ja
                       Japanese or en English; without it, language= in the
                       settings file, else the desktop's locale
  --version            print the version and quit
  -h, --help           print this help and quit

The choices are kept in ~/.config/kotoriba/kotoriba.conf; the songs saved from
the song server go to ~/.local/share/kotoriba/Archive.
)";
}

std::string VersionText() { return "kotoriba " KOTORIBA_VERSION; }

namespace {

// Which of the options with an environment variable the command line gave.
struct GivenOptions {
    bool server = false, midiOut = false, soundfont = false, audioIn = false;
};

constexpr std::string_view kValueOptions[] = {
    "--screenshot", "--midi-out", "--soundfont", "--audio-in", "--server",
    "--notation",   "--display",  "--page",      "--key",      "--language"};

bool TakesValue(std::string_view name) {
    return std::find(std::begin(kValueOptions), std::end(kValueOptions), name) !=
           std::end(kValueOptions);
}

// Takes one "--name value" into options; the problem, or nullopt.
std::optional<std::string> TakeOption(const std::string& name, const std::string& value,
                                      CommandLine& options, GivenOptions& given) {
    if (name == "--screenshot") {
        if (value.empty()) return "--screenshot needs a file name";
        options.screenshot = value;
    } else if (name == "--midi-out") {
        options.midiOut = value;
        given.midiOut = true;
    } else if (name == "--soundfont") {
        options.soundfont = value;
        given.soundfont = true;
    } else if (name == "--audio-in") {
        if (value.empty()) return "--audio-in needs an input";
        options.audioIn = value;
        given.audioIn = true;
    } else if (name == "--server") {
        if (!IsHttpUrl(value)) return "--server takes an http:// or https:// address";
        options.server = value;
        given.server = true;
    } else if (name == "--notation") {
        options.notation = ParseInt(value, 0, 4);
        if (!options.notation) return "--notation takes a number from 0 to 4";
    } else if (name == "--display") {
        if (value != "reduced" && value != "standard") return "--display takes reduced or standard";
        options.reducedDisplay = value == "reduced";
    } else if (name == "--page") {
        options.page = ParseInt(value, 0, 1 << 20);
        if (!options.page) return "--page takes a page number from 0";
    } else if (name == "--key") {
        options.key = ParseInt(value, -12, 12);
        if (!options.key) return "--key takes a number from -12 to 12";
    } else if (name == "--language") {
        options.language = LanguageNamed(value);
        if (!options.language) return "--language takes ja or en";
    }
    return std::nullopt;
}

// The environment's values for the options the command line did not give.
std::optional<std::string> TakeEnvironment(const EnvironmentLookup& environment,
                                           const GivenOptions& given, CommandLine& options) {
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
        if (auto v = environment("KOTORIBA_SERVER"); v && !v->empty()) {
            if (!IsHttpUrl(*v)) return "KOTORIBA_SERVER must be an http:// or https:// address";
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
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!options.file.empty()) return Failure("only one FILE can be opened: " + arg);
            options.file = arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--reset-settings") {
            options.resetSettings = true;
        } else if (arg == "--help" || arg == "-h") {
            result.status = CommandLineResult::Status::Help;
            return result;
        } else if (arg == "--version") {
            result.status = CommandLineResult::Status::Version;
            return result;
        } else {
            // "--name value" or "--name=value"; a value may start with '-' (--key -3).
            const auto equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            if (!TakesValue(name)) return Failure("unknown option " + name);
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return Failure(name + " needs a value");
            }
            if (auto problem = TakeOption(name, value, options, given)) return Failure(*problem);
        }
    }
    if (auto problem = TakeEnvironment(environment, given, options)) return Failure(*problem);
    return result;
}

}  // namespace kotoriba
