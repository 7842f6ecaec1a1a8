#pragma once
// What the online dialogs share beyond the program's dialog look.

#include "controls/dialog_look.h"

namespace kotoriba {

// A button that closes its dialog waits this long, so that its face is seen sunken.
inline constexpr int kCloseDelayMs = 100;

}  // namespace kotoriba
