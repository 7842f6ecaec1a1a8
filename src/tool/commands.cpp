#include "tool/commands.h"

namespace kotoriba::tool {

// Declarations of the subcommands defined in the other files of this folder.
// (Add one line here and one row below for each new subcommand.)

int RunSongDump(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunMidiDump(int argc, char** argv);
int RunMidiWrite(int argc, char** argv);
int RunImport(int argc, char** argv);
int RunPlayCommand(int argc, char** argv);
#ifdef KOTORIBA_TOOL_EXPORT
int RunExport(int argc, char** argv);
#endif
int RunSongs(int argc, char** argv);
int RunFetchSong(int argc, char** argv);
int RunLibrary(int argc, char** argv);
int RunFit(int argc, char** argv);

namespace {
const Command kCommands[] = {
    {"song-dump", "FILE [--download]", RunSongDump},
    {"render", "FILE OUT.mid [--program P] [--tempo T]", RunRender},
    {"play",
     "FILE [--midi-out DEV] [--soundfont SF2] [--tempo T] [--program P] [--count-in] "
     "[--loop FIRST:LAST] [--ladder START:STEP]",
     RunPlayCommand},
    {"midi-dump", "FILE", RunMidiDump},
    {"midi-write", "IN OUT", RunMidiWrite},
    {"import", "FILE.mid", RunImport},
#ifdef KOTORIBA_TOOL_EXPORT
    {"export", "FILE OUT.(bmp|png|pdf) [--notation N] [--display reduced] [--key K]", RunExport},
#endif
    {"songs", "[--server URL] [--search WORD]", RunSongs},
    {"fetch-song", "KEY OUT [--server URL]", RunFetchSong},
    {"library", "[--start DIR] [--search WORD]", RunLibrary},
    {"fit", "FILE [--notation N]", RunFit},
    {nullptr, nullptr, nullptr},
};
}  // namespace

std::span<const Command> Commands() {
    return std::span<const Command>(kCommands, std::size(kCommands) - 1);
}

}  // namespace kotoriba::tool
