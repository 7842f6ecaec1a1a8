#pragma once
// HelpWindow: the program's help, a page of its own resources shown in a text
// browser beside the main window. Its links lead within the page; Esc or the
// close box closes it.

#include <QDialog>

class QTextBrowser;

namespace kotoriba {

// The help page in the program's resources; each translation names its own page
// (qrc:/help/en/index.html).
inline constexpr const char* kHelpPageUrl =
    QT_TRANSLATE_NOOP("kotoriba::HelpWindow", "qrc:/help/index.html");

class HelpWindow : public QDialog {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QTextBrowser& Browser() { return *browser_; }

  private:
    QTextBrowser* browser_;
};

}  // namespace kotoriba
