#pragma once
// SkinnedDialog: what the program's dialogs with bitmap buttons share. The
// caption, dialog font, fixed size and green ground; one button set of the
// dialog's level made from a table, whose handlers reach this dialog's
// OnButtonPressed and OnButtonReleased; the buttons shown at every paint; and
// one rule for closing: every way of closing (a button, Enter, Esc, the close
// box) goes through done(), which asks CanClose() first. The keyboard: Tab
// visits every control in the order they stand, the buttons too (framed
// while focused, named by their labels), Space and Enter press the focused
// button, Esc closes.

#include <QColor>
#include <QDialog>
#include <span>
#include <vector>

#include "controls/button_picture.h"
#include "controls/dialog_look.h"
#include "controls/offscreen_control.h"

namespace kotoriba {

class SkinnedDialog : public QDialog {
  public:
    ~SkinnedDialog() override;
    SkinnedDialog(const SkinnedDialog&) = delete;
    SkinnedDialog& operator=(const SkinnedDialog&) = delete;

    // The button set's handlers: index is the button's row in the table.
    virtual void OnButtonPressed(int index);
    virtual void OnButtonReleased(int index);

    ButtonPicture& Buttons() { return buttons_; }
    // The control of row index of the table.
    OffscreenControl& ButtonControlAt(int index) const;

    void done(int result) override;

  protected:
    SkinnedDialog(const QString& caption, int widthUnits, int heightUnits, ButtonLevel level,
                  QWidget* parent);

    // The buttons of specs, row i on a new control with control id i, in the
    // enabled text colour; each label translated in the dialog class's context
    // (mark it with QT_TRANSLATE_NOOP("kotoriba::TheDialog", ...)).
    void CreateButtons(std::span<const ButtonSpec> specs,
                       const QColor& textColour = kDefaultEnabledTextColour);
    // False keeps the dialog open (having said why); true lets it close.
    virtual bool CanClose() { return true; }
    // Runs as the dialog closes, before it goes from the screen.
    virtual void OnClosing() {}

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab goes through the controls in the order they stand.
    void showEvent(QShowEvent* event) override;
    // The row of the button that has the focus, -1 for none.
    int FocusedButton() const;

  private:
    ButtonPicture buttons_;
    std::vector<OffscreenControl*> controls_;
};

}  // namespace kotoriba
