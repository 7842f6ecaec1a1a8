/*
 * Asks whether to save or print and hands the answer back as a value, doing neither itself. Run
 * blocks in the modal loop; a press reaches OnButtonPressed through a shared pointer to the
 * current dialog, which stores the command and starts a short timer to close. Run then reads the
 * stored command from the dialog, which is still alive on its stack.
 */
#include "output/ui/output_dialog.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "controls/dialog_look.h"
#include "controls/dialog_units.h"

namespace kotoriba {

namespace {

OutputDialog* g_outputDialog = nullptr;

// The closing button's sunken face stays this long.
constexpr int kCloseDelayMs = 100;
constexpr int kDialogWidthUnits = 187, kDialogHeightUnits = 89;

struct ButtonSpec {
    const char* label;
    PixelRect rect;  // client pixels
};
// Row order must match OutputButton, since a row's index is cast to that type on a press.
constexpr std::array<ButtonSpec, kOutputButtonCount> kButtons = {{
    {kSavePictureLabel, {50, 95, 138, 122}},
    {kPrintLabel, {150, 95, 238, 122}},
}};

}  // namespace

OutputCommand OutputDialog::Run(QWidget* parent) {
    OutputDialog dialog(parent);
    dialog.exec();
    return dialog.Command();
}

OutputDialog* OutputDialog::Instance() { return g_outputDialog; }

OutputDialog::OutputDialog(QWidget* parent) : QDialog(parent) {
    ApplyDialogLook(*this, QString::fromUtf8(kOutputDialogCaption), kDialogWidthUnits,
                    kDialogHeightUnits);

    g_outputDialog = this;
    CreateButtons();
}

OutputDialog::~OutputDialog() {
    // The button set goes before the controls, which are deleted later as children of the dialog.
    if (buttons_) buttons_->DestroyAll();
    buttons_.reset();
    // Leaves the pointer alone if a newer dialog has taken it.
    if (g_outputDialog == this) g_outputDialog = nullptr;
}

void OutputDialog::CreateButtons() {
    buttons_ = std::make_unique<ButtonPicture>(ButtonLevel::Dialog);
    auto press = [](int index) {
        if (OutputDialog* dialog = Instance()) dialog->OnButtonPressed(index);
    };
    for (int i = 0; i < kOutputButtonCount; ++i) {
        buttonControls_[i] = new OffscreenControl(this);
        const QString label = QString::fromUtf8(kButtons[i].label);
        // Create takes the press handler for the set, so it runs for the first row only.
        if (i == 0) {
            buttons_->Create(press, {}, *buttonControls_[i], kButtons[i].rect, label, kNormalFaceId,
                             kPressedFaceId, -1);
        } else {
            buttons_->Add(*buttonControls_[i], kButtons[i].rect, label, kNormalFaceId,
                          kPressedFaceId, -1);
        }
        buttonControls_[i]->SetControlId(i);
    }
}

void OutputDialog::OnButtonPressed(int index) {
    // The first press decides; the dialog is already closing.
    if (command_ != OutputCommand::None) return;
    switch (static_cast<OutputButton>(index)) {
        case OutputButton::SavePicture:
            command_ = OutputCommand::SavePicture;
            break;
        case OutputButton::Print:
            command_ = OutputCommand::Print;
            break;
        default:
            return;
    }
    // With this as context, Qt drops the timer if the dialog is destroyed first.
    QTimer::singleShot(kCloseDelayMs, this, [this] { done(QDialog::Accepted); });
}

void OutputDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kDialogBackground);
    if (buttons_) buttons_->ShowAll();
}

}  // namespace kotoriba
