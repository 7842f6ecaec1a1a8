/*
 * Ties a control to an image that is drawn off screen and then shown. Attaching records size,
 * control and ratio before the surface is made from them. A new size or ratio replaces the surface
 * with a blank one, so the user must draw again and call ShowPictureSlot before the control
 * changes its picture.
 */
#include "controls/picture_slot.h"

#include <algorithm>

namespace kotoriba {

namespace {

// A new surface starts white so that a user who paints only part of it shows
// no stale memory.
QImage MakeSurface(int width, int height, qreal ratio) {
    if (width <= 0 || height <= 0) return {};
    // At ratio 1.5 a slot of 101 x 40 gets 152 x 60 device pixels; the ratio set below lets
    // painters go on using client coordinates.
    QImage surface(qRound(width * ratio), qRound(height * ratio), QImage::Format_RGB32);
    surface.setDevicePixelRatio(ratio);
    surface.fill(Qt::white);
    return surface;
}

void Place(OffscreenControl& control, const PixelRect& rect) {
    control.setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
}

}  // namespace

void AttachPictureSlot(OffscreenControl& control, const PixelRect& rect, PointerHandler onDown,
                       PointerHandler onUp, PictureSlot& slot) {
    slot.width = rect.Width();
    slot.height = rect.Height();
    slot.control = &control;
    slot.ratio = std::max<qreal>(1, control.devicePixelRatioF());
    Place(control, rect);
    control.raise();
    control.SetPointerHandlers(std::move(onDown), std::move(onUp), {}, {});
    slot.image = MakeSurface(slot.width, slot.height, slot.ratio);
}

void ShowPictureSlot(PictureSlot& slot) {
    if (!slot.control || slot.image.isNull()) return;
    slot.control->SetShownPicture(slot.image);
}

void ResizePictureSlot(PictureSlot& slot, const PixelRect& rect) {
    slot.width = rect.Width();
    slot.height = rect.Height();
    if (slot.control) Place(*slot.control, rect);
    slot.image = MakeSurface(slot.width, slot.height, slot.ratio);
}

void SetPictureSlotRatio(PictureSlot& slot, qreal ratio) {
    slot.ratio = ratio;
    slot.image = MakeSurface(slot.width, slot.height, slot.ratio);
}

// Size and ratio stay in the slot, so a later surface can be made from them.
void ReleasePictureSlot(PictureSlot& slot) { slot.image = QImage(); }

}  // namespace kotoriba
