/*
 * Gives dialogs their common font, fixed size and green palette, and builds their bitmap buttons
 * from a table. Child controls inherit the dialog's palette, so KeepDefaultColours undoes the
 * green for those that should look normal.
 */
#include "controls/dialog_look.h"

#include <QApplication>
#include <QDialog>

#include "controls/dialog_units.h"

namespace kotoriba {

void ApplyDialogLook(QDialog& dialog, const QString& caption, int widthUnits, int heightUnits) {
    dialog.setWindowTitle(caption);
    QFont dialogFont(QString::fromLatin1(kDialogFontFamily));
    dialogFont.setPixelSize(kDialogFontPixels);
    dialog.setFont(dialogFont);
    dialog.setFixedSize(DialogUnitsToPixelsX(widthUnits), DialogUnitsToPixelsY(heightUnits));
    // Starts from the dialog's present palette, so roles other than these two keep their colours.
    QPalette own = dialog.palette();
    own.setColor(QPalette::Window, kDialogBackground);
    own.setColor(QPalette::WindowText, kDialogTextColour);
    dialog.setPalette(own);
}

// Colours set on the control itself win over the inherited ones. Only the two roles
// ApplyDialogLook changes are put back.
void KeepDefaultColours(QWidget& control) {
    QPalette defaults = control.palette();
    const QPalette application = QApplication::palette(&control);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        defaults.setColor(role, application.color(role));
    control.setPalette(defaults);
}

void CreateButtonRows(ButtonPicture& buttons, ButtonHandler press, ButtonHandler release,
                      QWidget& parent, std::span<const ButtonSpec> specs,
                      std::span<OffscreenControl*> controls) {
    // Stops at the shorter of the two spans; an empty table leaves the old set as it was, because
    // only row 0 calls Create.
    for (std::size_t i = 0; i < specs.size() && i < controls.size(); ++i) {
        controls[i] = new OffscreenControl(&parent);
        const QString label = QString::fromUtf8(specs[i].label);
        if (i == 0) {
            buttons.Create(press, release, *controls[i], specs[i].rect, label, kNormalFaceId,
                           kPressedFaceId, -1);
        } else {
            buttons.Add(*controls[i], specs[i].rect, label, kNormalFaceId, kPressedFaceId, -1);
        }
        // Replaces the -1 stored by Create or Add, making the id the row index that the pointer
        // callbacks look up.
        controls[i]->SetControlId(static_cast<int>(i));
    }
}

}  // namespace kotoriba
