#pragma once
// The arguments of the subcommands that take options, parsed apart from
// running them. A parser that fails has printed why on stderr; the
// subcommand then ends with status 2.

#include <optional>
#include <string>
#include <string_view>

#include "platform/midi_output.h"
#include "practice/practice_sequence.h"

namespace kotoriba::tool {

// A whole decimal number (the whole text), or nothing.
std::optional<int> ParseWholeNumber(std::string_view text);

// The value of option: a whole number in low..high; nothing, after "the value
// of option is wrong" on stderr, for any other text.
std::optional<int> ParseOptionValue(std::string_view option, const char* text, int low, int high);

// The value of --program (0..127) or --tempo (1 or more); nothing, after a
// message on stderr, when text is not such a value.
std::optional<int> ParseProgramOrTempo(std::string_view option, const char* text);

// song-dump FILE [--download]
struct SongDumpArguments {
    std::string path;
    bool download = false;  // the file holds a downloaded song image
};
std::optional<SongDumpArguments> ParseSongDumpArguments(int argc, char** argv);

// render FILE OUT.mid [--program P] [--tempo T]
struct RenderArguments {
    std::string song;
    std::string out;
    int program = 0;
    std::optional<int> tempo;  // none: the song's own
};
std::optional<RenderArguments> ParseRenderArguments(int argc, char** argv);

// play FILE [--midi-out DEV] [--soundfont SF2] [--tempo T] [--program P]
// [--count-in] [--loop FIRST:LAST] [--ladder START:STEP]
// [--import [--accompaniment [--mute-melody]]]; the options change start, the
// setting from the environment. Measures count from 1 here.
enum class PlayImport : int { AsFile, Melody, WithAccompaniment, AccompanimentOnly };
struct PlayArguments {
    std::string file;
    MidiOutputSetting setting;
    int program = 0;
    std::optional<int> tempo;  // none: the song's own
    PracticeSettings practice;
    PlayImport import = PlayImport::AsFile;
};
std::optional<PlayArguments> ParsePlayArguments(int argc, char** argv,
                                                const MidiOutputSetting& start);

}  // namespace kotoriba::tool
