/*
 * Checks the life of a picture slot: attaching it to a control, showing, resizing and releasing
 * its image, and outliving the control. Drawing goes into slot.image, and the control keeps the
 * picture of the last ShowPictureSlot until the next one that has an image.
 */
#include "controls/picture_slot.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

QRgb ShownPixel(QWidget& control, int x, int y) {
    return control.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(x, y);
}

TEST(PictureSlotTest, AttachPlacesTheControlAndSizesTheSurface) {
    QWidget parent;
    OffscreenControl below(&parent), control(&parent);
    PictureSlot slot;
    // The slot takes left, top, right and bottom, but QRect takes a width and a height: 98 - 10 is
    // 88 and 417 - 390 is 27.
    AttachPictureSlot(control, {10, 390, 98, 417}, {}, {}, slot);
    EXPECT_EQ(control.geometry(), QRect(10, 390, 88, 27));
    EXPECT_EQ(slot.width, 88);
    EXPECT_EQ(slot.height, 27);
    EXPECT_EQ(slot.image.size(), QSize(88, 27));
    EXPECT_EQ(slot.control, &control);

    // Attaching the lower sibling puts it on top.
    PictureSlot lowerSlot;
    // below was created first and so lies under control. The point (20,400) is inside both, and
    // childAt returns the upper one.
    AttachPictureSlot(below, {10, 390, 98, 417}, {}, {}, lowerSlot);
    EXPECT_EQ(parent.childAt(20, 400), &below);
}

TEST(PictureSlotTest, ShowResizeRelease) {
    QWidget parent;
    OffscreenControl control(&parent);
    PictureSlot slot;
    AttachPictureSlot(control, {0, 0, 60, 160}, {}, {}, slot);
    slot.image.fill(QColor(223, 223, 127));
    {
        // The inner block ends the painter before the image is shown.
        QPainter painter(&slot.image);
        painter.fillRect(5, 6, 1, 1, QColor(255, 0, 0));
    }
    // Nothing reaches the control before Show.
    EXPECT_TRUE(control.ShownPicture().isNull());
    ShowPictureSlot(slot);
    EXPECT_EQ(ShownPixel(control, 5, 6), qRgb(255, 0, 0));
    EXPECT_EQ(ShownPixel(control, 59, 159), qRgb(223, 223, 127));

    // Drawing after Show changes nothing on screen until the next Show.
    slot.image.fill(Qt::black);
    EXPECT_EQ(ShownPixel(control, 5, 6), qRgb(255, 0, 0));

    // Resizing changes the control and the slot's image, but not the shown picture, which is still
    // 60 by 160 at the end.
    ResizePictureSlot(slot, {10, 5, 138, 81});
    EXPECT_EQ(control.geometry(), QRect(10, 5, 128, 76));
    EXPECT_EQ(slot.image.size(), QSize(128, 76));
    EXPECT_EQ(slot.width, 128);

    ReleasePictureSlot(slot);
    EXPECT_TRUE(slot.image.isNull());
    ShowPictureSlot(slot);  // nothing to show: the control keeps its last picture
    EXPECT_EQ(control.ShownPicture().size(), QSize(60, 160));
}

TEST(PictureSlotTest, SlotForgetsAControlThatIsGone) {
    PictureSlot slot;
    {
        // Leaving this block destroys the control while the slot lives on. Its pointer turns null,
        // and the later calls must cope with that.
        QWidget parent;
        OffscreenControl control(&parent);
        AttachPictureSlot(control, {0, 0, 10, 10}, {}, {}, slot);
    }
    EXPECT_TRUE(slot.control.isNull());
    ShowPictureSlot(slot);
    ResizePictureSlot(slot, {0, 0, 20, 20});
    EXPECT_EQ(slot.image.size(), QSize(20, 20));
}

}  // namespace
}  // namespace kotoriba
