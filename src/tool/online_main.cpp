// kotoriba-tool-online: the song server's commands of kotoriba-tool, which
// starts this program for them (see tool/commands.h). It links the HTTP client
// that the engine's commands never load.

#include "tool/commands.h"

int main(int argc, char** argv) {
    using namespace kotoriba::tool;
    return RunTool(argc, argv, ToolPart::Online, OnlineRunners());
}
