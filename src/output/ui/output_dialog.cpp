#include "output/ui/output_dialog.h"

#include <QTimer>

namespace kotoriba {

namespace {

// The closing button's sunken face stays this long.
constexpr int kCloseDelayMs = 100;
constexpr int kDialogWidthUnits = 187, kDialogHeightUnits = 89;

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

OutputDialog::OutputDialog(QWidget* parent)
    : SkinnedDialog(QString::fromUtf8(kOutputDialogCaption), kDialogWidthUnits, kDialogHeightUnits,
                    ButtonLevel::Dialog, parent) {
    CreateButtons(kButtons);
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
    QTimer::singleShot(kCloseDelayMs, this, [this] { done(QDialog::Accepted); });
}

}  // namespace kotoriba
