#pragma once
// What the online dialogs share: their colours, font and close delay.

#include <QColor>
#include <QString>
#include <span>
#include <string_view>
#include <vector>

#include "controls/button_picture.h"
#include "controls/dialog_palette.h"

class QDialog;
class QWidget;

namespace kotoriba {

inline const QColor kOnlineBackground{172, 205, 172};
inline const QColor kOnlineTextColour{64, 127, 64};
// A button that closes its dialog waits this long, so that its face is seen sunken.
inline constexpr int kCloseDelayMs = 100;

// The dialog font, the green ground and text.
void ApplyOnlineLook(QDialog& dialog);
// One button of a dialog's set: its label (UTF-8) and client rectangle.
struct OnlineButton {
    const char* label;
    PixelRect rect;
};

// Creates the buttons of a dialog, in order, on parent in the set of buttons,
// each with its index as control id; press gets that index, release does
// nothing. Returns the controls in the same order.
std::vector<OffscreenControl*> CreateButtonSet(ButtonPicture& buttons, QWidget& parent,
                                               std::span<const OnlineButton> specs,
                                               const ButtonHandler& press,
                                               const QColor& textColour);

// A CP932 text from the song server, decoded.
QString FromCp932(std::string_view bytes);

}  // namespace kotoriba
