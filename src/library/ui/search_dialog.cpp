#include "library/ui/search_dialog.h"

#include <QLabel>
#include <QLineEdit>

#include "song/cp932.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {
namespace {

constexpr int kDialogWidthUnits = 187, kDialogHeightUnits = 89;
// Client pixels.
const QRect kPromptRect(12, 14, 304, 16);
const QRect kFieldRect(12, 40, 304, 24);
constexpr ButtonSpec kEnterButton[] = {{kEnterLabel, {110, 80, 198, 107}}};

}  // namespace

std::string SearchDialog::Run(QWidget* parent) {
    SearchDialog dialog(parent);
    dialog.exec();
    return dialog.Word();
}

SearchDialog::SearchDialog(QWidget* parent)
    : SkinnedDialog(QStringLiteral("検索"), kDialogWidthUnits, kDialogHeightUnits,
                    ButtonLevel::NestedDialog, parent) {
    prompt_ = new QLabel(QString::fromUtf8(kSearchPrompt), this);
    prompt_->setGeometry(kPromptRect);
    field_ = new QLineEdit(this);
    field_->setGeometry(kFieldRect);
    field_->setMaxLength(kMaxSearchWordBytes);
    KeepDefaultColours(*field_);
    connect(field_, &QLineEdit::returnPressed, this, &SearchDialog::accept);

    CreateButtons(kEnterButton);
    field_->setFocus();
}

void SearchDialog::OnButtonPressed(int index) {
    if (index == 0) accept();
}

void SearchDialog::accept() {
    TakeWord();
    QDialog::accept();
}

void SearchDialog::TakeWord() {
    word_ = std::string(Cp932Prefix(ToCp932(field_->text()), kMaxSearchWordBytes));
}

}  // namespace kotoriba
