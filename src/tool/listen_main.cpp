// kotoriba-tool-listen: the listening command of kotoriba-tool, which starts
// this program for it (see tool/commands.h). It links libsndfile and aubio,
// which the other commands never load.

#include "tool/commands.h"

int main(int argc, char** argv) {
    using namespace kotoriba::tool;
    return RunTool(argc, argv, ToolPart::Listening, ListeningRunners());
}
