#pragma once
// The program's UI poster: tasks posted from any thread run in the event loop
// of the application's thread, in the order they were posted. Installed where
// the QApplication is made (main, the GUI test programs) and removed before it
// goes. A task that refers to a window guards it with a QPointer made on the
// UI thread: a task queued for a window that has closed then does nothing.

#include "platform/ui_post.h"

namespace kotoriba {

// A poster that queues each task to the QApplication's thread; a task posted
// when there is no application is dropped.
UiPoster QueuedUiPoster();

// Installs QueuedUiPoster for its lifetime, then restores the previous poster.
class ScopedQueuedUiPoster {
  public:
    ScopedQueuedUiPoster();
    ~ScopedQueuedUiPoster();
    ScopedQueuedUiPoster(const ScopedQueuedUiPoster&) = delete;
    ScopedQueuedUiPoster& operator=(const ScopedQueuedUiPoster&) = delete;

  private:
    UiPoster previous_;
};

}  // namespace kotoriba
