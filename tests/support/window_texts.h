#pragma once
// Checks of the texts a window shows, for the tests that open a window or a
// dialog in each language: which texts do not fit their controls, which are
// still Japanese in English, and whether a bitmap button's label stays inside
// its face. KOTORIBA_SCREENSHOT_DIR=DIR makes SaveScreenshot keep a picture
// of each window it is given (scripts/screenshots.sh takes them all).

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/gui_test_app.h"
#include "controls/skinned_dialog.h"
#include "language/language.h"

namespace kotoriba::testing {

// True when text holds a kana, a half-width katakana or a CJK ideograph.
inline bool HoldsJapanese(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
               (u >= 0xFF66 && u <= 0xFF9F);
    });
}

// The widest line of text in the control's font.
inline int TextWidth(const QWidget& control, const QString& text) {
    const QFontMetrics metrics(control.font());
    int widest = 0;
    for (const QString& line : text.split(u'\n')) {
        QString shown = line;
        shown.remove(u'&');  // a mnemonic's mark is not drawn
        widest = std::max(widest, metrics.horizontalAdvance(shown));
    }
    return widest;
}

// Room a control has for its text.
inline int TextRoom(const QWidget& control) {
    const QStyle& style = *control.style();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        return style.subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    // A tool button draws its text inside its frame and beside its menu arrow.
    if (const auto* tool = qobject_cast<const QToolButton*>(&control)) {
        const int arrow = tool->popupMode() == QToolButton::MenuButtonPopup
                              ? style.pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, tool)
                              : 0;
        return tool->width() - arrow -
               2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tool);
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return style.subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        return style
            .subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .width();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&control)) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.buttonSymbols = spin->buttonSymbols();
        option.frame = spin->hasFrame();
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                             QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        // The edit keeps a margin of 2 at each side of its text.
        return style.subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin)
                   .width() -
               4;
    }
    return control.width();
}

// The texts a control shows in its own rectangle (a combo: each item, a spin
// box: its widest value with prefix and suffix).
inline QStringList ShownTexts(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText) return {};
        return {label->text()};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return {button->text()};
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    if (const auto* spin = qobject_cast<const QSpinBox*>(&control)) {
        return {spin->prefix() + QString::number(spin->minimum()) + spin->suffix(),
                spin->prefix() + QString::number(spin->maximum()) + spin->suffix()};
    }
    return {};
}

// "class 'text' (needs N px, has M)" for each shown text of window's visible
// controls that is wider than its room; but those of wider (a list whose
// drop-down shows its rows whole).
inline std::vector<std::string> ClippedTexts(const QWidget& window,
                                             const std::vector<const QWidget*>& wider = {}) {
    std::vector<std::string> clipped;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window) || std::ranges::count(wider, control) > 0) continue;
        const int room = TextRoom(*control);
        for (const QString& text : ShownTexts(*control)) {
            const int needed = TextWidth(*control, text);
            if (text.isEmpty() || needed <= room) continue;
            clipped.push_back(std::string(control->metaObject()->className()) + " '" +
                              text.toStdString() + "' (needs " + std::to_string(needed) +
                              " px, has " + std::to_string(room) + ")");
        }
    }
    return clipped;
}

// Every text of window's controls, shown or read out: the texts above, the
// window title, tool tips and accessible names, the spin boxes' affixes.
inline QStringList AllTexts(const QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        texts << ShownTexts(*control) << control->toolTip() << control->accessibleName()
              << control->accessibleDescription() << control->windowTitle();
        if (const auto* label = qobject_cast<const QLabel*>(control)) texts << label->text();
        if (const auto* spin = qobject_cast<const QSpinBox*>(control)) {
            texts << spin->prefix() << spin->suffix();
        }
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

// The texts of window still in Japanese, but for those that come from the
// song (kept).
inline QStringList JapaneseTexts(const QWidget& window, const QStringList& kept = {}) {
    QStringList japanese;
    for (const QString& text : AllTexts(window)) {
        if (HoldsJapanese(text) && !kept.contains(text)) japanese << text;
    }
    return japanese;
}

// True when a bitmap button's face shows ink of its text colour and all of it
// ends inside the face (a clipped label runs to the edge).
inline bool LabelFits(const QImage& face, const QColor& textColour) {
    int left = face.width(), right = -1;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (!NearColour(face.pixel(x, y), textColour)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return right >= 0 && left > 1 && right < face.width() - 2;
}

// Keeps a picture of widget as DIR/name.png when KOTORIBA_SCREENSHOT_DIR=DIR.
inline void SaveScreenshot(QWidget& widget, const QString& name) {
    if (const char* folder = std::getenv("KOTORIBA_SCREENSHOT_DIR")) {
        widget.grab().save(QString::fromLocal8Bit(folder) + u'/' + name + QStringLiteral(".png"));
    }
}

// The checks of a skinned dialog shown in language: no text wider than its
// control (but those of wider), each button label on its face, no Japanese
// left in English but the kept texts (the song's or the server's own); then
// its screenshot as name_<code>.
inline void ExpectTextsInLanguage(SkinnedDialog& dialog, Language language,
                                  const QColor& labelColour, const QString& name,
                                  const QStringList& kept = {},
                                  const std::vector<const QWidget*>& wider = {}) {
    EXPECT_EQ(ClippedTexts(dialog, wider), std::vector<std::string>{});
    for (int i = 0; i < dialog.Buttons().Count(); ++i) {
        SCOPED_TRACE(dialog.Buttons().Label(i).toStdString());
        EXPECT_TRUE(LabelFits(dialog.Buttons().Slot(i).image, labelColour));
    }
    if (language == Language::English) {
        EXPECT_EQ(JapaneseTexts(dialog, kept), QStringList{});
    }
    SaveScreenshot(dialog, name + u'_' + QLatin1String(LanguageCode(language)));
}

}  // namespace kotoriba::testing
