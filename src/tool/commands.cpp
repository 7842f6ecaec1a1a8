#include "tool/commands.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tool/tool_help.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {

// The engine's subcommands, defined in the other files of this folder; the
// other parts' commands have their runners beside them (online_commands.cpp,
// export_commands.cpp, listen_commands.cpp). A new command gets its row in
// kCommands and its runner in its part's table, nothing else.
int RunVersion(int argc, char** argv);
int RunSongDump(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunPlayCommand(int argc, char** argv);
int RunMidiDump(int argc, char** argv);
int RunMidiWrite(int argc, char** argv);
int RunImport(int argc, char** argv);
int RunConvert(int argc, char** argv);
int RunLibrary(int argc, char** argv);
int RunFit(int argc, char** argv);

namespace {

const Command kCommands[] = {
    {"version", "", ToolPart::Engine},
    {"song-dump", "FILE [--download]", ToolPart::Engine},
    {"render", "FILE OUT.mid [--program P] [--tempo T]", ToolPart::Engine},
    {"play",
     "FILE [--midi-out DEV] [--soundfont SF2] [--tempo T] [--program P] [--count-in] "
     "[--loop FIRST:LAST] [--ladder START:STEP] [--import [--accompaniment [--mute-melody]]]",
     ToolPart::Engine},
    {"midi-dump", "FILE", ToolPart::Engine},
    {"midi-write", "IN OUT", ToolPart::Engine},
    {"import",
     "FILE.mid|FILE.midi|FILE.kar [--channel N] | FILE.musicxml|FILE.xml|FILE.mxl [--part N]",
     ToolPart::Engine},
    {"convert", "IN OUT.(ksd|musicxml|xml|mxl) [--channel N] [--part N] [--notation N]",
     ToolPart::Engine},
#ifdef KOTORIBA_TOOL_EXPORT
    {"export",
     "FILE OUT.(bmp|png|svg|pdf) [--notation N] [--display reduced] [--key K] [--dpi N] "
     "[--paper a4|letter] [--legend]",
     ToolPart::Drawing},
#endif
    {"songs", "[--server URL] [--search WORD]", ToolPart::Online},
    {"fetch-song", "KEY OUT [--server URL]", ToolPart::Online},
    {"library", "[--start DIR] [--search WORD]", ToolPart::Engine},
    {"fit", "FILE [--notation N]", ToolPart::Engine},
    {"listen", "SONG TAKE [--tempo T] [--key K] [--notation N] [--tolerance CENTS]",
     ToolPart::Listening},
};

const Runner kEngineRunners[] = {
    {"version", RunVersion},  {"song-dump", RunSongDump}, {"render", RunRender},
    {"play", RunPlayCommand}, {"midi-dump", RunMidiDump}, {"midi-write", RunMidiWrite},
    {"import", RunImport},    {"convert", RunConvert},    {"library", RunLibrary},
    {"fit", RunFit},
};

void PrintCommands() {
    PrintUsage("usage: kotoriba-tool COMMAND [ARGS] ");
    PrintLine(ToolText("kotoriba-tool", "(説明は kotoriba-tool --help にあります)"));
    PrintLine(ToolText("kotoriba-tool", "コマンド:"));
    for (const Command& command : kCommands) {
        std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
    }
}

// The program that runs the commands of part: lib/kotoriba/ beside the bin/
// of the running program, as in the installed tree and the build folder.
std::filesystem::path PartProgram(ToolPart part) {
    const char* name = part == ToolPart::Online    ? "kotoriba-tool-online"
                       : part == ToolPart::Drawing ? "kotoriba-tool-draw"
                                                   : "kotoriba-tool-listen";
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / ".." / "lib" / "kotoriba" / name).lexically_normal();
}

// Runs the command in argv in the program of its part and returns its status.
int RunInPartProgram(ToolPart part, int argc, char** argv) {
    const std::string program = PartProgram(part).string();
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(program.c_str());
    arguments.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = 0;
    const int error =
        posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ);
    if (error != 0) {
        PrintError(ToolText("kotoriba-tool", "%1 を起動できません: %2")
                       .arg(QString::fromStdString(program),
                            QString::fromLocal8Bit(std::strerror(error))));
        return 1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    // Killed by a signal, it ends as a shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int Dispatch(int argc, char** argv, ToolPart part, std::span<const Runner> runners) {
    if (argc >= 2) {
        const std::string_view name = argv[1];
        if (name == "--help" || name == "-h" || name == "help") {
            std::fputs(HelpText().c_str(), stdout);
            return 0;
        }
        if (name == "--version") return RunVersion(argc - 2, argv + 2);
        for (const Command& command : kCommands) {
            if (name != command.name) continue;
            if (command.part != part) {
                if (part != ToolPart::Engine) break;
                return RunInPartProgram(command.part, argc, argv);
            }
            for (const Runner& runner : runners) {
                if (name == runner.name) return runner.run(argc - 2, argv + 2);
            }
        }
    }
    PrintCommands();
    return 2;
}

}  // namespace

int RunVersion(int, char**) {
    std::printf("kotoriba-tool %s\n", KOTORIBA_VERSION);
    return 0;
}

// The span views a static array, so it stays valid for the whole run.
std::span<const Command> Commands() { return kCommands; }

std::span<const Runner> EngineRunners() { return kEngineRunners; }

int RunTool(int argc, char** argv, ToolPart part, std::span<const Runner> runners) {
    // What the standard library throws (a path it cannot take, memory) ends the
    // command with a message and a failure status, never with an abort.
    try {
        const int status = Dispatch(argc, argv, part, runners);
        // The JSON on stdout is the command's result too: one that could not
        // be written (a full disk behind a redirection) fails the command.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            const int error = errno;
            PrintError(ToolText("kotoriba-tool", "結果を標準出力に書き込めません: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(error))));
            return status == 0 ? 1 : status;
        }
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kotoriba-tool: %s\n", error.what());
    } catch (...) {
        PrintError(ToolText("kotoriba-tool", "予期しない失敗です"));
    }
    return 1;
}

int RunTool(int argc, char** argv) {
    return RunTool(argc, argv, ToolPart::Engine, EngineRunners());
}

}  // namespace kotoriba::tool
