#pragma once
// The program around its main window: the program's edge. RunProgram builds
// the services (where findings go, the notices, the timer, the MIDI output and
// the playback control), hands them to the window, runs it modally and ends
// when it closes.

#include <QString>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "platform/midi_output.h"
#include "report/reporter.h"

namespace kotoriba {

class MainWindow;

// Needs a QApplication. Returns the program's exit status. The findings go to
// a box for the user, or to stderr for a screenshot run (nobody is there to
// answer a box); a test may give a sink of its own.
int RunProgram(const CommandLine& options);
int RunProgram(const CommandLine& options, DiagnosticSink& sink);

// Saves the window's client area, pixel (0, 0) at client (0, 0), as a PNG.
bool SaveScreenshot(MainWindow& window, const QString& path);

// The output setting names; a name that is no device falls back to the
// environment's setting, and when that is none either, to no output at all.
// device gets the name of the device used.
std::shared_ptr<MidiOutput> MakeMidiOutput(MidiOutputSetting setting, std::string& device);

}  // namespace kotoriba
