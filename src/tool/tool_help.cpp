#include "tool/tool_help.h"

#include <string_view>

#include "tool/commands.h"

namespace kotoriba::tool {
namespace {

struct CommandHelp {
    std::string_view name;
    std::string_view text;  // one or more lines, each indented by six blanks
};

// What each command does; a command without a row is listed by its usage alone.
constexpr CommandHelp kCommandHelp[] = {
    {"version", "      prints the version"},
    {"song-dump",
     "      a song file as JSON: its measures, cells, lyrics and texts; --download\n"
     "      reads FILE as a song image the song server sends"},
    {"render",
     "      a song rendered to a MIDI file as the play button renders it, with\n"
     "      General MIDI program P (0-127, default 77, the shakuhachi) at tempo T\n"
     "      (beats a minute, default the song's)"},
    {"play",
     "      plays a song file or a MIDI file in real time and prints what the\n"
     "      player reported (--program and --tempo as for render); --count-in clicks one measure "
     "first, --loop plays\n"
     "      measures FIRST to LAST (from 1) again and again, each repeat START\n"
     "      percent of the tempo plus STEP more (--ladder); --import plays a MIDI\n"
     "      file's melody as the import makes it, --accompaniment with its other\n"
     "      channels, --mute-melody those alone"},
    {"midi-dump", "      a MIDI file's events with their absolute ticks"},
    {"midi-write", "      reads a MIDI file and writes it again as format 0"},
    {"import",
     "      a MIDI file or a MusicXML score imported as the import dialog does;\n"
     "      --channel N takes the melody from channel N (1-16), --part N from\n"
     "      part N (from 1) of the score"},
    {"convert",
     "      any score the program opens (a song file, a MIDI or karaoke file, a\n"
     "      MusicXML score, imported as for import) written as a song file (.ksd)\n"
     "      or a MusicXML score (.musicxml or .xml, compressed .mxl) whose part is\n"
     "      the instrument of notation N (default 1); exits 1 when nothing was written"},
    {"export",
     "      the whole score as a picture (.bmp, .png at --dpi N, 96 a pixel a\n"
     "      cell pixel, 48 to 1200), an SVG of vectors (.svg) or printed pages\n"
     "      (.pdf, vectors and text, title block and page numbers, on the paper of\n"
     "      the locale or --paper a4|letter); --legend ends a PDF with the\n"
     "      fingering of every note"},
    {"songs", "      the song server's list; --search WORD keeps the songs it finds"},
    {"fetch-song", "      saves the song with file key KEY from the song server into OUT"},
    {"library",
     "      the songs of the library in DIR/Archive (DIR: default the current\n"
     "      folder); --search WORD keeps those whose title or composer holds it"},
    {"fit", "      the key shift that puts every note of the song on the instrument"},
    {"listen",
     "      a recording of the song judged note by note: the note heard, its\n"
     "      cents from the note at key shift K, its onset against the score's at\n"
     "      tempo T (default the song's); in tune within CENTS (default 15)"},
};

constexpr std::string_view kIntroduction =
    "usage: kotoriba-tool COMMAND [ARGS]\n"
    "       kotoriba-tool --help | --version\n"
    "\n"
    "Kotoriba's engine on the command line. Each command prints JSON on stdout and\n"
    "its reports on stderr as well. The exit status is 0 when the command did what\n"
    "was asked, 1 when it could not (a file it cannot read or write, a song server\n"
    "that does not answer, a playback that played nothing) and 2 for a command\n"
    "line it does not understand.\n"
    "\n"
    "commands:\n";

constexpr std::string_view kValues =
    "\n"
    "values:\n"
    "  FILE, IN   a song file (.ksd), a MIDI file (.mid, .midi, .kar) or, for\n"
    "             import, convert and export, a MusicXML score (.musicxml, .xml, .mxl)\n"
    "  N          for --notation, the notation: 0 shakuhachi (Kinko), 1 shakuhachi\n"
    "             (Tozan), 2 shinobue, 3 taishogoto (standard), 4 taishogoto (new)\n"
    "  K          for --key, the key shift in semitones, -12 to 12\n"
    "  TAKE       a recording: WAV, FLAC or another file libsndfile reads, one\n"
    "             or two channels, 8 to 192 kHz\n"
    "  --display reduced  the reduced display size (standard: the standard one)\n"
    "  DEV        for --midi-out, where the sound goes: synth (the built-in\n"
    "             synthesizer, the default), N (MIDI output port N, 0 the first),\n"
    "             wav:FILE (a WAV file, written when playback ends), record:FILE\n"
    "             (a text file, one MIDI message a line) or none; default\n"
    "             KOTORIBA_MIDI_OUT\n"
    "  SF2        the SoundFont the synthesizer plays with; default\n"
    "             KOTORIBA_SOUNDFONT, else the system's General MIDI SoundFont\n"
    "  URL        the song server, http:// or https://; default KOTORIBA_SERVER,\n"
    "             else http://127.0.0.1:8642\n";

}  // namespace

std::string HelpText() {
    std::string text(kIntroduction);
    for (const Command& command : Commands()) {
        text += "  ";
        text += command.name;
        if (*command.usage) {
            text += ' ';
            text += command.usage;
        }
        text += '\n';
        for (const CommandHelp& help : kCommandHelp) {
            if (help.name == command.name) {
                text += help.text;
                text += '\n';
            }
        }
    }
    text += kValues;
    return text;
}

}  // namespace kotoriba::tool
