#include "platform/ui_post.h"

#include <mutex>
#include <utility>

namespace kotoriba {
namespace {

std::mutex& PosterMutex() {
    static std::mutex mutex;
    return mutex;
}

UiPoster& Poster() {
    static UiPoster poster;
    return poster;
}

}  // namespace

void PostToUi(UiTask task) {
    UiPoster poster;
    {
        std::lock_guard lock(PosterMutex());
        poster = Poster();
    }
    // The poster runs outside the lock: a task run at once may post again.
    if (poster) {
        poster(std::move(task));
    } else if (task) {
        task();
    }
}

UiPoster InstallUiPoster(UiPoster poster) {
    std::lock_guard lock(PosterMutex());
    return std::exchange(Poster(), std::move(poster));
}

}  // namespace kotoriba
