#pragma once
// The per-user data folder: <generic data location>/<name>, created with every
// missing parent on first use. Holds files the program writes for itself.

#include <QString>

namespace kotoriba {

// Returns the folder's path without a trailing separator. A file or folder of
// that path that exists already is left as it is; a folder that cannot be
// created is not reported (later writes into it report their own failure).
QString FindOrCreateDataFolder(const QString& name);

}  // namespace kotoriba
