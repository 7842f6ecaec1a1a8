#pragma once
// What the online dialogs share: their colours, font and close delay.

#include <QColor>

class QDialog;
class QWidget;

namespace kotoriba {

inline const QColor kOnlineBackground{172, 205, 172};
inline const QColor kOnlineTextColour{64, 127, 64};
// A button that closes its dialog waits this long, so that its face is seen sunken.
inline constexpr int kCloseDelayMs = 100;

// The dialog font, the green ground and text.
void ApplyOnlineLook(QDialog& dialog);
// Gives a control the application's colours back (the dialog's green is for
// the dialog itself).
void KeepDefaultColours(QWidget& control);

}  // namespace kotoriba
