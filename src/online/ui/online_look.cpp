#include "online/ui/online_look.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QPalette>

#include "controls/dialog_units.h"

namespace kotoriba {

void ApplyOnlineLook(QDialog& dialog) {
    QFont font(QString::fromLatin1(kDialogFontFamily));
    font.setPixelSize(kDialogFontPixels);
    dialog.setFont(font);
    QPalette own = dialog.palette();
    own.setColor(QPalette::Window, kOnlineBackground);
    own.setColor(QPalette::WindowText, kOnlineTextColour);
    dialog.setPalette(own);
}

void KeepDefaultColours(QWidget& control) {
    QPalette defaults = control.palette();
    const QPalette application = QApplication::palette(&control);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        defaults.setColor(role, application.color(role));
    control.setPalette(defaults);
}

}  // namespace kotoriba
