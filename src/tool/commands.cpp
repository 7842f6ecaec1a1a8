#include "tool/commands.h"

namespace kotoriba::tool {

// Declarations of the subcommands defined in the other files of this folder.
// (Add one line here and one row below for each new subcommand.)

namespace {
const Command kCommands[] = {
    {nullptr, nullptr, nullptr},
};
}  // namespace

std::span<const Command> Commands() {
    return std::span<const Command>(kCommands, std::size(kCommands) - 1);
}

}  // namespace kotoriba::tool
