#pragma once
// The subcommands of kotoriba-tool and the dispatch that main() calls. Each
// subcommand lives in a <job>_commands.cpp file of this folder (the build
// picks up every file) and has one row in the table in commands.cpp.

#include <span>

namespace kotoriba::tool {

struct Command {
    const char* name;
    const char* usage;                  // the arguments, for the usage text
    int (*run)(int argc, char** argv);  // argv holds the arguments after the name
};

// Every subcommand, in the order the usage text lists them.
std::span<const Command> Commands();

// Runs the subcommand named by argv[1] with the arguments after it. --help
// (-h, help) and --version print on stdout and return 0; no name or an
// unknown one prints the usage on stderr and returns 2.
int RunTool(int argc, char** argv);

}  // namespace kotoriba::tool
