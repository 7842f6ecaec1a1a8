#pragma once
// The dialogs paint their own green ground and text; the list boxes, edits
// and combos inside them keep the application's colours.

class QWidget;

namespace kotoriba {

// Gives a control the application's window and window-text colours back.
void KeepDefaultColours(QWidget& control);

}  // namespace kotoriba
