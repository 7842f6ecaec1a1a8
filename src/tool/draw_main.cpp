// kotoriba-tool-draw: the drawing commands of kotoriba-tool, which starts
// this program for them (see tool/commands.h). It links Qt Widgets and
// PrintSupport, which the other commands never load.

#include "tool/commands.h"

int main(int argc, char** argv) {
    using namespace kotoriba::tool;
    return RunTool(argc, argv, ToolPart::Drawing, DrawingRunners());
}
