#pragma once
// CKotoribaApp: runs the main window modally; the program ends when it closes.

#include <QString>

#include "app/command_line.h"

namespace kotoriba {

class CKotoribaDlg;

class CKotoribaApp {
  public:
    // Needs a QApplication. Returns the program's exit status.
    static int Run(const CommandLine& options);

    // Saves the window's client area, pixel (0, 0) at client (0, 0), as a PNG.
    static bool SaveScreenshot(CKotoribaDlg& window, const QString& path);
};

}  // namespace kotoriba
