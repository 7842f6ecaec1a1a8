#pragma once
// The keyboard on the owner-drawn buttons: a frame over the one that has the
// focus, their spoken names, and Tab in the order the controls stand.

#include <QString>
#include <QWidget>

class QLabel;

namespace kotoriba {

// A label without the spaces that place it on a face ("   再　生" is "再生").
QString SpokenLabel(const QString& label);

// control is named by its caption (a screen reader says it), which is its
// buddy (its Alt key, where it has one, moves there).
void NameByCaption(QLabel& caption, QWidget& control);

// A dashed frame over the owner-drawn control (an OffscreenControl) of its
// window that has the keyboard focus; hidden while the focus is elsewhere.
// The control's picture shows through it and the pointer goes through it.
class FocusFrame : public QWidget {
  public:
    explicit FocusFrame(QWidget* window);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Follow(QWidget* focus);
};

// Tab visits the window's own controls that take it row by row, top to
// bottom, each row left to right: controls whose middles lie within the
// first one's height make one row.
void OrderTabsAsPlaced(QWidget& window);

}  // namespace kotoriba
