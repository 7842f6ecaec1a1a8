/*
 * Collects one search word in a nested modal dialog. The button and the Enter key both end in
 * accept, which stores the cut text in word_ before closing. Nothing else writes word_, so Escape
 * leaves it empty for Run to return.
 */
#include "library/ui/search_dialog.h"

#include <QLabel>
#include <QLineEdit>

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
    : SkinnedDialog(tr("検索"), kDialogWidthUnits, kDialogHeightUnits, ButtonLevel::NestedDialog,
                    parent) {
    prompt_ = new QLabel(tr(kSearchPrompt), this);
    prompt_->setGeometry(kPromptRect);
    field_ = new QLineEdit(this);
    field_->setGeometry(kFieldRect);
    // This limit counts UTF-16 units, not bytes: 255 kanji pass here at 510 CP932 bytes, and
    // TakeWord makes the cut by bytes.
    field_->setMaxLength(kMaxSearchWordBytes);
    field_->setAccessibleName(tr("キーワード"));
    field_->setAccessibleDescription(prompt_->text());
    KeepDefaultColours(*field_);
    connect(field_, &QLineEdit::returnPressed, this, &SearchDialog::accept);

    CreateButtons(kEnterButton);
    Buttons().SetLabel(0, tr(kEnterLabel));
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
    // The characters kept are those whose CP932 bytes fit the buffer; a
    // character CP932 lacks (ō) takes two bytes there and stays as typed.
    const QString text = field_->text();
    qsizetype kept = 0;
    std::size_t bytes = 0;
    while (kept < text.size()) {
        // A surrogate pair is measured and kept whole, so the cut cannot split it.
        const qsizetype length = text.at(kept).isHighSurrogate() ? 2 : 1;
        bytes += ToCp932(text.mid(kept, length)).size();
        // With two-byte kanji alone, 127 give 254 bytes and stay; the 128th would make 256, so the
        // loop ends before kept includes it.
        if (bytes > static_cast<std::size_t>(kMaxSearchWordBytes)) break;
        kept += length;
    }
    word_ = text.left(kept).toStdString();
}

}  // namespace kotoriba
