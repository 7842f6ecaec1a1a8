#pragma once
// Running work on the user-interface thread from any thread: the player's
// callbacks and the workers hand every effect on windows to PostToUi. The GUI
// installs a poster that queues the call to its UI thread; without one the
// call runs at once on the calling thread (the tool and engine tests).

#include <functional>

namespace kotoriba {

using UiTask = std::function<void()>;
using UiPoster = std::function<void(UiTask task)>;

// Hands task to the installed poster; callable from any thread.
void PostToUi(UiTask task);

// Installs poster (an empty one restores running at once). Returns the previous one.
UiPoster InstallUiPoster(UiPoster poster);

}  // namespace kotoriba
