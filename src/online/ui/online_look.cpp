#include "online/ui/online_look.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QPalette>
#include <QStringDecoder>

#include "controls/dialog_units.h"
#include "controls/offscreen_control.h"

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

std::vector<OffscreenControl*> CreateButtonSet(ButtonPicture& buttons, QWidget& parent,
                                               std::span<const OnlineButton> specs,
                                               const ButtonHandler& press,
                                               const QColor& textColour) {
    std::vector<OffscreenControl*> controls;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        auto* control = new OffscreenControl(&parent);
        const QString label = QString::fromUtf8(specs[i].label);
        if (i == 0) {
            buttons.Create(
                press, [](int) {}, *control, specs[i].rect, label, kNormalFaceId, kPressedFaceId,
                -1);
        } else {
            buttons.Add(*control, specs[i].rect, label, kNormalFaceId, kPressedFaceId, -1);
        }
        control->SetControlId(static_cast<int>(i));
        controls.push_back(control);
    }
    buttons.SetEnabledTextColour(textColour);
    return controls;
}

QString FromCp932(std::string_view bytes) {
    QStringDecoder decoder("windows-31j");
    return decoder.decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace kotoriba
