// kotoriba-tool: the engine on the command line, one subcommand per job, JSON out.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "tool/commands.h"

namespace {

int PrintVersion(int, char**) {
    std::printf("kotoriba-tool %s\n", KOTORIBA_VERSION);
    return 0;
}

const kotoriba::tool::Command kBuiltIn[] = {
    {"version", "", PrintVersion},
};

void PrintUsage() {
    std::fprintf(stderr, "usage: kotoriba-tool COMMAND [ARGS]\ncommands:\n");
    for (const auto& command : kBuiltIn)
        std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
    for (const auto& command : kotoriba::tool::Commands())
        std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    const std::string_view name = argv[1];
    for (const auto& command : kBuiltIn) {
        if (name == command.name) return command.run(argc - 2, argv + 2);
    }
    for (const auto& command : kotoriba::tool::Commands()) {
        if (name == command.name) return command.run(argc - 2, argv + 2);
    }
    PrintUsage();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // What the standard library throws (a path it cannot take, memory) ends the
    // command with a message and a failure status, never with an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kotoriba-tool: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "kotoriba-tool: unexpected failure\n");
    }
    return 1;
}
