/*
 * Derives the shared folder from the executable's own place, so the tree can be moved as a whole:
 * "/usr/bin" gives "/usr/share/kotoriba".
 */
#include "app/install_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kotoriba {

QString SharedDataFolder(const QString& programFolder) {
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/kotoriba"));
}

QString SharedDataFolder() { return SharedDataFolder(QCoreApplication::applicationDirPath()); }

QString InstalledSoundFont(const QString& sharedFolder) {
    // isFile follows links, so a dangling one yields an empty path.
    const QString path = QDir(sharedFolder).filePath(QStringLiteral("soundfont.sf2"));
    // A link left behind by a removed SoundFont package leads nowhere.
    return QFileInfo(path).isFile() ? path : QString();
}

std::string InstalledSoundFontFile() {
    // Encodes the path as the file system expects; empty stays empty.
    return QFile::encodeName(InstalledSoundFont(SharedDataFolder())).toStdString();
}

}  // namespace kotoriba
