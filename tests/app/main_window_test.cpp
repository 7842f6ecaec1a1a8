#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_buttons.h"
#include "controls/gui_test_app.h"
#include "platform/error_box.h"

namespace kotoriba {
namespace {

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        window_ = std::make_unique<CKotoribaDlg>();
    }
    void TearDown() override {
        window_.reset();
        qunsetenv("XDG_DATA_HOME");
    }

    ScopedErrorRecorder errors_;
    QTemporaryDir dataHome_;
    std::unique_ptr<CKotoribaDlg> window_;
};

TEST_F(MainWindowTest, InitialState) {
    CKotoribaDlg& w = *window_;
    EXPECT_EQ(CKotoribaDlg::Instance(), &w);
    EXPECT_TRUE(InitialisationComplete());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("尺八・篠笛楽譜ソフト"));
    // Room for the cells of both layouts and the buttons.
    EXPECT_GE(w.width(), 1069);
    EXPECT_GE(w.height(), 713);
    EXPECT_LE(w.width(), 1100);
    EXPECT_LE(w.height(), 730);

    EXPECT_EQ(Items(w.NotationCombo()), (QStringList{"尺八(琴古流)", "尺八(都山流)", "篠笛",
                                                     "大正琴(標準)", "大正琴(新形式)"}));
    EXPECT_EQ(w.NotationCombo().currentIndex(), 1);
    EXPECT_EQ(Items(w.DisplaySizeCombo()), (QStringList{"標準表示", "縮小表示"}));
    EXPECT_EQ(w.DisplaySizeCombo().currentIndex(), 0);
    EXPECT_EQ(Items(w.LyricsCombo()), (QStringList{"表示", "非表示"}));
    EXPECT_EQ(w.LyricsCombo().currentIndex(), 0);

    EXPECT_EQ(w.TempoSpin().minimum(), 30);
    EXPECT_EQ(w.TempoSpin().maximum(), 340);
    EXPECT_EQ(w.TempoSpin().value(), 120);
    EXPECT_EQ(w.KeySpin().minimum(), -12);
    EXPECT_EQ(w.KeySpin().maximum(), 12);
    EXPECT_EQ(w.KeySpin().value(), 0);
    EXPECT_EQ(w.PageScrollBar().maximum(), 0);
    EXPECT_EQ(w.PageScrollBar().value(), 0);

    QStringList labels;
    for (QLabel* label : w.findChildren<QLabel*>()) labels << label->text();
    labels.sort();
    QStringList expected{"音符", "歌詞", "速さ", "主音"};
    expected.sort();
    EXPECT_EQ(labels, expected);

    EXPECT_EQ(w.StartFolder(), QDir::currentPath());
    EXPECT_EQ(w.Song(), nullptr);
    EXPECT_EQ(w.KeyShift(), 0);
    w.KeySpin().setValue(-3);
    EXPECT_EQ(w.KeyShift(), -3);
}

TEST_F(MainWindowTest, CellsChartsAndButtonsAtTheirPlaces) {
    CKotoribaDlg& w = *window_;
    EXPECT_EQ(CellRectFor(LayoutDirection::Vertical, 0), (PixelRect{1000, 5, 1060, 165}));
    EXPECT_EQ(CellRectFor(LayoutDirection::Vertical, 5), (PixelRect{935, 170, 995, 330}));
    EXPECT_EQ(CellRectFor(LayoutDirection::Vertical, 63), (PixelRect{25, 500, 85, 660}));
    for (int i = 0; i < kCellCount; ++i) {
        const PixelRect r = CellRectFor(LayoutDirection::Vertical, i);
        EXPECT_EQ(w.CellControl(i).geometry(), QRect(r.left, r.top, 60, 160)) << i;
    }
    ASSERT_EQ(w.View().CellCount(), kCellCount);
    EXPECT_EQ(w.View().LoadedNotation(), 1);  // 尺八(都山流)
    EXPECT_EQ(w.View().Layout(), LayoutDirection::Vertical);
    EXPECT_EQ(w.Holes().HoleCount(), 5);
    EXPECT_FALSE(w.Holes().IsChartShown());
    EXPECT_FALSE(w.Keyboard().IsChartShown());
    EXPECT_TRUE(w.HoleChartControl().isHidden());
    EXPECT_TRUE(w.KeyboardChartControl().isHidden());
    EXPECT_EQ(w.HoleChartControl().geometry(), w.CellControl(0).geometry());
    EXPECT_EQ(w.KeyboardChartControl().geometry(), w.CellControl(0).geometry());

    const QStringList labels = {"   終  了", "   読　込",  "   再　生", "   書　庫",
                                "   ヘルプ", " 画像/印刷", "  ﾀﾞｳｳﾛｰﾄﾞ"};
    const int lefts[] = {960, 20, 340, 120, 860, 600, 220};
    ASSERT_EQ(w.Buttons().Count(), kMainButtonCount);
    for (int i = 0; i < kMainButtonCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.Buttons().Label(i), labels[i]);
        EXPECT_EQ(w.ButtonControl(i).geometry(), QRect(lefts[i], 686, 88, 27));
        EXPECT_EQ(w.ButtonControl(i).ControlId(), i);
    }
}

