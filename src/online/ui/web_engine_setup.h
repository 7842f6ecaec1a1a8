#pragma once
// Qt WebEngine's Chromium needs a few switches on the machines we run on:
// without a sandbox as root (Chromium refuses to start otherwise), no GPU on
// the offscreen platform, and no background fetches of its own.

namespace kotoriba {

// Adds the switches to QTWEBENGINE_CHROMIUM_FLAGS; call before the
// QApplication is made.
void PrepareWebEngine();

}  // namespace kotoriba
