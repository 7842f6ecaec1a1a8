// The library button: the library dialog over the start folder's Archive, and
// the chosen song opened as a file chosen in the open dialog is.

#include <QTimer>
#include <filesystem>

#include "app/main_window.h"
#include "library/ui/library_dialog.h"

namespace kotoriba {
namespace {

// The pressed face is seen before the dialog covers the window.
constexpr int kLibraryDelayMs = 50;

}  // namespace

void MainWindow::OpenLibrary() {
    QTimer::singleShot(kLibraryDelayMs, this, [this] {
        const std::optional<std::filesystem::path> chosen =
            LibraryDialog::Run(this, std::filesystem::path(startFolder_.toStdString()));
        if (chosen) OpenSongPath(QString::fromStdString(chosen->string()));
    });
}

}  // namespace kotoriba
