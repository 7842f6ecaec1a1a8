/*
 * Checks a set of picture buttons drawn onto plain controls. A button has two images to compare:
 * the surface held in its slot, which drawing changes, and what its control shows, which follows
 * at ShowAll(). Mouse events go to the window and come back through the press and release
 * callbacks, which note the button's number. The set is built by one Create and further Adds, and
 * single buttons are to be removed from the last one backwards.
 */
#include "controls/button_picture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <vector>

#include "controls/gui_test_app.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

using testing::HasInk;

// Three buttons of the main-window set on a window, 88 x 27 each, in a row at y 10.
class ButtonPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_.resize(400, 100);
        for (int i = 0; i < 3; ++i)
            controls_.push_back(std::make_unique<OffscreenControl>(&window_));
        // Both callbacks only record, so a test can check how often they ran and for which button
        // as well as whether they ran.
        auto press = [this](int i) { presses_.push_back(i); };
        auto release = [this](int i) { releases_.push_back(i); };
        buttons_.Create(press, release, *controls_[0], Rect(0), QStringLiteral("   終  了"),
                        kNormalFaceId, kPressedFaceId, -1);
        // The control needs its id before the mouse can work it: with -1 a button ignores presses
        // and releases.
        controls_[0]->SetControlId(0);
        buttons_.Add(*controls_[1], Rect(1), QStringLiteral("   読　込"), kNormalFaceId,
                     kPressedFaceId, -1);
        controls_[1]->SetControlId(1);
        buttons_.Add(*controls_[2], Rect(2), QStringLiteral(" 画像/印刷"), kNormalFaceId,
                     kPressedFaceId, -1);
        controls_[2]->SetControlId(2);
        buttons_.ShowAll();
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // Button 1 spans x 120 to 208 and y 10 to 37, and On(1), the point (160, 20), lies inside it.
    static PixelRect Rect(int i) { return {20 + 100 * i, 10, 108 + 100 * i, 37}; }
    static QPoint On(int i) { return {60 + 100 * i, 20}; }
    QImage Surface(int i) const { return buttons_.Slot(i).image; }
    // Converted to one pixel format, because QImage counts images of different formats as unequal
    // even when they look the same.
    QImage Shown(int i) const {
        return controls_[i]->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Sent to the window and not to a control, so Qt itself picks the control under the point, as
    // with a real mouse. Points are in window coordinates.
    void Press(QPoint p) { QTest::mousePress(window_.windowHandle(), Qt::LeftButton, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(window_.windowHandle(), p); }
    void Release(QPoint p) { QTest::mouseRelease(window_.windowHandle(), Qt::LeftButton, {}, p); }

    test::Findings errors_;
    // Declared before the controls, which are its children. Members are destroyed in reverse
    // order, so the unique_ptrs delete the controls first and the window has none left to delete a
    // second time.
    QWidget window_;
    std::vector<std::unique_ptr<OffscreenControl>> controls_;
    ButtonPicture buttons_{ButtonLevel::MainWindow};
    std::vector<int> presses_;
    std::vector<int> releases_;
};

TEST_F(ButtonPictureTest, FacesAreLoaded) {
    const QImage normal = LoadBitmapResource(kNormalFaceId);
    const QImage pressed = LoadBitmapResource(kPressedFaceId);
    // The faces are 30 rows high and the buttons 27, so the bottom three rows are not seen.
    EXPECT_EQ(normal.size(), QSize(88, 30));
    EXPECT_EQ(pressed.size(), QSize(88, 30));
    EXPECT_NE(normal, pressed);
    EXPECT_EQ(LoadBitmapResource(128).isNull(), false);
    // The surface shows the top 27 rows of the raised face where no label is.
    EXPECT_EQ(Surface(0).pixel(80, 20), normal.pixel(80, 20));
}

TEST_F(ButtonPictureTest, DragOffCallsPressAndReleaseOnce) {
    const QImage raised = Surface(1);
    Press(On(1));
    EXPECT_TRUE(buttons_.IsPressed(1));
    EXPECT_EQ(Shown(1).pixel(80, 20), LoadBitmapResource(kPressedFaceId).pixel(80, 20));
    // y 80 is below the row of buttons. The button pressed first still gets the release, so a
    // press is always paired with one here, and the raised face returns.
    Move({60, 80});
    Release({60, 80});
    EXPECT_EQ(presses_, std::vector<int>{1});
    EXPECT_EQ(releases_, std::vector<int>{1});
    EXPECT_FALSE(buttons_.IsPressed(1));
    EXPECT_EQ(Shown(1), raised);
}

// The reverse of dragging off: the release goes to the button under the mouse, though it never had
// a press.
TEST_F(ButtonPictureTest, PressOutsideAndLetGoOnAButtonGivesAReleaseOnly) {
    Press({60, 80});
    Move(On(2));
    Release(On(2));
    EXPECT_TRUE(presses_.empty());
    EXPECT_EQ(releases_, std::vector<int>{2});
}

TEST_F(ButtonPictureTest, ControlWithIdMinusOneReactsToNothing) {
    controls_[1]->SetControlId(-1);
    const QImage before = Surface(1);
    Press(On(1));
    Release(On(1));
    EXPECT_TRUE(presses_.empty());
    EXPECT_TRUE(releases_.empty());
    EXPECT_EQ(Surface(1), before);
}

TEST_F(ButtonPictureTest, TextColourFollowsTheEnabledState) {
    controls_[0]->setEnabled(false);
    // A changed enabled state reaches the screen in two steps: DrawAll renews the surfaces and
    // ShowAll brings them to the controls.
    buttons_.DrawAll();
    buttons_.ShowAll();
    EXPECT_TRUE(HasInk(Shown(0), kDefaultDisabledTextColour));
    EXPECT_FALSE(HasInk(Shown(0), kDefaultEnabledTextColour));
    controls_[0]->setEnabled(true);
    buttons_.DrawAll();
    buttons_.ShowAll();
    EXPECT_TRUE(HasInk(Shown(0), kDefaultEnabledTextColour));

    // A new colour is drawn at once and shown at the next ShowAll.
    const QColor olive(95, 95, 0);
    buttons_.SetEnabledTextColour(olive);
    EXPECT_TRUE(HasInk(Surface(0), olive));
    EXPECT_FALSE(HasInk(Shown(0), olive));
    buttons_.ShowAll();
    EXPECT_TRUE(HasInk(Shown(0), olive));

    buttons_.SetHighlight(0, true);
    buttons_.DrawAll();
    EXPECT_TRUE(HasInk(Surface(0), kHighlightTextColour));
}

TEST_F(ButtonPictureTest, SetLabel) {
    const QImage before = Surface(1);
    // No button has the number 7, so the call changes nothing.
    buttons_.SetLabel(7, QStringLiteral("   停　止"));
    EXPECT_EQ(Surface(1), before);
    EXPECT_EQ(buttons_.Label(1), QStringLiteral("   読　込"));

    buttons_.SetLabel(1, QStringLiteral("   停　止"));
    EXPECT_EQ(buttons_.Label(1), QStringLiteral("   停　止"));
    EXPECT_NE(Surface(1), before);
    EXPECT_EQ(Shown(1), before);  // shown at the next ShowAll
}

TEST_F(ButtonPictureTest, RemoveOutOfOrderShowsTheErrorLine) {
    // With three buttons, only number 2 would be in order. Removing 0 reports the error, yet its
    // image is freed and the count still drops to 2.
    buttons_.Remove(0, errors_.reporter);
    EXPECT_EQ(errors_.Found(), (Diagnostics{{message::kButtonPictureError, Severity::Error, {}}}));
    EXPECT_EQ(buttons_.Count(), 2);
    EXPECT_TRUE(buttons_.Slot(0).image.isNull());
    errors_.Clear();
    // Of the two still counted, number 1 is the last, so this removal is in order and reports
    // nothing.
    buttons_.Remove(1, errors_.reporter);
    EXPECT_TRUE(errors_.Lines().empty());
    EXPECT_EQ(buttons_.Count(), 1);
}

TEST_F(ButtonPictureTest, RemoveAllIsSilentAndTheLevelsAreIndependent) {
    QWidget dialog;
    OffscreenControl control(&dialog);
    ButtonPicture dialogButtons(ButtonLevel::Dialog);
    dialogButtons.Create({}, {}, control, {0, 0, 88, 27}, QStringLiteral("   書　庫"),
                         kNormalFaceId, kPressedFaceId, -1);
    EXPECT_EQ(dialogButtons.Count(), 1);
    EXPECT_EQ(buttons_.Count(), 3);

    // Unlike Remove, this needs no order and reports nothing. The dialog's set keeps its own count
    // and is not affected.
    buttons_.RemoveAll();
    EXPECT_TRUE(errors_.Lines().empty());
    EXPECT_EQ(buttons_.Count(), 0);
    EXPECT_EQ(dialogButtons.Count(), 1);
    // Frees the images but leaves the count as it was, whereas RemoveAll brings the count to zero.
    dialogButtons.DestroyAll();
    EXPECT_EQ(dialogButtons.Count(), 1);  // until the next Create
    EXPECT_TRUE(dialogButtons.Slot(0).image.isNull());
}

}  // namespace
}  // namespace kotoriba
