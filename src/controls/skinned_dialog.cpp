#include "controls/skinned_dialog.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace kotoriba {

SkinnedDialog::SkinnedDialog(const QString& caption, int widthUnits, int heightUnits,
                             ButtonLevel level, QWidget* parent)
    : QDialog(parent), buttons_(level) {
    ApplyDialogLook(*this, caption, widthUnits, heightUnits);
}

SkinnedDialog::~SkinnedDialog() { buttons_.DestroyAll(); }

void SkinnedDialog::CreateButtons(std::span<const ButtonSpec> specs, const QColor& textColour) {
    // The level's button set keeps its handlers after the dialog has gone.
    const QPointer<SkinnedDialog> dialog(this);
    auto press = [dialog](int index) {
        if (dialog) dialog->OnButtonPressed(index);
    };
    auto release = [dialog](int index) {
        if (dialog) dialog->OnButtonReleased(index);
    };
    controls_.assign(specs.size(), nullptr);
    CreateButtonRows(buttons_, press, release, *this, specs, controls_);
    // The labels are marked for the translation in the dialog's own context.
    for (std::size_t i = 0; i < specs.size(); ++i) {
        buttons_.SetLabel(static_cast<int>(i),
                          QCoreApplication::translate(metaObject()->className(), specs[i].label));
    }
    buttons_.SetEnabledTextColour(textColour);
}

OffscreenControl& SkinnedDialog::ButtonControlAt(int index) const {
    return *controls_.at(static_cast<std::size_t>(index));
}

void SkinnedDialog::OnButtonPressed(int) {}

void SkinnedDialog::OnButtonReleased(int) {}

void SkinnedDialog::done(int result) {
    if (!CanClose()) return;
    OnClosing();
    QDialog::done(result);
}

void SkinnedDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kDialogBackground);
    buttons_.ShowAll();
}

}  // namespace kotoriba
