#pragma once
// What the online dialogs share beyond the program's dialog look.

#include <QString>
#include <string_view>

#include "controls/dialog_look.h"

namespace kotoriba {

// A button that closes its dialog waits this long, so that its face is seen sunken.
inline constexpr int kCloseDelayMs = 100;

// A CP932 text from the song server, decoded.
QString FromCp932(std::string_view bytes);

}  // namespace kotoriba
