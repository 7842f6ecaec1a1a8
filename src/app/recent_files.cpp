/*
 * Keeps the list of recent score files, newest first, and the last folder in the program's
 * settings. Nothing is cached here: remembering or forgetting a file loads the stored list,
 * changes it and saves it again.
 */
#include "app/recent_files.h"

#include <QFile>
#include <QFileInfo>

#include "app/settings.h"
#include "import/import_pipeline.h"
#include "import/musicxml_reader.h"

namespace kotoriba {
namespace {

const char* const kRecentFilesKey = "recent/files";
const char* const kLastFolderKey = "recent/folder";

std::filesystem::path FilePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

// Removing before prepending moves a known file to the front instead of listing it twice: a, b, c
// with b gives b, a, c.
QStringList WithRecentFile(QStringList files, const QString& path) {
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecentFiles) files.removeLast();
    return files;
}

QStringList LoadRecentFiles() {
    QStringList files = OpenSettings().value(QLatin1String(kRecentFilesKey)).toStringList();
    // A list edited by hand may be longer, or hold empty rows.
    files.removeAll(QString());
    while (files.size() > kMaxRecentFiles) files.removeLast();
    return files;
}

void SaveRecentFiles(const QStringList& files) {
    QSettings store = OpenSettings();
    store.setValue(QLatin1String(kRecentFilesKey), files);
    // Writes the change out now rather than at some later time.
    store.sync();
}

void RememberRecentFile(const QString& path) {
    // Made absolute so that the entry does not depend on the working directory.
    SaveRecentFiles(WithRecentFile(LoadRecentFiles(), QFileInfo(path).absoluteFilePath()));
}

// The path must match the stored, absolute spelling exactly; without a match nothing is written.
void ForgetRecentFile(const QString& path) {
    QStringList files = LoadRecentFiles();
    if (files.removeAll(path) > 0) SaveRecentFiles(files);
}

QString LoadLastFolder() { return OpenSettings().value(QLatin1String(kLastFolderKey)).toString(); }

void SaveLastFolder(const QString& folder) {
    QSettings store = OpenSettings();
    store.setValue(QLatin1String(kLastFolderKey), folder);
    store.sync();
}

bool IsScoreFile(const QString& path) {
    const std::filesystem::path file = FilePath(path);
    return QFileInfo(path).suffix().compare(QLatin1String("ksd"), Qt::CaseInsensitive) == 0 ||
           IsMidiFilePath(file) || IsMusicXmlPath(file);
}

}  // namespace kotoriba
