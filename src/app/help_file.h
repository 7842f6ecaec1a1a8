#pragma once
// The help file "Kotoriba.chm" in the folder the program was started from,
// opened with the desktop's viewer for it.

#include <QString>

namespace kotoriba {

QString HelpFilePath(const QString& startFolder);

// Opens the help file; a missing file is passed over without a message.
void OpenHelp(const QString& startFolder);

}  // namespace kotoriba
