#pragma once
// KotoribaApp: runs the main window modally; the program ends when it closes.

#include <QString>
#include <memory>

#include "app/command_line.h"
#include "platform/error_box.h"

namespace kotoriba {

class MainWindow;

class KotoribaApp {
  public:
    // Needs a QApplication. Returns the program's exit status.
    static int Run(const CommandLine& options);

    // Saves the window's client area, pixel (0, 0) at client (0, 0), as a PNG.
    static bool SaveScreenshot(MainWindow& window, const QString& path);

    // Where the program's reports go: a message box for the user, or stderr
    // for a screenshot run, which nobody is there to answer.
    static std::unique_ptr<ErrorSink> MakeErrorSink(const CommandLine& options);
};

}  // namespace kotoriba
