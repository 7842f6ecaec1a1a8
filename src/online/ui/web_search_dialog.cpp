/*
 * Shows a small modal dialog with one captioned edit field and one button, and hands back what was
 * typed. Enter in the field and the button both lead to accept(), which stores the word before the
 * dialog closes, so Run reads it only after an accepted exec().
 */
#include "online/ui/web_search_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "controls/dialog_units.h"
#include "controls/keyboard_access.h"
#include "online/ui/online_look.h"

namespace kotoriba {

namespace {

constexpr int kWidthUnits = 215, kHeightUnits = 95;
constexpr ButtonSpec kSearchButton[] = {{kSearchButtonLabel, {10, 100, 98, 127}}};

}  // namespace

std::string WebSearchDialog::Run(QWidget* parent) {
    WebSearchDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.Word();
}

WebSearchDialog::WebSearchDialog(QWidget* parent)
    : SkinnedDialog(tr("検索"), kWidthUnits, kHeightUnits, ButtonLevel::NestedDialog, parent) {
    auto* caption = new QLabel(tr("検索語"), this);
    caption->setGeometry(DialogUnitRect(7, 10, 40, 10));
    field_ = new QLineEdit(this);
    field_->setGeometry(DialogUnitRect(7, 24, 200, 14));
    KeepDefaultColours(*field_);
    NameByCaption(*caption, *field_);
    field_->setFocus();
    // Enter in the field is the OK action.
    connect(field_, &QLineEdit::returnPressed, this, &WebSearchDialog::accept);

    CreateButtons(kSearchButton, kSearchTextColour);
}

void WebSearchDialog::OnButtonPressed(int) {
    // The timer is bound to this dialog, so a pending accept() is dropped if the dialog is
    // destroyed before the delay ends.
    QTimer::singleShot(kCloseDelayMs, this, [this] { accept(); });
}

void WebSearchDialog::accept() {
    // left() counts UTF-16 units, not bytes: 1022 kana pass uncut and become 3066 bytes of UTF-8.
    const QString text = field_->text().left(kMaxSearchCharacters);
    word_ = text.toStdString();
    QDialog::accept();
}

}  // namespace kotoriba
