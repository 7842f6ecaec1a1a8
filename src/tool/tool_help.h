#pragma once
// What kotoriba-tool --help prints: every command with its arguments and what
// it does, then what each kind of value means.

#include <string>

namespace kotoriba::tool {

std::string HelpText();

}  // namespace kotoriba::tool
