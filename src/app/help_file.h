#pragma once
// The help: the pages shipped with the program (share/kotoriba/help/
// index.html), or else the help file "Kotoriba.chm" in the folder the program
// was started from, opened with the desktop's viewer for it.

#include <QString>

namespace kotoriba {

// The help page in sharedFolder when it is there, else the start folder's
// help file (which may be missing too).
QString HelpFilePath(const QString& sharedFolder, const QString& startFolder);

// Opens the help of the running program; a missing file is passed over
// without a message.
void OpenHelp(const QString& startFolder);

}  // namespace kotoriba
