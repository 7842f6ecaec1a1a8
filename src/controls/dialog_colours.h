#pragma once
// The colours the program's windows share: their green ground and the text
// drawn on it. The button faces are drawn on the same green (tools/draw_faces).

#include <QColor>

namespace kotoriba {

// The ground of the main window, the import dialog and the button faces; the
// controls on it keep their default colours.
inline const QColor kDialogBackground{172, 205, 172};
// Text written straight on that ground (the import dialog's labels).
inline const QColor kDialogTextColour{64, 127, 64};

}  // namespace kotoriba
