#pragma once
// The title block at the top of a printed score and of an SVG picture, and
// the page number at the foot of every printed page: the song's title,
// lyricist and composer, its tempo and metre, and for the shakuhachi the
// length of the flute the score is set for.

#include <QRectF>
#include <QString>

#include "notation/notation_tables.h"

class QPainter;

namespace kotoriba {

class SongData;

struct ScoreHeading {
    QString title;
    QString lyricist;
    QString composer;
    int tempo = 0;  // quarter beats a minute
    int beats = 4;  // quarter beats a measure
    QString flute;  // "1.8" and the like; empty outside the shakuhachi
};

// The heading of song as notation shows it with keyShift.
ScoreHeading HeadingOf(const SongData& song, Notation notation, int keyShift);

// Its lines as printed: the title, "作詞 …  作曲 …", and "♩ = 120  4/4  1.8 尺管".
QString CreditsLine(const ScoreHeading& heading);
QString TempoLine(const ScoreHeading& heading);

// Paints heading into area; pixelsPerMm sizes its fonts.
void PaintHeading(QPainter& painter, const QRectF& area, const ScoreHeading& heading,
                  double pixelsPerMm);

// "2 / 5" centred in area.
void PaintPageNumber(QPainter& painter, const QRectF& area, int page, int pages,
                     double pixelsPerMm);

}  // namespace kotoriba
