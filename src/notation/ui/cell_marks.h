#pragma once
// Two small pieces of a cell's drawing: the "tr" beside the sign of a note
// that carries an ornament (a trill, roll, turn or mordent; the player reads
// it as the school's own ornament), and a lyric kept within its note's room,
// in a smaller type when the syllable is wider than the room.

#include <QPainter>
#include <QRect>
#include <QRgb>
#include <QStaticText>
#include <QString>

namespace kotoriba {

inline constexpr QRgb kOrnamentMarkColour = qRgb(0, 0, 160);
// The smallest type a lyric shrinks to before it is cut at its room's edge.
inline constexpr int kSmallestLyricPixels = 6;

// Draws "tr" right of the sign's ink, at its foot, left of right (the first
// column it must not reach) and clear of avoid (the sign's length mark).
// Returns the rectangle it took.
QRect DrawOrnamentMark(QPainter& painter, const QRect& signInk, int right, const QRect& avoid);

// The pixel size at which text (in family, at most pixels) fits box on one
// line; never below kSmallestLyricPixels.
int FittingPixelSize(const QString& text, const QString& family, int pixels, const QRect& box);

// Draws a lyric centred in box: the prepared text when it fits, else text in
// a smaller type (prepared was made at pixels in family), clipped to box.
void DrawLyricInBox(QPainter& painter, const QStaticText& prepared, const QString& text,
                    const QString& family, int pixels, const QRect& box, QRgb colour);

}  // namespace kotoriba
