/*
 * Checks the about box as a user meets it: its texts and icon, its single button, the keys that
 * close it, and whether each text fits its label in both languages. The tests find labels and
 * buttons by type among the box's children, so they do not depend on object names or on the order
 * of the layout.
 */
#include "app/about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "controls/gui_test_app.h"
#include "controls/keyboard_walk.h"
#include "language/language.h"

namespace kotoriba {
namespace {

TEST(AboutDialogTest, CaptionTextsAndDefaultButton) {
    AboutDialog box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Kotoribaのﾊﾞｰｼﾞｮﾝ情報"));
    QStringList texts;
    bool hasIcon = false;
    for (QLabel* label : box.findChildren<QLabel*>()) {
        texts << label->text();
        // The icon is a label as well, so one label with a pixmap is enough.
        hasIcon = hasIcon || !label->pixmap().isNull();
    }
    EXPECT_TRUE(texts.contains("Kotoriba Version 1.0"));
    EXPECT_TRUE(hasIcon);
    auto buttons = box.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
    EXPECT_TRUE(buttons[0]->isDefault());
    // click() runs the button's slots before it returns, so the result can be read at once,
    // without showing the box.
    buttons[0]->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// OK is the one stop of Tab; Enter and Esc close the box.
TEST(AboutDialogTest, TheKeyboardClosesIt) {
    struct Case {
        Qt::Key key;
        int result;
    };
    for (const Case& c :
         {Case{Qt::Key_Return, QDialog::Accepted}, Case{Qt::Key_Escape, QDialog::Rejected}}) {
        // A new box for each key, because the first key has already closed the previous one.
        AboutDialog box;
        box.show();
        // Key focus needs an active window, so the test waits for the activation first and then
        // for the focus; without the waits the walk could start too early.
        QApplication::setActiveWindow(&box);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        auto* ok = box.findChild<QPushButton*>();
        ok->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ok->hasFocus(); }));
        EXPECT_EQ(testing::TabWalk(), std::vector<std::string>{"OK"});
        QTest::keyClick(ok, c.key);
        // A dialog that was never closed also has the result Rejected (0), so for Esc it is this
        // check that shows the key worked.
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), c.result);
    }
}

TEST(AboutDialogTest, SpeaksTheLanguageOfTheTranslationAndEveryTextFits) {
    struct Case {
        Language language;
        const char* caption;
        const char* line;
    };
    const Case kCases[] = {
        {Language::Japanese, "Kotoribaのﾊﾞｰｼﾞｮﾝ情報", "尺八・篠笛・大正琴の楽譜ソフト"},
        {Language::English, "About Kotoriba",
         "Score software for shakuhachi, shinobue and taishōgoto"},
    };
    for (const Case& c : kCases) {
        const char* code = LanguageCode(c.language);
        SCOPED_TRACE(code);
        // Must exist before the box is built, so that the box takes its texts in this language; it
        // lasts until the end of the loop's turn.
        const InstalledTranslations translations(c.language);
        AboutDialog box;
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8(c.caption));
        QStringList texts;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;  // the icon
            texts << label->text();
            SCOPED_TRACE(label->text().toStdString());
            // A wrapped label needs the height of all its lines at its present width; a label of
            // one line needs one line's height, and its width is checked separately below.
            const int height = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->fontMetrics().height();
            EXPECT_LE(height, label->height());
            if (!label->wordWrap()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
            }
            EXPECT_TRUE(box.rect().contains(label->geometry()));
        }
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.line)));
        // Pictures are saved only when the variable is set, one per language; a failed save does
        // not fail the test.
        if (const char* folder = std::getenv("KOTORIBA_SCREENSHOT_DIR")) {
            box.grab().save(QString::fromLocal8Bit(folder) + "/about_dialog_" + code + ".png");
        }
    }
}

}  // namespace
}  // namespace kotoriba
