/*
 * Drives the dialog that asks whether to save a picture or print, and with which paper and
 * resolution. Most tests call the blocking Run, so they first queue a zero-delay timer whose
 * callback runs inside the dialog's own event loop, finds the open dialog and operates it. Run
 * then returns the command and options, which are checked afterwards. Each such callback has to
 * end by closing the dialog, because Run does not return before that.
 */
#include "output/ui/output_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "controls/gui_test_app.h"
#include "controls/keyboard_walk.h"
#include "language/language.h"
#include "support/window_texts.h"

namespace kotoriba {
namespace {

TEST(OutputDialogTest, CaptionSizeAndButtons) {
    OutputDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("画像出力・印刷"));
    EXPECT_EQ(dialog.size(), QSize(327, 134));  // 187 x 89 dialog units
    ASSERT_EQ(dialog.Buttons().Count(), 2);
    // The padding spaces belong to the label; the keyboard test further down sees the same buttons
    // named without them.
    EXPECT_EQ(dialog.Buttons().Label(0), QStringLiteral("  画像出力"));
    EXPECT_EQ(dialog.Buttons().Label(1), QStringLiteral("   印　刷"));
    EXPECT_EQ(dialog.Buttons().Level(), ButtonLevel::Dialog);
    EXPECT_EQ(dialog.ButtonControl(OutputButton::SavePicture).geometry(), QRect(50, 95, 88, 27));
    EXPECT_EQ(dialog.ButtonControl(OutputButton::Print).geometry(), QRect(150, 95, 88, 27));
}

TEST(OutputDialogTest, SpeaksTheLanguageOfTheTranslation) {
    const std::pair<Language, const char*> kCases[] = {{Language::Japanese, "画像出力・印刷"},
                                                       {Language::English, "Save Picture / Print"}};
    for (const auto& [language, caption] : kCases) {
        const char* code = LanguageCode(language);
        SCOPED_TRACE(code);
        // Declared before the dialog, so it is constructed first and outlives it; the dialog's
        // texts are built with this language in place.
        const InstalledTranslations translations(language);
        OutputDialog dialog;
        dialog.show();
        // The texts are examined on a window that is really on screen, so the test waits until it
        // has been exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(caption));
        testing::ExpectTextsInLanguage(dialog, language, kDefaultEnabledTextColour,
                                       QStringLiteral("output_dialog"));
    }
}

TEST(OutputDialogTest, APressChoosesTheCommandAndClosesTheDialog) {
    struct Case {
        OutputButton button;
        OutputCommand command;
    };
    for (const Case& c : {Case{OutputButton::SavePicture, OutputCommand::SavePicture},
                          Case{OutputButton::Print, OutputCommand::Print}}) {
        SCOPED_TRACE(static_cast<int>(c.button));
        // An ASSERT inside the callback leaves only the callback, not the test. This flag shows
        // that it ran through to the press.
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            OutputDialog* dialog = testing::ModalDialog<OutputDialog>();
            ASSERT_NE(dialog, nullptr);
            // A press without a release is enough to choose the command.
            QTest::mousePress(&dialog->ButtonControl(c.button), Qt::LeftButton, {}, QPoint(5, 5));
            pressed = true;
        });
        EXPECT_EQ(OutputDialog::Run(nullptr, {}).command, c.command);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(testing::ModalDialog<OutputDialog>(), nullptr);  // gone when Run returns
    }
}

TEST(OutputDialogTest, ClosingWithoutAButtonChoosesNothing) {
    QTimer::singleShot(0, [] {
        // Rejecting stands for closing the window by other means than the two buttons; the command
        // must then be None, not a default choice.
        if (OutputDialog* dialog = testing::ModalDialog<OutputDialog>()) dialog->reject();
    });
    EXPECT_EQ(OutputDialog::Run(nullptr, {}).command, OutputCommand::None);
}

// The paper and the picture's resolution come back as the user left them.
TEST(OutputDialogTest, TheOptionsShowAndReturnTheChoice) {
    QTimer::singleShot(0, [] {
        OutputDialog* dialog = testing::ModalDialog<OutputDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->PaperCombo().currentText(), QStringLiteral("Letter"));
        EXPECT_EQ(dialog->PictureDpiCombo().currentText(), QStringLiteral("150 dpi"));
        // Index 0 is A4, as the returned paper below confirms.
        dialog->PaperCombo().setCurrentIndex(0);
        // Looked up by its text, so the test does not depend on where 300 dpi stands in the list.
        dialog->PictureDpiCombo().setCurrentIndex(
            dialog->PictureDpiCombo().findText(QStringLiteral("300 dpi")));
        QTest::mousePress(&dialog->ButtonControl(OutputButton::Print), Qt::LeftButton, {},
                          QPoint(5, 5));
    });
    // Both starting values differ from the ones picked in the callback, so a dialog that ignored
    // its input or returned it unchanged would fail.
    const OutputChoice choice = OutputDialog::Run(nullptr, {PaperChoice::Letter, 150});
    EXPECT_EQ(choice.command, OutputCommand::Print);
    EXPECT_EQ(choice.options.paper, PaperChoice::A4);
    EXPECT_EQ(choice.options.pictureDpi, 300);
}

// Tab visits the options and the buttons as they stand, each named; the
// keyboard alone chooses A4 and prints.
TEST(OutputDialogTest, TheKeyboardAlonePrints) {
    std::vector<std::string> walk, nameless;
    QTimer::singleShot(0, [&] {
        OutputDialog* dialog = testing::ModalDialog<OutputDialog>();
        ASSERT_NE(dialog, nullptr);
        QApplication::setActiveWindow(dialog);
        dialog->PictureDpiCombo().setFocus();
        // Focus can arrive late, and the walk below starts from the focused control, so the test
        // waits for it here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->PictureDpiCombo().hasFocus(); }));
        // Recorded before the TabTo calls move the focus. The vectors live outside the callback
        // because they are compared after Run has returned.
        walk = testing::TabWalk();
        nameless = testing::NamelessControls(*dialog);
        ASSERT_TRUE(testing::TabTo(dialog->PaperCombo()));
        // Letter is preselected and A4 stands above it, so one step up changes the paper without
        // opening the list.
        QTest::keyClick(&dialog->PaperCombo(), Qt::Key_Up);
        ASSERT_TRUE(testing::TabTo(dialog->ButtonControl(OutputButton::Print)));
        // Return goes to whichever control holds the focus, which TabTo has just made the print
        // button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const OutputChoice choice = OutputDialog::Run(nullptr, {PaperChoice::Letter, 150});
    // The order starts with the resolution box because the focus was put there first.
    EXPECT_EQ(walk, (std::vector<std::string>{"画像の解像度", "用紙", "画像出力", "印刷"}));
    EXPECT_EQ(nameless, std::vector<std::string>{});
    EXPECT_EQ(choice.command, OutputCommand::Print);
    EXPECT_EQ(choice.options.paper, PaperChoice::A4);
}

// Esc closes the dialog without a command.
TEST(OutputDialogTest, EscChoosesNothing) {
    QTimer::singleShot(0, [] {
        // The key goes to the dialog itself, not to a particular control.
        if (OutputDialog* dialog = testing::ModalDialog<OutputDialog>())
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(OutputDialog::Run(nullptr, {}).command, OutputCommand::None);
}

}  // namespace
}  // namespace kotoriba
