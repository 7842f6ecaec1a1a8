/*
 * Gives owner-drawn controls keyboard support: a child widget of the window listens for focus
 * changes and lays a dashed rectangle over the focused OffscreenControl, captions supply
 * accessible names, and tab order is worked out from geometry. The frame follows the focus by
 * signal, but OrderTabsAsPlaced reads positions once, so it must run after the controls are
 * placed.
 */
#include "controls/keyboard_access.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "controls/offscreen_control.h"

namespace kotoriba {
namespace {

const QColor kFocusColour(32, 80, 32);
constexpr int kFocusInset = 3;

}  // namespace

QString SpokenLabel(const QString& label) {
    QString spoken;
    for (QChar c : label) {
        if (!c.isSpace()) spoken += c;
    }
    return spoken;
}

void NameByCaption(QLabel& caption, QWidget& control) {
    caption.setBuddy(&control);
    control.setAccessibleName(SpokenLabel(caption.text().remove(u'&')));
}

FocusFrame::FocusFrame(QWidget* window) : QWidget(window) {
    // Presses must reach the button underneath, and PointerRouter's childAt must find that button
    // and not the frame.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("focusMark"));
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusFrame::Follow(QWidget* focus) {
    auto* control = qobject_cast<OffscreenControl*>(focus);
    // Siblings only, because geometry() is relative to the parent; a null focus also ends here.
    if (!control || control->parentWidget() != parentWidget()) {
        hide();
        return;
    }
    setGeometry(control->geometry());
    raise();
    show();
}

void FocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(kFocusColour, 1, Qt::DashLine));
    // A one-pixel pen paints one pixel past the width, hence the extra -1: on an 88-pixel control,
    // columns 3 to 84 leave three free at each side.
    painter.drawRect(rect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
}

void OrderTabsAsPlaced(QWidget& window) {
    std::vector<QWidget*> controls;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((child->focusPolicy() & Qt::TabFocus) && !child->isWindow()) controls.push_back(child);
    }
    std::stable_sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    std::vector<QWidget*> ordered;
    for (std::size_t first = 0; first < controls.size();) {
        const QRect head = controls[first]->geometry();
        std::size_t end = first + 1;
        // The topmost control sets the row: with top 10 and height 30 its bottom is 39, so a
        // middle at 39 joins and one at 40 starts the next row.
        while (end < controls.size() && controls[end]->geometry().center().y() <= head.bottom())
            ++end;
        std::stable_sort(controls.begin() + first, controls.begin() + end,
                         [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        ordered.insert(ordered.end(), controls.begin() + first, controls.begin() + end);
        first = end;
    }
    for (std::size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

}  // namespace kotoriba
