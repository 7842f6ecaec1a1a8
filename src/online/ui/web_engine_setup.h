#pragma once
// Qt WebEngine's Chromium needs a few switches on the machines we run on: no
// GPU on the offscreen platform, no background fetches of its own, and no
// sandbox only where the system cannot run one (as root Chromium refuses to
// start with it; without user namespaces it cannot make it).

#include <string>

namespace kotoriba {

// Why Chromium's sandbox cannot run here; empty when it can.
std::string SandboxUnavailableReason();

// Adds the switches to QTWEBENGINE_CHROMIUM_FLAGS (and says on stderr when the
// sandbox is off, and why); call before the QApplication is made.
void PrepareWebEngine();

}  // namespace kotoriba
