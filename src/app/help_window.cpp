#include "app/help_window.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kotoriba {
namespace {

// About 40 characters of the dialog font a line, and most of a laptop's height.
constexpr int kHelpWidth = 720;
constexpr int kHelpHeight = 640;

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
    setWindowTitle(tr("Kotoriba ヘルプ"));
    // A window of its own: the user reads it while using the main window.
    setWindowFlag(Qt::Window);
    setModal(false);
    resize(kHelpWidth, kHelpHeight);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setAccessibleName(tr("ヘルプの本文"));
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    browser_->setSource(QUrl(tr(kHelpPageUrl)));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    browser_->setFocus();
}

}  // namespace kotoriba
