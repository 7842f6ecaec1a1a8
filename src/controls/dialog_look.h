#pragma once
// What every dialog of the program shares: the dialog font and a fixed size in
// dialog units, the green ground and text (its controls keep the default
// colours), and a row of bitmap buttons made from a table.

#include <QColor>
#include <QString>
#include <span>

#include "controls/button_picture.h"
#include "controls/dialog_colours.h"
#include "controls/picture_slot.h"

class QDialog;
class QWidget;

namespace kotoriba {


// Sets the caption, the dialog font, the fixed size and the green palette.
void ApplyDialogLook(QDialog& dialog, const QString& caption, int widthUnits, int heightUnits);
// Gives a control on a green dialog the application's ground and text colours.
void KeepDefaultColours(QWidget& control);

struct ButtonSpec {
    const char* label;  // UTF-8
    PixelRect rect;     // client pixels
};

// Creates the set with one new OffscreenControl on parent per spec, row i on
// controls[i] with control id i, faces 130 and 129.
void CreateButtonRows(ButtonPicture& buttons, ButtonHandler press, ButtonHandler release,
                      QWidget& parent, std::span<const ButtonSpec> specs,
                      std::span<OffscreenControl*> controls);

}  // namespace kotoriba
