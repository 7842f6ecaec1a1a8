/*
 * Places the folder under Qt's generic data location, or under the home folder when Qt names none,
 * and creates it if nothing exists there.
 */
#include "app/data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kotoriba {

QString FindOrCreateDataFolder(const QString& name) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath();
    const QString path = QDir::cleanPath(QDir(base).filePath(name));
    if (!QFileInfo::exists(path)) QDir().mkpath(path);
    return path;
}

}  // namespace kotoriba
