// The main window's download button: the song server's list with its store
// pages; a song saved there by "楽譜を開く" into the user's Archive is opened
// here.

#include "app/data_folder.h"
#include "app/main_window.h"
#include "online/ui/web_dialog.h"

namespace kotoriba {

void MainWindow::DownloadSongs() {
    OnlineSettings settings;
    settings.server = options_.server;
    // The preview is rendered into the data folder.
    MakeFolder(dataFolder_);
    settings.dataFolder = dataFolder_.toStdString();
    settings.archiveFolder = UserArchiveFolder().toStdString();
    settings.notation = CurrentNotation();
    const std::optional<std::filesystem::path> chosen =
        WebDialog::Run(this, settings, services_.reporter, services_.playback);
    if (chosen) OpenSongPath(QString::fromStdString(chosen->string()));
}

}  // namespace kotoriba
