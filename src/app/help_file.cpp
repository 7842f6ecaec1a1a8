#include "app/help_file.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "app/install_paths.h"

namespace kotoriba {

QString HelpFilePath(const QString& sharedFolder, const QString& startFolder) {
    const QString page = QDir(sharedFolder).filePath(QStringLiteral("help/index.html"));
    if (QFileInfo(page).isFile()) return QDir::cleanPath(page);
    return QDir::cleanPath(QDir(startFolder).filePath(QStringLiteral("Kotoriba.chm")));
}

void OpenHelp(const QString& startFolder) {
    const QString path = HelpFilePath(SharedDataFolder(), startFolder);
    // The desktop's opener would show its own error box for a missing file.
    if (!QFileInfo(path).isFile()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace kotoriba
