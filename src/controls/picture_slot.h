#pragma once
// The off-screen picture of one control: users draw on the slot's image with a
// QPainter and then Show it, which makes the control paint that image.

#include <QImage>
#include <QPointer>

#include "controls/offscreen_control.h"

namespace kotoriba {

// A rectangle in the parent's client pixels; right and bottom are exclusive,
// so the size is (right - left) x (bottom - top).
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PictureSlot {
    QPointer<OffscreenControl> control;  // not owned; empties itself if the control dies
    int width = 0;
    int height = 0;
    // Device pixels per client pixel: the window's ratio, or 1 for export and print.
    qreal ratio = 1;
    // The surface, Format_RGB32, width x height client pixels at ratio (its
    // devicePixelRatio); null once released.
    QImage image;
};

// The operations on a slot; UI thread only.

// Places control at rect on top of its siblings, gives it onDown and onUp (move
// and double click empty) and creates a white surface of the rect's size at
// the control's device pixel ratio.
void AttachPictureSlot(OffscreenControl& control, const PixelRect& rect, PointerHandler onDown,
                       PointerHandler onUp, PictureSlot& slot);
// Makes the control show the surface as it is now.
void ShowPictureSlot(PictureSlot& slot);
// Moves and sizes the control to rect and makes a new white surface of that size.
void ResizePictureSlot(PictureSlot& slot, const PixelRect& rect);
// Makes a new white surface at ratio device pixels per client pixel.
void SetPictureSlotRatio(PictureSlot& slot, qreal ratio);
// Frees the surface; ShowPictureSlot does nothing until the next ResizePictureSlot.
void ReleasePictureSlot(PictureSlot& slot);

}  // namespace kotoriba
