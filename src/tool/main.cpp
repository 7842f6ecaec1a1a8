// kotoriba-tool: the engine on the command line, one subcommand per job, JSON
// out. The subcommands live in kotoriba_tool_lib (see tool/commands.h).

#include "tool/commands.h"

int main(int argc, char** argv) { return kotoriba::tool::RunTool(argc, argv); }
