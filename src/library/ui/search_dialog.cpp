#include "library/ui/search_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

#include "controls/dialog_look.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {
namespace {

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
    ApplyDialogLook(*this, tr("検索"), kDialogWidthUnits, kDialogHeightUnits);

    prompt_ = new QLabel(tr(kSearchPrompt), this);
    prompt_->setGeometry(kPromptRect);
    field_ = new QLineEdit(this);
    field_->setGeometry(kFieldRect);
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
        [](int) {}, *enterControl_, kEnterRect, tr(kEnterLabel), kNormalFaceId, kPressedFaceId, -1);
    enterControl_->SetControlId(0);
    field_->setFocus();
}

SearchDialog::~SearchDialog() {
    if (buttons_) buttons_->DestroyAll();
    buttons_.reset();
    if (g_searchDialog == this) g_searchDialog = nullptr;
}

void SearchDialog::OnButtonPressed(int index) {
    if (index == 0) accept();
}

void SearchDialog::accept() {
    TakeWord();
    QDialog::accept();
}

void SearchDialog::TakeWord() {
    // The characters kept are those whose CP932 bytes fit the buffer; a
    // character CP932 lacks (ō) takes two bytes there and stays as typed.
    const QString text = field_->text();
    qsizetype kept = 0;
    std::size_t bytes = 0;
    while (kept < text.size()) {
        const qsizetype length = text.at(kept).isHighSurrogate() ? 2 : 1;
        bytes += ToCp932(text.mid(kept, length)).size();
        if (bytes > static_cast<std::size_t>(kMaxSearchWordBytes)) break;
        kept += length;
    }
    word_ = text.left(kept).toStdString();
}

void SearchDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kDialogBackground);
    if (buttons_) buttons_->ShowAll();
}

}  // namespace kotoriba
