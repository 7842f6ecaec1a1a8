#pragma once
// The subcommands of kotoriba-tool and the dispatch that main() calls. Each
// subcommand lives in a <job>_commands.cpp file of this folder and has one row
// in the table in commands.cpp.
//
// The commands are run by four programs, each linking what its commands need
// and no more, so that a command never loads the libraries of another: the
// engine's commands by kotoriba-tool itself; the song server's (the HTTP
// client) by kotoriba-tool-online; the drawing commands (Qt Widgets and
// PrintSupport) by kotoriba-tool-draw; listening to a take (libsndfile and
// aubio) by kotoriba-tool-listen. kotoriba-tool starts the program of a
// command that is not its own (lib/kotoriba/ beside its bin/), with the same
// arguments and streams, and ends with its status.

#include <span>

namespace kotoriba::tool {

// The program that runs a command.
enum class ToolPart { Engine, Online, Drawing, Listening };

struct Command {
    const char* name;
    const char* usage;  // the arguments, for the usage text
    ToolPart part;
};

// How one program runs the commands of its part.
struct Runner {
    const char* name;
    int (*run)(int argc, char** argv);  // argv holds the arguments after the name
};

// Every subcommand, in the order the usage text lists them.
std::span<const Command> Commands();
// The runners of each part, defined with its commands: the engine's in
// kotoriba_tool_lib, the others in the library of their program.
std::span<const Runner> EngineRunners();
std::span<const Runner> OnlineRunners();
std::span<const Runner> DrawingRunners();
std::span<const Runner> ListeningRunners();

// Runs the subcommand named by argv[1] with the arguments after it, as the
// program of part holding runners; kotoriba-tool (part Engine) runs a command
// of another part in that part's program. --help (-h, help) and --version
// print on stdout and return 0; no name or an unknown one (or, in the other
// programs, a command not theirs) prints the usage on stderr and returns 2.
// What the standard library throws ends the command with a message and status 1;
// so does JSON that cannot reach stdout (a full disk behind a redirection).
int RunTool(int argc, char** argv, ToolPart part, std::span<const Runner> runners);
// The same as kotoriba-tool.
int RunTool(int argc, char** argv);

}  // namespace kotoriba::tool