// Every text of the window has its glyphs in the dialog font, so none shows
// as an empty box.
TEST_F(MainWindowTest, EveryTextIsInTheDialogFont) {
    CKotoribaDlg& w = *window_;
    EXPECT_EQ(QFontInfo(w.font()).family(), QStringLiteral("IPAPGothic"));
    QStringList texts{w.windowTitle()};
    for (QComboBox* combo : {&w.NotationCombo(), &w.DisplaySizeCombo(), &w.LyricsCombo()}) {
        texts << Items(*combo);
    }
    for (QLabel* label : w.findChildren<QLabel*>()) texts << label->text();
    for (int i = 0; i < kMainButtonCount; ++i) texts << w.Buttons().Label(i);
    const QFontMetrics metrics(w.font());
    for (const QString& text : texts) {
        for (char32_t c : text.toUcs4()) {
            EXPECT_TRUE(metrics.inFontUcs4(c))
                << text.toStdString() << " U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

TEST_F(MainWindowTest, EnterAndEscCloseTheWindow) {
    struct Case {
        const char* name;
        Qt::Key key;
        bool fromTempoEdit;
        int result;
    };
    const Case cases[] = {
        {"Esc", Qt::Key_Escape, false, QDialog::Rejected},
        {"Enter", Qt::Key_Return, false, QDialog::Accepted},
        {"Enter in the tempo edit", Qt::Key_Enter, true, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_ = std::make_unique<CKotoribaDlg>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        QWidget* target =
            c.fromTempoEdit ? static_cast<QWidget*>(&window_->TempoSpin()) : window_.get();
        QTest::keyClick(target, c.key,
                        c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_FALSE(window_->isVisible());
        EXPECT_EQ(window_->result(), c.result);
    }
}

TEST_F(MainWindowTest, QuitButtonClosesAfterItsFaceIsSeen) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const QPoint onQuit(1000, 700);
    QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, onQuit);
    EXPECT_TRUE(window_->Buttons().IsPressed(0));
    QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, onQuit);
    EXPECT_TRUE(window_->isVisible());
    for (int i = 0; i < 300 && window_->isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(window_->result(), QDialog::Accepted);
}

// The paint handler shows the surfaces again; that must not start a chain of
// repaints of the cells and buttons.
TEST_F(MainWindowTest, RepaintsSettle) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QTest::qWait(50);
    window_->CellControl(0).installEventFilter(&counter);
    window_->ButtonControl(0).installEventFilter(&counter);
    window_->update();
    QTest::qWait(200);
    EXPECT_LE(counter.paints, 2);
}

// The window's context menu offers the about box (the window menu's item).
TEST_F(MainWindowTest, ContextMenuOpensTheAboutBox) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QString menuItem, aboutCaption;
    // The menu and the box each run their own loop; a timer plays the user.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (auto* menu = qobject_cast<QMenu*>(popup); menu && menuItem.isEmpty()) {
            menuItem = menu->actions().value(0)->text();
            menu->setActiveAction(menu->actions().value(0));
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            box && box != window_.get()) {
            aboutCaption = box->windowTitle();
            box->accept();
            user.stop();
        }
    });
    user.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 300),
                            window_->mapToGlobal(QPoint(10, 300)));
    QApplication::sendEvent(window_.get(), &event);
    EXPECT_EQ(menuItem, QStringLiteral("Kotoriba のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
    EXPECT_EQ(aboutCaption, QStringLiteral("Kotoribaのﾊﾞｰｼﾞｮﾝ情報"));
}

TEST_F(MainWindowTest, DestroyFreesTheButtonsInOrder) {
    window_.reset();
    EXPECT_EQ(CKotoribaDlg::Instance(), nullptr);
    EXPECT_EQ(CButtonPicture(ButtonLevel::MainWindow).Count(), 0);
    EXPECT_TRUE(errors_.Lines().empty());
}

}  // namespace
}  // namespace kotoriba
