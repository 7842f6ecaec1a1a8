#include "app/help_window.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include "app/main_buttons.h"
#include "app/main_window.h"
#include "controls/gui_test_app.h"
#include "controls/keyboard_walk.h"
#include "import/ui/import_dialog.h"
#include "language/language.h"
#include "library/ui/library_dialog.h"
#include "library/ui/search_dialog.h"
#include "online/ui/trial_dialog.h"
#include "online/ui/web_dialog.h"
#include "online/ui/web_search_dialog.h"
#include "output/ui/output_dialog.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

// A label as the help writes it: without the spaces that place it on a face.
QString WithoutSpaces(const QString& text) {
    QString bare;
    for (QChar c : text) {
        if (!c.isSpace()) bare += c;
    }
    return bare;
}

QString HelpText() {
    HelpWindow help;
    return WithoutSpaces(help.Browser().document()->toPlainText());
}

// Every button and control the user sees is named in the help as it is
// labelled, and every feature has its words there.
TEST(HelpWindowTest, NamesEveryLabelAndFeature) {
    const QString help = HelpText();
    ASSERT_FALSE(help.isEmpty());
    std::vector<QString> labels;
    for (const MainButtonRow& button : kMainButtons)
        labels.push_back(QString::fromUtf8(button.label));
    for (const char* label :
         {kStopLabel, kImportLabel, kCancelLabel, kPreviewPlayLabel, kPreviewStopLabel, kLoadLabel,
          kLibraryCancelLabel, kSearchLabel, kShowAllLabel, kEnterLabel, kBackLabel, kShowPageLabel,
          kSearchEnterLabel, kSearchClearLabel, kLoadingRow, kSearchButtonLabel, kTrialBackLabel,
          kTrialPlayLabel, kTrialStopLabel, kOpenScoreLabel, kSavePictureLabel, kPrintLabel,
          // the window's controls, the practice tools and the accompaniment
          "尺八(琴古流)", "尺八(都山流)", "篠笛", "大正琴(標準)", "大正琴(新形式)", "標準表示",
          "縮小表示", "音符", "歌詞", "速さ", "主音", "カウント", "ループ", "から", "まで",
          "最初の速さ", "くり返しごとに", "100%で終わる", "100%で続ける", "音域", "運指", "伴奏",
          "旋律を消す", "お知らせ", "拍子", "テンポ", "調",
          // what the help explains
          "MIDI", "カラオケ", "MusicXML", ".mxl", "書庫", "曲のサーバー", "PNG", "PDF", "音の設定",
          "SoundFont", "WAV"}) {
        labels.push_back(QString::fromUtf8(label));
    }
    for (const QString& label : labels) {
        EXPECT_TRUE(help.contains(WithoutSpaces(label))) << label.toStdString();
    }
    // The import button reads 読込; the help never calls it otherwise.
    EXPECT_FALSE(help.contains(QStringLiteral("取込")));
}

// In English the page is the English one: it names the English labels, and
// its only Japanese are the notation's own signs.
TEST(HelpWindowTest, TheEnglishHelpIsAPageOfItsOwn) {
    const InstalledTranslations translations(Language::English);
    HelpWindow help;
    EXPECT_EQ(help.Browser().source(), QUrl(QStringLiteral("qrc:/help/en/index.html")));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Kotoriba Help"));
    const QString page = help.Browser().document()->toPlainText();
    for (int i = 0; i < kMainButtonCount; ++i) {
        EXPECT_TRUE(page.contains(MainButtonLabel(i).trimmed()))
            << MainButtonLabel(i).toStdString();
    }
    for (const char* words :
         {"Shakuhachi (Kinko)", "Taishōgoto (new format)", "Count-in", "Loop", "Fit to instrument",
          "Fingering chart", "Backing", "Mute melody", "Open score", "Preview", "Save image",
          "Sound Settings...", "Notices"}) {
        EXPECT_TRUE(page.contains(QString::fromUtf8(words))) << words;
    }
    QString signs = page;
    for (const char* sign : {"ロ", "ツ", "レ", "チ", "リ", "ヒ", "イ", "ハ", "タ", "メ", "甲", "乙",
                             "さくら", "サクラ", "ゴシック"}) {
        signs.remove(QString::fromUtf8(sign));
    }
    for (QChar c : signs) {
        EXPECT_FALSE(c.unicode() >= 0x3040 && c.unicode() <= 0x9FFF) << QString(c).toStdString();
    }
}

// The help button opens the help inside the program, once however often it
// is pressed; its links lead within the page, and Esc closes it.
TEST(HelpWindowTest, TheHelpButtonShowsTheHelpWindow) {
    test::TestServices services;
    MainWindow window(test::WindowServicesOf(services));
    window.show();
    window.OnButtonPressed(static_cast<int>(MainButton::Help));
    HelpWindow* help = window.Help();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Browser().source(), QUrl(QString::fromLatin1(kHelpPageUrl)));
    window.OnButtonPressed(static_cast<int>(MainButton::Help));
    EXPECT_EQ(window.Help(), help);

    QTextBrowser& browser = help->Browser();
    browser.resize(600, 300);
    browser.setSource(QUrl(QStringLiteral("#sound")));
    EXPECT_EQ(browser.source().fragment(), QStringLiteral("sound"));
    EXPECT_GT(browser.verticalScrollBar()->value(), 0);

    QTest::keyClick(&browser, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
}

// Tab goes from the page (through its links) to 閉じる and back; Space on
// 閉じる closes the window.
TEST(HelpWindowTest, TheKeyboardAloneReadsAndCloses) {
    HelpWindow help;
    help.show();
    QApplication::setActiveWindow(&help);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
    auto* close = help.findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    close->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return close->hasFocus(); }));
    EXPECT_EQ(testing::TabWalk(), (std::vector<std::string>{"閉じる", "ヘルプの本文"}));
    EXPECT_EQ(testing::NamelessControls(help), std::vector<std::string>{});
    ASSERT_TRUE(testing::TabTo(*close));
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_FALSE(help.isVisible());
}

}  // namespace
}  // namespace kotoriba
