// The main window's keyboard: shortcuts, keys that reach the window itself,
// focus for the owner-drawn buttons and their names for screen readers.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>

#include "app/main_buttons.h"
#include "app/main_window.h"

namespace kotoriba {

namespace {

// The buttons in the order Tab visits them: left to right along the window.
constexpr MainButton kTabOrder[] = {MainButton::Open,     MainButton::Library, MainButton::Download,
                                    MainButton::PlayStop, MainButton::Output,  MainButton::Help,
                                    MainButton::Quit};

const QColor kFocusColour(32, 80, 32);
constexpr int kFocusInset = 3;

// A frame drawn over the button that has the keyboard focus; the button's
// own picture shows through it and the pointer goes through to the button.
class FocusMark : public QWidget {
  public:
    explicit FocusMark(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("focusMark"));
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(kFocusColour, 1, Qt::DashLine);
        painter.setPen(pen);
        painter.drawRect(
            rect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    }
};

// The label without the spaces that place it on the face ("   再　生" is "再生").
QString SpokenLabel(const QString& label) {
    QString spoken;
    for (QChar c : label) {
        if (!c.isSpace()) spoken += c;
    }
    return spoken;
}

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
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(open, &QShortcut::activated, this,
            [this] { OnButtonPressed(static_cast<int>(MainButton::Open)); });
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, [this] { done(QDialog::Accepted); });

    QWidget* previous = controls_.pageScrollBar;
    for (MainButton button : kTabOrder) {
        OffscreenControl* control = buttonControls_[static_cast<int>(button)];
        // Tab reaches the buttons; a click presses one without moving the focus.
        control->setFocusPolicy(Qt::TabFocus);
        setTabOrder(previous, control);
        previous = control;
    }
    controls_.notation->setAccessibleName(tr("譜の種類"));
    controls_.displaySize->setAccessibleName(tr("表示の大きさ"));
    controls_.lyrics->setAccessibleName(tr("歌詞"));
    controls_.tempo->setAccessibleName(tr("速さ"));
    controls_.key->setAccessibleName(tr("主音"));
    controls_.pageScrollBar->setAccessibleName(tr("ページ"));
    NameButtons();
    // Until Tab moves it, the window itself has the focus: Space plays, the
    // arrows turn pages, Enter and Esc close.
    setFocus(Qt::OtherFocusReason);

    auto* mark = new FocusMark(this);
    connect(qApp, &QApplication::focusChanged, mark, [this, mark](QWidget*, QWidget* now) {
        const int index = ButtonIndexOf(now);
        if (index < 0) {
            mark->hide();
            return;
        }
        mark->setGeometry(buttonControls_[index]->geometry());
        mark->raise();
        mark->show();
    });
}

void MainWindow::NameButtons() {
    for (int i = 0; i < kMainButtonCount; ++i) {
        buttonControls_[i]->setAccessibleName(SpokenLabel(buttons_->Label(i)));
    }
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
            } else if (IsEdit(focus)) {
                // Enter in the tempo or key field takes the typed value, no more.
            } else if (event->key() == Qt::Key_Space) {
                PlayOrStop();
            } else {
                accept();
            }
            break;
        case Qt::Key_Escape:
            if (!IsEdit(focus)) reject();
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
