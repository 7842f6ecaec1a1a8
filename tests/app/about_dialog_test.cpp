/*
 * Checks the about box without showing it: its caption, version text and icon, and the single
 * default OK button whose click accepts the dialog.
 */
#include "app/about_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

TEST(AboutDialogTest, CaptionTextsAndDefaultButton) {
    AboutDialog box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Kotoribaのﾊﾞｰｼﾞｮﾝ情報"));
    QStringList texts;
    bool hasIcon = false;
    // The labels are searched as a set, so the test does not depend on their order or on which one
    // carries the icon.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        texts << label->text();
        hasIcon = hasIcon || !label->pixmap().isNull();
    }
    EXPECT_TRUE(texts.contains("Kotoriba Version 1.0"));
    EXPECT_TRUE(hasIcon);
    auto buttons = box.findChildren<QPushButton*>();
    // An ASSERT, because buttons[0] below needs an element.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
    EXPECT_TRUE(buttons[0]->isDefault());
    buttons[0]->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace kotoriba
