// The library button: the library dialog over the start folder's Archive and
// the user's own, and
// the chosen song opened as a file chosen in the open dialog is.

#include <QPointer>
#include <QTimer>
#include <filesystem>

#include "app/data_folder.h"
#include "app/main_window.h"
#include "library/ui/library_dialog.h"

namespace kotoriba {
namespace {

// The pressed face is seen before the dialog covers the window.
constexpr int kLibraryDelayMs = 50;

// The delay of a press; a second press while it runs would queue a second
// dialog. The timer dies with its window.
QPointer<QTimer> g_libraryDelay;

}  // namespace

void MainWindow::OpenLibrary() {
    if (g_libraryDelay && g_libraryDelay->isActive()) return;
    if (!g_libraryDelay) {
        g_libraryDelay = new QTimer(this);
        g_libraryDelay->setSingleShot(true);
        g_libraryDelay->setInterval(kLibraryDelayMs);
        connect(g_libraryDelay, &QTimer::timeout, this, [this] {
            const std::optional<std::filesystem::path> chosen = LibraryDialog::Run(
                this, std::filesystem::path(startFolder_.toStdString()), services_.reporter,
                std::filesystem::path(UserArchiveFolder().toStdString()));
            if (chosen) OpenSongPath(QString::fromStdString(chosen->string()));
        });
    }
    g_libraryDelay->start();
}

}  // namespace kotoriba
