#pragma once
// Window layouts are given in dialog units of the dialog font (a 12-pixel
// proportional Gothic): a horizontal unit is a quarter of the average
// character width (7 pixels), a vertical one an eighth of the character
// height (12 pixels). The main window's 619 x 479 units give a client area of
// 1083 x 719 pixels, wide enough for the cells of both score layouts.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QWidget>

namespace kotoriba {

// Rounds to the nearest pixel, halves up.
constexpr int DialogUnitsToPixelsX(int units) { return (units * 7 * 2 + 4) / 8; }
constexpr int DialogUnitsToPixelsY(int units) { return (units * 12 * 2 + 8) / 16; }

inline QRect DialogUnitRect(int x, int y, int width, int height) {
    return QRect(DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y), DialogUnitsToPixelsX(width),
                 DialogUnitsToPixelsY(height));
}

// The dialogs' font: the metric twin of the 9-point Windows P Gothic.
inline constexpr const char* kDialogFontFamily = "IPAPGothic";
inline constexpr int kDialogFontPixels = 12;

}  // namespace kotoriba
