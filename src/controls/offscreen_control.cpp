#include "controls/offscreen_control.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

namespace kotoriba {

// Qt gives the widget under a press the pointer until the release (an implicit
// grab), so a release over another control would never reach it. The controls
// behave like plain child windows instead: a release or a held move over a
// control that did not get the press goes to that control. The router watches
// the pointer events as they arrive at each top-level window and hands those
// to the control under the pointer.
class PointerRouter : public QObject {
  public:
    using QObject::QObject;

    static void EnsureInstalled() {
        static QPointer<PointerRouter> router;
        if (router || !qApp) return;
        router = new PointerRouter(qApp);
        qApp->installEventFilter(router);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!watched->isWindowType() ||
            (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
             type != QEvent::MouseButtonRelease)) {
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* top = TopLevelOf(static_cast<QWindow*>(watched));
        if (!top) return false;
        const QPoint pos = mouse->position().toPoint();
        QWidget* under = top->childAt(pos);
        if (!under) under = top;
        if (type == QEvent::MouseButtonPress) {
            if (mouse->button() == Qt::LeftButton) pressTarget_ = under;
            return false;
        }
        auto* control = qobject_cast<OffscreenControl*>(under);
        const bool released = type == QEvent::MouseButtonRelease;
        if (released && mouse->button() != Qt::LeftButton) return false;
        if (!released && !(mouse->buttons() & Qt::LeftButton)) return false;
        QWidget* holder = pressTarget_;
        if (released) pressTarget_ = nullptr;
        if (!control || control == holder || !control->isEnabled()) return false;
        const QPoint local = control->mapFrom(top, pos);
        if (released) {
            control->ForeignRelease(local.x(), local.y());
        } else {
            control->ForeignMove(local.x(), local.y());
        }
        return false;
    }

  private:
    static QWidget* TopLevelOf(QWindow* window) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window) return widget;
        }
        return nullptr;
    }

    QPointer<QWidget> pressTarget_;
};

OffscreenControl::OffscreenControl(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    PointerRouter::EnsureInstalled();
}

OffscreenControl::~OffscreenControl() = default;

int OffscreenControl::SetControlId(int id) {
    id_ = id;
    return id_;
}

void OffscreenControl::SetPointerHandlers(PointerHandler onDown, PointerHandler onUp,
                                          PointerHandler onMove, PointerHandler onDoubleClick) {
    onDown_ = std::move(onDown);
    onUp_ = std::move(onUp);
    onMove_ = std::move(onMove);
    onDoubleClick_ = std::move(onDoubleClick);
}

void OffscreenControl::SetShownPicture(const QImage& picture) {
    // Owners show their pictures from their own paint handler: showing the
    // same picture again must not ask for another paint.
    if (picture.cacheKey() == shown_.cacheKey() && !picture.isNull()) return;
    shown_ = picture;
    update();
}

void OffscreenControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    down_ = true;
    if (onDown_) {
        // Only a control with a press handler learns that the pointer left it.
        leaveRequested_ = true;
        const QPoint pos = event->position().toPoint();
        PointerHandler handler = onDown_;  // the handler may replace the control's handlers
        handler(pos.x(), pos.y(), id_);
    }
}

void OffscreenControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (!rect().contains(pos)) {
        // Let go elsewhere: this control only sees that the pointer has left it.
        PointerLeft();
        return;
    }
    down_ = false;
    if (onUp_) {
        PointerHandler handler = onUp_;
        handler(pos.x(), pos.y(), id_);
    }
}

void OffscreenControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!rect().contains(pos)) {
        PointerLeft();
        return;
    }
    if (onMove_) {
        PointerHandler handler = onMove_;
        handler(pos.x(), pos.y(), id_);
    }
}

void OffscreenControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (onDoubleClick_) {
        const QPoint pos = event->position().toPoint();
        PointerHandler handler = onDoubleClick_;
        handler(pos.x(), pos.y(), id_);
    }
}

void OffscreenControl::leaveEvent(QEvent* event) {
    PointerLeft();
    QWidget::leaveEvent(event);
}

void OffscreenControl::paintEvent(QPaintEvent*) {
    if (shown_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, shown_);
}

void OffscreenControl::PointerLeft() {
    if (!down_ || !leaveRequested_) return;
    down_ = false;
    leaveRequested_ = false;
    if (onUp_) {
        PointerHandler handler = onUp_;
        handler(-1, -1, id_);
    }
}

void OffscreenControl::ForeignRelease(int x, int y) {
    down_ = false;
    if (onUp_) {
        PointerHandler handler = onUp_;
        handler(x, y, id_);
    }
}

void OffscreenControl::ForeignMove(int x, int y) {
    if (onMove_) {
        PointerHandler handler = onMove_;
        handler(x, y, id_);
    }
}

}  // namespace kotoriba
