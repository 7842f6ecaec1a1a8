#pragma once
// A dialog driven from the keyboard as a test sees it: where Tab goes, and
// what a screen reader could not name.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace kotoriba::testing {

// What a screen reader calls control: its accessible name, else a button's
// text (without its Alt mark), else its object name.
inline std::string SpokenName(const QWidget& control) {
    // A widget that stands in for its parent (a web view's page) takes its name.
    if (QWidget* parent = control.parentWidget();
        parent && parent->focusProxy() == &control && control.accessibleName().isEmpty()) {
        if (std::string name = SpokenName(*parent); !name.empty()) return name;
    }
    QString name = control.accessibleName();
    if (auto* button = qobject_cast<const QAbstractButton*>(&control); button && name.isEmpty())
        name = button->text().remove(u'&');
    if (name.isEmpty()) name = control.objectName();
    return name.toStdString();
}

// The controls Tab visits from the one with the focus on, until it is back
// there, each by its spoken name, once for each visit: a control whose own
// parts take Tab (the links of a page) is named once.
inline std::vector<std::string> TabWalk() {
    std::vector<std::string> names;
    QWidget* first = QApplication::focusWidget();
    QWidget* focus = first;
    QWidget* named = nullptr;
    for (int presses = 0; focus && presses < 400; ++presses) {
        if (focus != named) names.push_back(SpokenName(*focus));
        named = focus;
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (focus == first && focus != named) break;
    }
    return names;
}

// Tab presses from the focus until control has it; false when Tab never gets there.
inline bool TabTo(const QWidget& control) {
    for (int i = 0; i < 40 && QApplication::focusWidget() != &control; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == &control;
}

// The shown controls of window that Tab reaches and a screen reader cannot
// name, by class.
inline std::vector<std::string> NamelessControls(QWidget& window) {
    std::vector<std::string> nameless;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(&window)) continue;
        // The edit of a spin box or a combo is a part of it.
        if (qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
            qobject_cast<QComboBox*>(control->parentWidget()))
            continue;
        if (SpokenName(*control) == control->objectName().toStdString() &&
            control->accessibleName().isEmpty())
            nameless.push_back(control->metaObject()->className());
    }
    return nameless;
}

}  // namespace kotoriba::testing
