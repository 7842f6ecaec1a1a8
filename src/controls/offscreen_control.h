#pragma once
// A child widget that paints nothing of its own: it shows the last picture that
// was handed to it (see picture_slot.h) and reports left-button pointer events
// to its owner through plain handlers that carry a small integer id.

#include <QImage>
#include <QWidget>
#include <functional>

namespace kotoriba {

// x and y are the control's client coordinates in pixels, (-1, -1) for the
// release that follows when the pointer leaves a held control.
using PointerHandler = std::function<void(int x, int y, int id)>;

class OffscreenControl : public QWidget {
    Q_OBJECT

  public:
    explicit OffscreenControl(QWidget* parent = nullptr);
    ~OffscreenControl() override;

    // Sets the value passed to every handler (-1 until the owner sets it); returns it.
    int SetControlId(int id);
    int ControlId() const { return id_; }

    // Sets the four handlers at once; any may be empty.
    void SetPointerHandlers(PointerHandler onDown, PointerHandler onUp, PointerHandler onMove,
                            PointerHandler onDoubleClick);

    // True while the left button is held on the control.
    bool IsDown() const { return down_; }

    // The picture painted on every repaint, pixel for pixel from (0, 0). The
    // control repaints only when the picture differs from the one it shows.
    void SetShownPicture(const QImage& picture);
    const QImage& ShownPicture() const { return shown_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    friend class PointerRouter;
    // Runs the leave rule: a held control that the pointer leaves is released at (-1, -1).
    void PointerLeft();
    // A release or move over this control while another widget holds the pointer.
    void ForeignRelease(int x, int y);
    void ForeignMove(int x, int y);

    int id_ = -1;
    bool down_ = false;
    bool leaveRequested_ = false;  // one leave notice asked for by the last press
    PointerHandler onDown_;
    PointerHandler onUp_;
    PointerHandler onMove_;
    PointerHandler onDoubleClick_;
    QImage shown_;
};

}  // namespace kotoriba
