/*
 * Builds a small modal box of fixed size, placing its child widgets by hand in dialog units, and
 * wires OK to accept, which ends the exec call in Run.
 */
#include "app/about_dialog.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "controls/button_picture.h"
#include "controls/dialog_units.h"

namespace kotoriba {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Kotoribaのﾊﾞｰｼﾞｮﾝ情報"));
    QFont dialogFont(QString::fromLatin1(kDialogFontFamily));
    dialogFont.setPixelSize(kDialogFontPixels);
    setFont(dialogFont);
    setFixedSize(DialogUnitsToPixelsX(235), DialogUnitsToPixelsY(55));

    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(LoadBitmapResource(128))
                        .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The place is in dialog units but the size stays 32 by 32 pixels, the bounds the picture was
    // scaled into.
    icon->setGeometry(DialogUnitsToPixelsX(11), DialogUnitsToPixelsY(17), 32, 32);

    auto* name = new QLabel(tr("Kotoriba Version 1.0"), this);
    // Moving only the bottom edge makes the label 4 pixels taller while its top stays put.
    name->setGeometry(DialogUnitRect(40, 10, 119, 8).adjusted(0, 0, 0, 4));
    auto* line = new QLabel(tr("尺八・篠笛・大正琴の楽譜ソフト"), this);
    // Two lines where a translation needs them, left of the OK button.
    line->setGeometry(DialogUnitRect(40, 25, 136, 17).adjusted(0, 0, 0, 4));
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->setWordWrap(true);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setGeometry(DialogUnitRect(178, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::Run(QWidget* parent) {
    // The box lives on the stack: exec blocks until it is closed.
    AboutDialog box(parent);
    box.exec();
}

}  // namespace kotoriba
