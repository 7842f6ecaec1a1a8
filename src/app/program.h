#pragma once
// The program around its main window: the window runs modally and the program
// ends when it closes.

#include <QString>
#include <memory>

#include "app/command_line.h"
#include "platform/error_box.h"

namespace kotoriba {

class MainWindow;

// Needs a QApplication. Returns the program's exit status.
int RunProgram(const CommandLine& options);

// Saves the window's client area, pixel (0, 0) at client (0, 0), as a PNG.
bool SaveScreenshot(MainWindow& window, const QString& path);

// Where the program's reports go: a message box for the user, or stderr for a
// screenshot run, which nobody is there to answer.
std::unique_ptr<ErrorSink> MakeErrorSink(const CommandLine& options);

}  // namespace kotoriba
