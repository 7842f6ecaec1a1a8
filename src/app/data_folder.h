#pragma once
// The user's data folder, $XDG_DATA_HOME/kotoriba (~/.local/share/kotoriba):
// the songs saved from the song server (its Archive) and the files the program
// writes for itself while it plays. Nothing is created until something is
// written there.

#include <QString>

namespace kotoriba {

// The data folder's path, without a trailing separator; it may not exist.
QString UserDataFolder();
// The user's own song Archive in it.
QString UserArchiveFolder();

// Creates folder with every missing parent; true when it is a folder then. A
// file of that path is left as it is.
bool MakeFolder(const QString& folder);

}  // namespace kotoriba
