#include "output/ui/output_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "controls/dialog_look.h"
#include "controls/dialog_units.h"
#include "output/ui/print_picture.h"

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
constexpr std::array<ButtonSpec, kOutputButtonCount> kButtons = {{
    {kSavePictureLabel, {50, 95, 138, 122}},
    {kPrintLabel, {150, 95, 238, 122}},
}};

}  // namespace

OutputOptions DefaultOutputOptions() { return {DefaultPaper(), kPictureDpiChoices[0]}; }

OutputChoice OutputDialog::Run(QWidget* parent, const OutputOptions& options) {
    OutputDialog dialog(parent, options);
    dialog.exec();
    return {dialog.Command(), dialog.Options()};
}

OutputDialog* OutputDialog::Instance() { return g_outputDialog; }

OutputDialog::OutputDialog(QWidget* parent, const OutputOptions& options) : QDialog(parent) {
    ApplyDialogLook(*this, QString::fromUtf8(kOutputDialogCaption), kDialogWidthUnits,
                    kDialogHeightUnits);

    g_outputDialog = this;
    CreateOptions(options);
    CreateButtons();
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
    const int dpiIndex = dpiCombo_->findData(options.pictureDpi);
    dpiCombo_->setCurrentIndex(std::max(0, dpiIndex));
    auto* paperLabel = new QLabel(tr(kPaperLabel), this);
    paperLabel->setGeometry(150, 22, 88, 20);
    paperCombo_ = new QComboBox(this);
    paperCombo_->setGeometry(150, 44, 88, 24);
    paperCombo_->addItem(QStringLiteral("A4"), static_cast<int>(PaperChoice::A4));
    paperCombo_->addItem(QStringLiteral("Letter"), static_cast<int>(PaperChoice::Letter));
    paperCombo_->setCurrentIndex(options.paper == PaperChoice::Letter ? 1 : 0);
    for (QComboBox* combo : {dpiCombo_, paperCombo_}) KeepDefaultColours(*combo);
}

OutputOptions OutputDialog::Options() const {
    OutputOptions options;
    options.paper = static_cast<PaperChoice>(paperCombo_->currentData().toInt());
    options.pictureDpi = dpiCombo_->currentData().toInt();
    return options;
}

OutputDialog::~OutputDialog() {
    if (buttons_) buttons_->DestroyAll();
    buttons_.reset();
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
    QTimer::singleShot(kCloseDelayMs, this, [this] { done(QDialog::Accepted); });
}

void OutputDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kDialogBackground);
    if (buttons_) buttons_->ShowAll();
}

}  // namespace kotoriba
