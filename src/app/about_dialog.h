#pragma once
// The about box: the program's icon, name and version, and an OK button.

#include <QDialog>

namespace kotoriba {

class AboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Shows the box modally over parent.
    static void Run(QWidget* parent);
};

}  // namespace kotoriba
