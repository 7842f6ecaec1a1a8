#pragma once
// The scores opened last, newest first, and the folder the open dialog was
// last left in; kept with the other choices (settings.h).

#include <QString>
#include <QStringList>

namespace kotoriba {

inline constexpr int kMaxRecentFiles = 10;

// files with path in front, once, and no more than kMaxRecentFiles.
QStringList WithRecentFile(QStringList files, const QString& path);

QStringList LoadRecentFiles();
void SaveRecentFiles(const QStringList& files);
// path first in the kept list.
void RememberRecentFile(const QString& path);
// The kept list without path (a file that is gone).
void ForgetRecentFile(const QString& path);

// The folder of the last file chosen in the open dialog; empty at first.
QString LoadLastFolder();
void SaveLastFolder(const QString& folder);

// True for the files the window opens: song files (.ksd), MIDI and karaoke
// files, MusicXML scores.
bool IsScoreFile(const QString& path);

}  // namespace kotoriba
