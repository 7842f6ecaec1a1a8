#pragma once
// The seven buttons of the main window: their labels (the leading spaces place
// the text on the face), their controls' ids and their places in pixels.

#include <QCoreApplication>
#include <QString>
#include <array>

#include "controls/picture_slot.h"

namespace kotoriba {

enum class MainButton { Quit = 0, Open, PlayStop, Library, Help, Output, Download };
inline constexpr int kMainButtonCount = 7;

struct MainButtonRow {
    MainButton button;
    int controlId;
    const char* label;  // UTF-8, translated by MainButtonLabel
    int left;
    int right;
};

// All 88 x 27, along the bottom of the window.
inline constexpr int kMainButtonTop = 686;
inline constexpr int kMainButtonBottom = 713;

// In index order: the index is the control id the press handler receives.
inline constexpr std::array<MainButtonRow, kMainButtonCount> kMainButtons = {{
    {MainButton::Quit, 1001, QT_TRANSLATE_NOOP("kotoriba::MainWindow", "   終  了"), 960, 1048},
    {MainButton::Open, 1002, QT_TRANSLATE_NOOP("kotoriba::MainWindow", "   読　込"), 20, 108},
    {MainButton::PlayStop, 1067, QT_TRANSLATE_NOOP("kotoriba::MainWindow", "   再　生"), 340, 428},
    {MainButton::Library, 1068, QT_TRANSLATE_NOOP("kotoriba::MainWindow", "   書　庫"), 120, 208},
    {MainButton::Help, 1077, QT_TRANSLATE_NOOP("kotoriba::MainWindow", "   ヘルプ"), 860, 948},
    {MainButton::Output, 1078, QT_TRANSLATE_NOOP("kotoriba::MainWindow", " 画像/印刷"), 600, 688},
    {MainButton::Download, 1079, QT_TRANSLATE_NOOP("kotoriba::MainWindow", "  ﾀﾞｳｳﾛｰﾄﾞ"), 220, 308},
}};

// The play button's label while a song plays.
inline constexpr const char* kStopLabel = QT_TRANSLATE_NOOP("kotoriba::MainWindow", "   停　止");

inline PixelRect MainButtonRect(int index) {
    const MainButtonRow& button = kMainButtons[index];
    return {button.left, kMainButtonTop, button.right, kMainButtonBottom};
}

// The labels in the program's language.
inline QString MainButtonLabel(int index) {
    return QCoreApplication::translate("kotoriba::MainWindow", kMainButtons[index].label);
}
inline QString StopLabel() {
    return QCoreApplication::translate("kotoriba::MainWindow", kStopLabel);
}

}  // namespace kotoriba
