#pragma once
// The main window's choices kept between runs: notation, display size,
// lyrics, tempo and key, in the user's config folder
// (~/.config/kotoriba/kotoriba.conf, or under $XDG_CONFIG_HOME). A first
// start, and a value that is missing or out of range, give today's defaults.

#include <QSettings>
#include <QString>

#include "app/command_line.h"

namespace kotoriba {

class MainWindow;

struct WindowSettings {
    int notation = 1;     // 0..4 in the notation combo's order; 1 尺八(都山流)
    int displaySize = 0;  // 0 標準表示, 1 縮小表示
    int lyrics = 0;       // 0 表示, 1 非表示
    int tempo = 120;      // 30..340
    int key = 0;          // -12..12

    bool operator==(const WindowSettings&) const = default;
};

// The store of every kept choice (this file's and the sound settings').
QSettings OpenSettings();

WindowSettings LoadWindowSettings();
void SaveWindowSettings(const WindowSettings& settings);
// Forgets every kept choice (--reset-settings).
void ForgetWindowSettings();
// The file they are kept in.
QString WindowSettingsPath();

// What the window's controls show, and the controls set to settings as the
// user would set them (their handlers run).
WindowSettings SettingsOf(MainWindow& window);
void ApplySettings(MainWindow& window, const WindowSettings& settings);

// A run of the program: the window starts with the kept choices (forgotten
// first with --reset-settings) and leaves its own when it closes. A
// screenshot run shows the window as anyone's first start does and keeps
// nothing.
void StartWithSettings(MainWindow& window, const CommandLine& options);
void KeepSettings(MainWindow& window, const CommandLine& options);

}  // namespace kotoriba
