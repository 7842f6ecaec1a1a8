#include "online/ui/web_search_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "controls/dialog_units.h"
#include "online/ui/online_look.h"

namespace kotoriba {

namespace {

WebSearchDialog* g_searchDialog = nullptr;

constexpr int kWidthUnits = 215, kHeightUnits = 95;
constexpr ButtonSpec kSearchButton[] = {{kSearchButtonLabel, {10, 100, 98, 127}}};
const QColor kSearchTextColour{0, 64, 0};

}  // namespace

std::string WebSearchDialog::Run(QWidget* parent) {
    WebSearchDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.Word();
}

WebSearchDialog* WebSearchDialog::Instance() { return g_searchDialog; }

WebSearchDialog::WebSearchDialog(QWidget* parent) : QDialog(parent) {
    ApplyDialogLook(*this, QStringLiteral("検索"), kWidthUnits, kHeightUnits);
    g_searchDialog = this;
    word_.clear();

    auto* caption = new QLabel(QStringLiteral("検索語"), this);
    caption->setGeometry(DialogUnitRect(7, 10, 40, 10));
    field_ = new QLineEdit(this);
    field_->setGeometry(DialogUnitRect(7, 24, 200, 14));
    KeepDefaultColours(*field_);
    field_->setFocus();
    // Enter in the field is the OK action.
    connect(field_, &QLineEdit::returnPressed, this, &WebSearchDialog::accept);

    buttons_ = std::make_unique<ButtonPicture>(ButtonLevel::NestedDialog);
    auto press = [](int index) {
        if (WebSearchDialog* dialog = Instance()) dialog->OnButtonPressed(index);
    };
    CreateButtonRows(
        *buttons_, press, [](int) {}, *this, kSearchButton,
        std::span<OffscreenControl*>(&buttonControl_, 1));
    buttons_->SetEnabledTextColour(kSearchTextColour);
}

WebSearchDialog::~WebSearchDialog() {
    if (buttons_) buttons_->DestroyAll();
    if (g_searchDialog == this) g_searchDialog = nullptr;
}

void WebSearchDialog::OnButtonPressed(int) {
    QTimer::singleShot(kCloseDelayMs, this, [this] { accept(); });
}

void WebSearchDialog::accept() {
    const QString text = field_->text().left(kMaxSearchCharacters);
    word_ = text.toStdString();
    QDialog::accept();
}

void WebSearchDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kDialogBackground);
    if (buttons_) buttons_->ShowAll();
}

}  // namespace kotoriba
