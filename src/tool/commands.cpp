#include "tool/commands.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "tool/tool_help.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {

// The subcommands, defined in the other files of this folder. A new one gets
// its declaration here and its row in kCommands below, nothing else.
int RunVersion(int argc, char** argv);
int RunSongDump(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunPlayCommand(int argc, char** argv);
int RunMidiDump(int argc, char** argv);
int RunMidiWrite(int argc, char** argv);
int RunImport(int argc, char** argv);
int RunConvert(int argc, char** argv);
#ifdef KOTORIBA_TOOL_EXPORT
int RunExport(int argc, char** argv);
#endif
int RunSongs(int argc, char** argv);
int RunFetchSong(int argc, char** argv);
int RunLibrary(int argc, char** argv);
int RunFit(int argc, char** argv);
int RunListen(int argc, char** argv);

namespace {

const Command kCommands[] = {
    {"version", "", RunVersion},
    {"song-dump", "FILE [--download]", RunSongDump},
    {"render", "FILE OUT.mid [--program P] [--tempo T]", RunRender},
    {"play",
     "FILE [--midi-out DEV] [--soundfont SF2] [--tempo T] [--program P] [--count-in] "
     "[--loop FIRST:LAST] [--ladder START:STEP] [--import [--accompaniment [--mute-melody]]]",
     RunPlayCommand},
    {"midi-dump", "FILE", RunMidiDump},
    {"midi-write", "IN OUT", RunMidiWrite},
    {"import",
     "FILE.mid|FILE.midi|FILE.kar [--channel N] | FILE.musicxml|FILE.xml|FILE.mxl [--part N]",
     RunImport},
    {"convert", "IN OUT.(ksd|musicxml|xml|mxl) [--channel N] [--part N] [--notation N]",
     RunConvert},
#ifdef KOTORIBA_TOOL_EXPORT
    {"export",
     "FILE OUT.(bmp|png|svg|pdf) [--notation N] [--display reduced] [--key K] [--dpi N] "
     "[--paper a4|letter] [--legend]",
     RunExport},
#endif
    {"songs", "[--server URL] [--search WORD]", RunSongs},
    {"fetch-song", "KEY OUT [--server URL]", RunFetchSong},
    {"library", "[--start DIR] [--search WORD]", RunLibrary},
    {"fit", "FILE [--notation N]", RunFit},
    {"listen", "SONG TAKE [--tempo T] [--key K] [--notation N] [--tolerance CENTS]", RunListen},
};

void PrintCommands() {
    PrintUsage("usage: kotoriba-tool COMMAND [ARGS] ");
    PrintLine(ToolText("kotoriba-tool", "(説明は kotoriba-tool --help にあります)"));
    PrintLine(ToolText("kotoriba-tool", "コマンド:"));
    for (const Command& command : kCommands) {
        std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
    }
}

}  // namespace

int RunVersion(int, char**) {
    std::printf("kotoriba-tool %s\n", KOTORIBA_VERSION);
    return 0;
}

std::span<const Command> Commands() { return kCommands; }

int RunTool(int argc, char** argv) {
    if (argc >= 2) {
        const std::string_view name = argv[1];
        if (name == "--help" || name == "-h" || name == "help") {
            std::fputs(HelpText().c_str(), stdout);
            return 0;
        }
        if (name == "--version") return RunVersion(argc - 2, argv + 2);
        for (const Command& command : kCommands) {
            if (name == command.name) return command.run(argc - 2, argv + 2);
        }
    }
    PrintCommands();
    return 2;
}

}  // namespace kotoriba::tool
