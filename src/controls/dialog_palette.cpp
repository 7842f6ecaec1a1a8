/*
 * Copies two colour roles from the application's palette for this kind of control into the
 * control's own palette, leaving its other roles alone.
 */
#include "controls/dialog_palette.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace kotoriba {

void KeepDefaultColours(QWidget& control) {
    QPalette defaults = control.palette();
    const QPalette application = QApplication::palette(&control);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        defaults.setColor(role, application.color(role));
    control.setPalette(defaults);
}

}  // namespace kotoriba
