#pragma once
// The subcommands of kotoriba-tool. Each lives in its own source file and is
// listed in commands.cpp.

#include <span>

namespace kotoriba::tool {

struct Command {
    const char* name;
    const char* usage;                  // the arguments, for the usage text
    int (*run)(int argc, char** argv);  // argv holds the arguments after the name
};

std::span<const Command> Commands();

}  // namespace kotoriba::tool
