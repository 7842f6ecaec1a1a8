#include "controls/skinned_dialog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "controls/keyboard_access.h"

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
    // Tab reaches the buttons; a click presses one without moving the focus.
    for (OffscreenControl* control : controls_) control->setFocusPolicy(Qt::TabFocus);
    new FocusFrame(this);
}

int SkinnedDialog::FocusedButton() const {
    const QWidget* focus = focusWidget();
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (focus && controls_[i] == focus) return static_cast<int>(i);
    }
    return -1;
}

// Space or Enter on the focused button presses and releases it as a click
// does (a disabled button has no focus); Esc closes through done().
void SkinnedDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    const int button = FocusedButton();
    if (!press || button < 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    const QPointer<SkinnedDialog> dialog(this);
    OnButtonPressed(button);
    if (dialog) OnButtonReleased(button);
}

void SkinnedDialog::showEvent(QShowEvent* event) {
    OrderTabsAsPlaced(*this);
    QDialog::showEvent(event);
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
