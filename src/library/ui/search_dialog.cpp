/*
 * Asks for a search word in a small modal dialog. Enter and the button both arrive at accept,
 * which converts the field's text to CP932 and stores it before the dialog closes. Any other way
 * out skips that step, so Run then returns the word's initial empty text.
 */
#include "library/ui/search_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

#include "controls/dialog_look.h"
#include "song/cp932.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {
namespace {

// Lets the button handler, which captures nothing, find the open dialog.
SearchDialog* g_searchDialog = nullptr;

constexpr int kDialogWidthUnits = 187, kDialogHeightUnits = 89;
// Client pixels.
const QRect kPromptRect(12, 14, 304, 16);
const QRect kFieldRect(12, 40, 304, 24);
constexpr PixelRect kEnterRect{110, 80, 198, 107};

}  // namespace

std::string SearchDialog::Run(QWidget* parent) {
    SearchDialog dialog(parent);
    dialog.exec();
    return dialog.Word();
}

SearchDialog* SearchDialog::Instance() { return g_searchDialog; }

SearchDialog::SearchDialog(QWidget* parent) : QDialog(parent) {
    ApplyDialogLook(*this, QStringLiteral("検索"), kDialogWidthUnits, kDialogHeightUnits);

    prompt_ = new QLabel(QString::fromUtf8(kSearchPrompt), this);
    prompt_->setGeometry(kPromptRect);
    field_ = new QLineEdit(this);
    field_->setGeometry(kFieldRect);
    // This limit counts UTF-16 units, not bytes, so TakeWord has to cut again after the
    // conversion.
    field_->setMaxLength(kMaxSearchWordBytes);
    KeepDefaultColours(*field_);
    connect(field_, &QLineEdit::returnPressed, this, &SearchDialog::accept);

    g_searchDialog = this;
    buttons_ = std::make_unique<ButtonPicture>(ButtonLevel::NestedDialog);
    enterControl_ = new OffscreenControl(this);
    buttons_->Create(
        [](int index) {
            if (SearchDialog* dialog = Instance()) dialog->OnButtonPressed(index);
        },
        [](int) {}, *enterControl_, kEnterRect, QString::fromUtf8(kEnterLabel), kNormalFaceId,
        kPressedFaceId, -1);
    enterControl_->SetControlId(0);
    field_->setFocus();
}

SearchDialog::~SearchDialog() {
    // Done before QDialog's destructor deletes the child widgets, among them the control the
    // button was created on.
    if (buttons_) buttons_->DestroyAll();
    buttons_.reset();
    if (g_searchDialog == this) g_searchDialog = nullptr;
}

void SearchDialog::OnButtonPressed(int index) {
    if (index == 0) accept();
}

void SearchDialog::accept() {
    // The word must be taken first, as the base call ends exec.
    TakeWord();
    QDialog::accept();
}

// 200 double-byte characters fit the field but make 400 bytes; the cut keeps 127 of them, 254
// bytes, since half a character may not remain.
void SearchDialog::TakeWord() {
    word_ = std::string(Cp932Prefix(ToCp932(field_->text()), kMaxSearchWordBytes));
}

void SearchDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kDialogBackground);
    if (buttons_) buttons_->ShowAll();
}

}  // namespace kotoriba
