/*
 * Queues each task to the application object's event loop; the scoped class installs that poster
 * and later puts back the one InstallUiPoster handed it.
 */
#include "controls/queued_ui_poster.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace kotoriba {

UiPoster QueuedUiPoster() {
    return [](UiTask task) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
        }
    };
}

ScopedQueuedUiPoster::ScopedQueuedUiPoster() : previous_(InstallUiPoster(QueuedUiPoster())) {}

ScopedQueuedUiPoster::~ScopedQueuedUiPoster() { InstallUiPoster(std::move(previous_)); }

}  // namespace kotoriba
