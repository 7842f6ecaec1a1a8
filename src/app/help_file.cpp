#include "app/help_file.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kotoriba {

QString HelpFilePath(const QString& startFolder) {
    return QDir::cleanPath(QDir(startFolder).filePath(QStringLiteral("Kotoriba.chm")));
}

void OpenHelp(const QString& startFolder) {
    const QString path = HelpFilePath(startFolder);
    // The desktop's opener would show its own error box for a missing file.
    if (!QFileInfo(path).isFile()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace kotoriba
