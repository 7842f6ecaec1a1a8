/*
 * Shows a modal choice between saving a picture and printing, with a combo box for each one's
 * setting. A button press only records a command and starts a short timer that closes the dialog;
 * Run then reads the command and both combos back and returns them. Nothing is saved or printed
 * here, so acting on the result is left to the caller.
 */
#include "output/ui/output_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include "controls/dialog_look.h"
#include "controls/keyboard_access.h"
#include "output/ui/print_picture.h"

namespace kotoriba {

namespace {

// The closing button's sunken face stays this long.
constexpr int kCloseDelayMs = 100;
constexpr int kDialogWidthUnits = 187, kDialogHeightUnits = 89;

// The row order must match OutputButton, because OnButtonPressed casts the row index straight to
// that enum.
constexpr std::array<ButtonSpec, kOutputButtonCount> kButtons = {{
    {kSavePictureLabel, {50, 95, 138, 122}},
    {kPrintLabel, {150, 95, 238, 122}},
}};

}  // namespace

OutputOptions DefaultOutputOptions() { return {DefaultPaper(), kPictureDpiChoices[0]}; }

// The result of exec is not used: command_ alone tells whether a button was pressed, and the
// options are returned even when it is still None.
OutputChoice OutputDialog::Run(QWidget* parent, const OutputOptions& options) {
    OutputDialog dialog(parent, options);
    dialog.exec();
    return {dialog.Command(), dialog.Options()};
}

OutputDialog::OutputDialog(QWidget* parent, const OutputOptions& options)
    : SkinnedDialog(tr(kOutputDialogCaption), kDialogWidthUnits, kDialogHeightUnits,
                    ButtonLevel::Dialog, parent) {
    CreateOptions(options);
    CreateButtons(kButtons);
}

void OutputDialog::CreateOptions(const OutputOptions& options) {
    // Above the buttons: the paper under the print button, the picture's
    // resolution under the picture button.
    auto* dpiLabel = new QLabel(tr(kPictureDpiLabel), this);
    dpiLabel->setGeometry(20, 22, 110, 20);
    dpiCombo_ = new QComboBox(this);
    dpiCombo_->setGeometry(20, 44, 118, 24);
    for (const int dpi : kPictureDpiChoices) {
        dpiCombo_->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    }
    // findData gives -1 for a resolution that is not offered; the max turns that into row 0, which
    // is 96 dpi.
    const int dpiIndex = dpiCombo_->findData(options.pictureDpi);
    dpiCombo_->setCurrentIndex(std::max(0, dpiIndex));
    auto* paperLabel = new QLabel(tr(kPaperLabel), this);
    paperLabel->setGeometry(150, 22, 88, 20);
    paperCombo_ = new QComboBox(this);
    paperCombo_->setGeometry(150, 44, 88, 24);
    paperCombo_->addItem(QStringLiteral("A4"), static_cast<int>(PaperChoice::A4));
    paperCombo_->addItem(QStringLiteral("Letter"), static_cast<int>(PaperChoice::Letter));
    // The row numbers follow the two addItem calls above: A4 is 0 and Letter is 1. Options reads
    // the item data instead, so only this line depends on their order.
    paperCombo_->setCurrentIndex(options.paper == PaperChoice::Letter ? 1 : 0);
    for (QComboBox* combo : {dpiCombo_, paperCombo_}) KeepDefaultColours(*combo);
    NameByCaption(*dpiLabel, *dpiCombo_);
    NameByCaption(*paperLabel, *paperCombo_);
}

OutputOptions OutputDialog::Options() const {
    OutputOptions options;
    options.paper = static_cast<PaperChoice>(paperCombo_->currentData().toInt());
    options.pictureDpi = dpiCombo_->currentData().toInt();
    return options;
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
    // The delay runs in the dialog's event loop, so the pressed button can still be seen. With
    // this as the context object, the timer does not fire once the dialog is destroyed.
    QTimer::singleShot(kCloseDelayMs, this, [this] { done(QDialog::Accepted); });
}

}  // namespace kotoriba
