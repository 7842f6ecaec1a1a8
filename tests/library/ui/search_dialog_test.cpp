/*
 * Checks the dialog that asks for a search word: which word comes back for each way of closing it,
 * how it works from the keyboard, and its size and texts. SearchDialog::Run blocks until the
 * dialog closes, so RunWith queues the typing and the closing first, then calls Run and passes on
 * its word. The tests of looks and language build the dialog directly instead. Words come back in
 * UTF-8, although their length is limited in CP932 bytes.
 */
#include "library/ui/search_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>

#include "controls/dialog_look.h"
#include "controls/gui_test_app.h"
#include "controls/keyboard_walk.h"
#include "language/language.h"
#include "library/ui/library_dialog.h"

namespace kotoriba {
namespace {

using testing::NearColour;

std::string Utf8(const QString& text) { return text.toStdString(); }

// Runs the dialog, types text and ends it with finish.
std::string RunWith(const QString& text, std::function<void(SearchDialog&)> finish) {
    // A zero timer fires once Run's event loop is turning, when the dialog is open. finish has to
    // close the dialog, or Run would not return.
    QTimer::singleShot(0, qApp, [text, finish] {
        SearchDialog* dialog = testing::ModalDialog<SearchDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->Field().setText(text);
        finish(*dialog);
    });
    return SearchDialog::Run(nullptr);
}

TEST(SearchDialogTest, GivesTheTypedWordOnlyWhenEntered) {
    const auto enterKey = [](SearchDialog& d) { QTest::keyClick(&d.Field(), Qt::Key_Return); };
    const auto button = [](SearchDialog& d) {
        // The press alone enters the word, so no release follows.
        QTest::mousePress(&d.EnterButton(), Qt::LeftButton, {}, {20, 10});
    };
    const auto escape = [](SearchDialog& d) { QTest::keyClick(&d.Field(), Qt::Key_Escape); };
    const auto closeBox = [](SearchDialog& d) { d.close(); };
    // 255 kana would take 510 bytes in CP932. 127 of them take 254, and one more would make 256,
    // over the limit of 255; so the odd last byte stays unused.
    const QString kana(kMaxSearchWordBytes, QChar(u'あ'));
    struct Case {
        const char* name;
        QString text;
        std::function<void(SearchDialog&)> finish;
        // An empty entry and a cancelled dialog both give the empty word, so a caller cannot tell
        // them apart; the library dialog shows all its songs after either.
        std::string word;
    };
    const Case kCases[] = {
        {"Enter", QStringLiteral("荒城"), enterKey, "荒城"},
        {"a letter CP932 lacks", QStringLiteral("kōjō"), enterKey, "kōjō"},
        {"the button, spaces kept", QStringLiteral(" a b "), button, " a b "},
        {"an empty field", QString(), button, ""},
        {"Escape with text", QStringLiteral("abc"), escape, ""},
        {"the close box with text", QStringLiteral("abc"), closeBox, ""},
        // 255 double-byte characters: cut to whole ones within 255 bytes.
        {"a long word", kana, enterKey, Utf8(kana.left(127))},
        {"a long word of one-byte characters", QString(300, QChar(u'a')), enterKey,
         std::string(kMaxSearchWordBytes, 'a')},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunWith(c.text, c.finish), c.word);
    }
}

// Tab goes from the field to the button and back; Space on the button enters.
TEST(SearchDialogTest, TheKeyboardAloneEntersTheWord) {
    std::vector<std::string> walk, nameless;
    // The action may write to walk and nameless by reference, since RunWith returns only after the
    // dialog has closed.
    const std::string word = RunWith(QStringLiteral("月"), [&](SearchDialog& d) {
        QApplication::setActiveWindow(&d);
        d.Field().setFocus();
        // Focus may arrive some events after it is asked for, and a walk begun too early would
        // start from the wrong control.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Field().hasFocus(); }));
        walk = testing::TabWalk();
        nameless = testing::NamelessControls(d);
        ASSERT_TRUE(testing::TabTo(d.EnterButton()));
        // Space goes to the button itself, while the tests with Return send it to the field.
        QTest::keyClick(&d.EnterButton(), Qt::Key_Space);
    });
    EXPECT_EQ(walk, (std::vector<std::string>{"キーワード", "入力"}));
    EXPECT_EQ(nameless, std::vector<std::string>{});
    EXPECT_EQ(word, "月");
}

TEST(SearchDialogTest, LooksAsTheProgramsDialogsDo) {
    SearchDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("検索"));
    EXPECT_EQ(dialog.size(), QSize(327, 134));
    EXPECT_EQ(dialog.Prompt().text(),
              QStringLiteral("キーワードを入力してください。複合検索はできません。"));
    EXPECT_EQ(dialog.Buttons().Label(0), QStringLiteral("　入　力"));
    const QImage picture = dialog.grab().toImage();
    if (const char* folder = std::getenv("KOTORIBA_SCREENSHOT_DIR")) {
        picture.save(QString::fromLocal8Bit(folder) + "/search_dialog.png");
    }
    // Pixel (5, 120) lies near the lower left corner of the 327 by 134 dialog and must have the
    // exact background colour.
    EXPECT_TRUE(NearColour(picture.pixel(5, 120), kDialogBackground, 0));
    EXPECT_TRUE(testing::HasInk(dialog.Buttons().Slot(0).image, kDefaultEnabledTextColour));
}

TEST(SearchDialogTest, SpeaksTheLanguageOfTheTranslation) {
    struct Case {
        Language language;
        const char* caption;
        const char* prompt;
        const char* label;
    };
    const Case kCases[] = {
        {Language::Japanese, "検索", "キーワードを入力してください。複合検索はできません。",
         "　入　力"},
        {Language::English, "Search", "Type a word to search for (one word only).", "    Search"},
    };
    for (const Case& c : kCases) {
        const char* code = LanguageCode(c.language);
        SCOPED_TRACE(code);
        // Installed before the dialog is built, because caption, prompt and label are read right
        // after construction.
        const InstalledTranslations translations(c.language);
        SearchDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.Prompt().text(), QString::fromUtf8(c.prompt));
        EXPECT_EQ(dialog.Buttons().Label(0), QString::fromUtf8(c.label));
        // Measured in the prompt's own font: a translation that runs wider than the label would be
        // cut off, so a longer text fails here.
        EXPECT_LE(dialog.Prompt().fontMetrics().horizontalAdvance(dialog.Prompt().text()),
                  dialog.Prompt().width());
        // The language code in the file name keeps the second picture from replacing the first.
        if (const char* folder = std::getenv("KOTORIBA_SCREENSHOT_DIR")) {
            dialog.grab().save(QString::fromLocal8Bit(folder) + "/search_dialog_" + code + ".png");
        }
    }
}

}  // namespace
}  // namespace kotoriba
