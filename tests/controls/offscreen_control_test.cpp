/*
 * Checks how an off-screen control turns window mouse events into handler calls, and that it
 * paints its picture unchanged. Wire gives both controls handlers that write a line of text into
 * the shared events_, so a test can compare the calls of two controls, with their order, as one
 * list. Points are sent in window coordinates and come back relative to the control. A release
 * caused by leaving the control, or by letting go outside it, arrives as -1,-1.
 */
#include "controls/offscreen_control.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

// Two controls side by side on a window: a at (10,10)-(60,40), b at (100,10)-(150,40).
class OffScreenControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_.resize(200, 100);
        a_.setGeometry(10, 10, 50, 30);
        b_.setGeometry(100, 10, 50, 30);
        a_.SetControlId(3);
        b_.SetControlId(4);
        Wire(a_, "a");
        Wire(b_, "b");
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // record(kind) builds one handler. The handlers run long after Wire has returned, so they hold
    // name by value.
    void Wire(OffscreenControl& control, const std::string& name) {
        auto record = [this, name](const char* kind) {
            return [this, name, kind](int x, int y, int id) {
                events_.push_back(name + " " + kind + " " + std::to_string(x) + "," +
                                  std::to_string(y) + " id" + std::to_string(id));
            };
        };
        // The empty third handler is the one for moves: moves leave no line in events_, and the
        // expected lists hold only downs, ups and double clicks.
        control.SetPointerHandlers(record("down"), record("up"), {}, record("double"));
    }

    void Press(QPoint p) { QTest::mousePress(window_.windowHandle(), Qt::LeftButton, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(window_.windowHandle(), p); }
    void Release(QPoint p) { QTest::mouseRelease(window_.windowHandle(), Qt::LeftButton, {}, p); }

    QWidget window_;
    OffscreenControl a_{&window_};
    OffscreenControl b_{&window_};
    std::vector<std::string> events_;
};

TEST_F(OffScreenControlTest, PointerSequences) {
    struct Step {
        char what;  // p press, m move, r release
        QPoint at;  // window coordinates
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    // Less the control's corner, onA is 10,5 and onA2 is 20,15 in a, whose corner is (10,10); onB
    // is 10,10 in b, whose corner is (100,10).
    const QPoint onA(20, 15), onA2(30, 25), onB(110, 20), background(80, 70);
    // A control reports an up when the button is let go over it, even without a down of its own:
    // in the drag from a to b, a gets its up at -1,-1 on leaving and b still gets one at 10,10.
    const std::vector<Case> cases = {
        {"click", {{'p', onA}, {'r', onA2}}, {"a down 10,5 id3", "a up 20,15 id3"}},
        {"drag off and let go outside",
         {{'p', onA}, {'m', background}, {'r', background}},
         {"a down 10,5 id3", "a up -1,-1 id3"}},
        {"let go outside without a move in between",
         {{'p', onA}, {'r', background}},
         {"a down 10,5 id3", "a up -1,-1 id3"}},
        {"press outside, move on, let go on it",
         {{'p', background}, {'m', onA}, {'r', onA2}},
         {"a up 20,15 id3"}},
        {"drag from one control onto another",
         {{'p', onA}, {'m', onB}, {'r', onB}},
         {"a down 10,5 id3", "a up -1,-1 id3", "b up 10,10 id4"}},
        {"drag off and back gives a second release",
         {{'p', onA}, {'m', background}, {'m', onA2}, {'r', onA2}},
         {"a down 10,5 id3", "a up -1,-1 id3", "a up 20,15 id3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window and one list, so the lines of the case before must go first.
        events_.clear();
        for (const Step& s : c.steps) {
            if (s.what == 'p') Press(s.at);
            if (s.what == 'm') Move(s.at);
            if (s.what == 'r') Release(s.at);
        }
        EXPECT_EQ(events_, c.expected);
        EXPECT_FALSE(a_.IsDown());
        Move(QPoint(190, 90));  // rest the pointer off both controls
    }
}

TEST_F(OffScreenControlTest, LeaveWhileHeldReleasesOnce) {
    Press(QPoint(20, 15));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&a_, &leave);
    // The first leave has already ended the press, so the second one must add no line, nor must
    // letting go outside afterwards.
    QApplication::sendEvent(&a_, &leave);
    EXPECT_EQ(events_, (std::vector<std::string>{"a down 10,5 id3", "a up -1,-1 id3"}));
    Release(QPoint(80, 70));
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(OffScreenControlTest, WithoutPressHandlerNoLeaveRelease) {
    std::vector<std::string> ups;
    // The release on leaving depends on a press handler being set. With only the release handler,
    // the same drag off the control reports nothing.
    a_.SetPointerHandlers(
        {}, [&](int x, int y, int) { ups.push_back(std::to_string(x) + "," + std::to_string(y)); },
        {}, {});
    Press(QPoint(20, 15));
    Move(QPoint(80, 70));
    Release(QPoint(80, 70));
    EXPECT_TRUE(ups.empty());
}

TEST_F(OffScreenControlTest, MoveAndDoubleClick) {
    std::vector<QPoint> moves;
    // No button is held here, so plain hovering reaches the move handler: (25,20) in the window is
    // (15,10) in a.
    a_.SetPointerHandlers({}, {}, [&](int x, int y, int) { moves.push_back({x, y}); }, {});
    Move(QPoint(25, 20));
    EXPECT_EQ(moves, (std::vector<QPoint>{{15, 10}}));

    Wire(a_, "a");
    QTest::mouseDClick(window_.windowHandle(), Qt::LeftButton, {}, QPoint(20, 15));
    // A simulated double click also sends ordinary presses and releases, so the test looks for its
    // one line and does not compare the whole list.
    EXPECT_NE(std::find(events_.begin(), events_.end(), "a double 10,5 id3"), events_.end());
}

TEST_F(OffScreenControlTest, DisabledControlGetsNothing) {
    a_.setEnabled(false);
    // Tries both ways in: a drag that ends on the disabled control, then a click that starts on
    // it.
    Press(QPoint(80, 70));
    Move(QPoint(20, 15));
    Release(QPoint(20, 15));
    Press(QPoint(20, 15));
    Release(QPoint(20, 15));
    EXPECT_TRUE(events_.empty());
}

TEST_F(OffScreenControlTest, PaintsTheShownPicturePixelForPixel) {
    // The picture has the size of the control, so pixel (49,29) is the last corner, and a shift or
    // scaling would move the odd pixel at (7,9).
    QImage picture(50, 30, QImage::Format_RGB32);
    picture.fill(QColor(223, 223, 127));
    picture.setPixel(7, 9, qRgb(1, 2, 3));
    a_.SetShownPicture(picture);
    const QImage shown = a_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(7, 9), qRgb(1, 2, 3));
    EXPECT_EQ(shown.pixel(49, 29), qRgb(223, 223, 127));
}

}  // namespace
}  // namespace kotoriba
