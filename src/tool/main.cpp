// kotoriba-tool: the engine on the command line, one subcommand per job, JSON
// out. The subcommands live in kotoriba_tool_lib (see tool/commands.h).

#include <cstdio>
#include <exception>

#include "tool/commands.h"
#include "tool/tool_text.h"

int main(int argc, char** argv) {
    // What the standard library throws (a path it cannot take, memory) ends the
    // command with a message and a failure status, never with an abort.
    try {
        return kotoriba::tool::RunTool(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kotoriba-tool: %s\n", error.what());
    } catch (...) {
        kotoriba::tool::PrintError(kotoriba::tool::ToolText("kotoriba-tool", "予期しない失敗です"));
    }
    return 1;
}
