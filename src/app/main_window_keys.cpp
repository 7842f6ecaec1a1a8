// The main window's keyboard: shortcuts, keys that reach the window itself,
// focus for the owner-drawn buttons and their names for screen readers.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>

#include "app/empty_score_hint.h"
#include "app/listen_mode.h"
#include "app/main_buttons.h"
#include "app/main_window.h"
#include "app/practice_panel.h"
#include "controls/keyboard_access.h"

namespace kotoriba {

namespace {

// The tempo and key fields: Enter there takes the typed value and Esc leaves
// it; neither closes the window. (A combo passes Enter on, as before.)
bool IsEdit(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(widget) ||
            qobject_cast<const QLineEdit*>(widget)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void MainWindow::CreateKeyboardAccess() {
    struct Key {
        QKeySequence keys;
        MainButton button;
    };
    const Key keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_O), MainButton::Open},
                        {QKeySequence(Qt::Key_F1), MainButton::Help}};
    for (const Key& key : keys) {
        auto* shortcut = new QShortcut(key.keys, this);
        connect(shortcut, &QShortcut::activated, this,
                [this, button = key.button] { OnButtonPressed(static_cast<int>(button)); });
    }
    auto* print = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(print, &QShortcut::activated, this, &MainWindow::PrintScore);
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &MainWindow::Quit);

    for (OffscreenControl* control : buttonControls_) {
        // Tab reaches the buttons; a click presses one without moving the focus.
        control->setFocusPolicy(Qt::TabFocus);
    }
    // Until Tab moves it, the window itself has the focus: Space plays and
    // the arrows turn pages.
    setFocus(Qt::OtherFocusReason);

    new FocusFrame(this);
}

// A screen reader says each control's name, and its tip as its description.
void MainWindow::NameControls() {
    PracticePanel& practice = *practice_;
    struct Named {
        QWidget* control;
        QString name;
    };
    const Named named[] = {
        {controls_.notation, tr("譜の種類")},
        {controls_.displaySize, tr("表示の大きさ")},
        {controls_.lyrics, tr("歌詞")},
        {controls_.tempo, tr("速さ")},
        {controls_.key, tr("主音")},
        {controls_.pageScrollBar, tr("ページ")},
        {controls_.accompaniment, controls_.accompaniment->text()},
        {controls_.muteMelody, controls_.muteMelody->text()},
        {&practice.FitButton(), practice.FitButton().text()},
        {&practice.LegendButton(), practice.LegendButton().text()},
        {&practice.CountInBox(), practice.CountInBox().text()},
        {&practice.LoopButton(), practice.LoopButton().text()},
        {&listen_->Button(), listen_->Button().text()},
        {controls_.soundSettings, controls_.soundSettings->text()},
    };
    for (const Named& n : named) {
        n.control->setAccessibleName(n.name);
        if (!n.control->toolTip().isEmpty())
            n.control->setAccessibleDescription(n.control->toolTip());
    }
}

void MainWindow::OrderTabs() {
    auto button = [this](MainButton b) { return buttonControls_[static_cast<int>(b)]; };
    PracticePanel& practice = *practice_;
    // None of the push buttons is the window's default: Enter presses the
    // one that has the focus, and no frame says otherwise.
    for (QPushButton* push :
         {&practice.FitButton(), &practice.LegendButton(), controls_.soundSettings}) {
        push->setAutoDefault(false);
        push->setDefault(false);
    }
    QWidget* const order[] = {&emptyHint_->Label(),
                              controls_.notation,
                              controls_.displaySize,
                              controls_.lyrics,
                              controls_.tempo,
                              controls_.key,
                              &practice.FitButton(),
                              &practice.LegendButton(),
                              controls_.pageScrollBar,
                              controls_.accompaniment,
                              controls_.muteMelody,
                              button(MainButton::Open),
                              button(MainButton::Library),
                              button(MainButton::Download),
                              button(MainButton::PlayStop),
                              &listen_->Button(),
                              &practice.CountInBox(),
                              &practice.LoopButton(),
                              button(MainButton::Output),
                              button(MainButton::Help),
                              button(MainButton::Quit),
                              controls_.soundSettings};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

int MainWindow::ButtonIndexOf(const QWidget* widget) const {
    for (int i = 0; i < kMainButtonCount; ++i) {
        if (widget && buttonControls_[i] == widget) return i;
    }
    return -1;
}

// Keys the focused control leaves alone reach the window here.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    // While the edit cursor shows, the arrows and the edit keys work on the song.
    if (!IsEdit(focusWidget()) && EditKey(event)) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    QWidget* focus = focusWidget();
    const int button = ButtonIndexOf(focus);
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (button >= 0) {
                // A focused button is pressed as by a click.
                OnButtonPressed(button);
            } else if (auto* pressable = qobject_cast<QAbstractButton*>(focus)) {
                // Enter presses a push button, a check box or 聴く as Space does.
                pressable->animateClick();
            } else if (event->key() == Qt::Key_Space && !IsEdit(focus)) {
                PlayOrStop();
            }
            // Enter in the tempo or key field takes the typed value, no more;
            // nowhere does it close the window.
            break;
        case Qt::Key_Escape:
            // The window closes with 終了 or Ctrl+Q only.
            break;
        case Qt::Key_PageUp:
        case Qt::Key_Left:
        case Qt::Key_Up:
            if (!IsEdit(focus)) OnHScroll(ScrollCode::LineLeft, 0);
            break;
        case Qt::Key_PageDown:
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (!IsEdit(focus)) OnHScroll(ScrollCode::LineRight, 0);
            break;
        case Qt::Key_Home:
            if (!IsEdit(focus)) OnHScroll(ScrollCode::LeftEnd, 0);
            break;
        case Qt::Key_End:
            if (!IsEdit(focus)) OnHScroll(ScrollCode::RightEnd, 0);
            break;
        default:
            QDialog::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace kotoriba
