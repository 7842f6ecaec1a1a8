/*
 * Derives the program's folders from Qt's per-user data location; asking for a path creates
 * nothing, only MakeFolder does.
 */
#include "app/data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "library/song_library.h"

namespace kotoriba {

QString UserDataFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath();
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("kotoriba")));
}

QString UserArchiveFolder() {
    return QDir(UserDataFolder()).filePath(QString::fromLatin1(kArchiveFolderName));
}

bool MakeFolder(const QString& folder) {
    if (!QFileInfo::exists(folder)) QDir().mkpath(folder);
    // Checked afresh instead of using mkpath's result, so an existing folder, a file and a failed
    // creation are all answered here.
    return QFileInfo(folder).isDir();
}

}  // namespace kotoriba
