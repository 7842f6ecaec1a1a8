/*
 * Computes how wide a control must be for its text and lays out a row of controls from those
 * widths. The needed width is the widest text it can show plus what the style's frame, arrows or
 * indicator take; one left-to-right pass then compares it with each control's present width and
 * carries any shortage on to the controls after it. Nothing is stored between calls, so fonts,
 * texts and sizes must be set before a row is fitted.
 */
#include "controls/text_fit.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <algorithm>

namespace kotoriba {
namespace {

// Room kept beside a combo's item inside its field, and the edit's own
// margins around a spin box's text.
constexpr int kComboTextMargin = 2;
constexpr int kSpinTextMargin = 4;

// The edit field of a spin box, its arrows and frame left out.
int SpinFieldWidth(const QAbstractSpinBox& spin) {
    QStyleOptionSpinBox option;
    option.initFrom(&spin);
    // initFrom fills in only what any widget has, so the arrows and the frame, which change the
    // field's size, are copied by hand.
    option.buttonSymbols = spin.buttonSymbols();
    option.frame = spin.hasFrame();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                         QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    return spin.style()
        ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, &spin)
        .width();
}

// Lines are measured one by one and the widest counts; an empty text gives 0.
int TextWidth(const QWidget& control, QString text) {
    text.remove(u'&');  // a mnemonic's mark is not drawn
    int widest = 0;
    for (const QString& line : text.split(u'\n')) {
        widest = std::max(widest, QFontMetrics(control.font()).horizontalAdvance(line));
    }
    return widest;
}

// What the control's frame, arrows and indicator take from its width.
int ChromeWidth(const QWidget& control) {
    const QStyle& style = *control.style();
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The style places the field within the present width, so the difference is the part that
        // text cannot use.
        return combo->width() - style
                                    .subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, combo)
                                    .width();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&control)) {
        return spin->width() - SpinFieldWidth(*spin) + kSpinTextMargin;
    }
    // A button draws its text inside its frame, a tool button also beside its
    // menu arrow, a check box after its indicator.
    const int frame = 2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
    if (const auto* tool = qobject_cast<const QToolButton*>(&control)) {
        const bool arrow = tool->popupMode() == QToolButton::MenuButtonPopup;
        return frame +
               (arrow ? style.pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, tool) : 0);
    }
    if (qobject_cast<const QCheckBox*>(&control)) {
        return style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &control) +
               style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &control);
    }
    if (qobject_cast<const QPushButton*>(&control)) return frame;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // A negative indent, QLabel's default, counts as none.
        return 2 * label->margin() + std::max(label->indent(), 0);
    }
    return 0;
}

// Returns -1 for a control whose text is not measured, distinct from the 0 of an empty label or a
// combo without items.
int WidestText(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return TextWidth(control, label->text());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return TextWidth(control, button->text());
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i) {
            widest = std::max(widest, TextWidth(control, combo->itemText(i)));
        }
        return widest;
    }
    if (const auto* spin = qobject_cast<const QSpinBox*>(&control)) {
        int widest = 0;
        // Both ends are measured because the lower one can be wider: in a range of -100 to 50 it
        // is "-100".
        for (int value : {spin->minimum(), spin->maximum()}) {
            widest = std::max(widest, TextWidth(control, spin->prefix() + QString::number(value) +
                                                             spin->suffix()));
        }
        return widest;
    }
    return -1;
}

}  // namespace

int NeededWidth(const QWidget& control) {
    const int text = WidestText(control);
    // With its own width as the need, such a control is neither widened nor narrowed in a row,
    // only moved.
    if (text < 0) return control.width();
    const int margin = qobject_cast<const QComboBox*>(&control) ? kComboTextMargin : 0;
    return text + margin + ChromeWidth(control);
}

// With widths 50 and 80 and needs 60 and 65, the first grows by 10; the second moves right by 10
// and narrows to 70, so its right edge stays put. A push that no later control can absorb moves
// the end of the row.
void FitRowToTexts(std::span<QWidget* const> row) {
    int carried = 0;  // how far the controls from here on are pushed right
    for (QWidget* control : row) {
        QRect place = control->geometry();
        place.translate(carried, 0);
        const int needed = NeededWidth(*control);
        if (place.width() < needed) {
            // Taken before setWidth, which would make the difference zero.
            carried += needed - place.width();
            place.setWidth(needed);
        } else if (carried > 0) {
            // Limited to what is still carried, so a control with room to spare never ends left of
            // its old right edge.
            const int spare = std::min(place.width() - needed, carried);
            place.setWidth(place.width() - spare);
            carried -= spare;
        }
        control->setGeometry(place);
    }
}

}  // namespace kotoriba
