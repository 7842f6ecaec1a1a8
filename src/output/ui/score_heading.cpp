/*
 * Prepares and paints the text around the printed score: title, credits, tempo line and page
 * number. HeadingOf turns the song's stored fields into display strings, CreditsLine and TempoLine
 * join those that are present, and the two paint functions draw them. Sizes are set in points and
 * converted with the caller's pixels per millimetre, so the text keeps its size on paper at
 * different resolutions.
 */
#include "output/ui/score_heading.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <algorithm>

#include "practice/key_fit.h"
#include "song/song_data.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {
namespace {

// A point is 1/72 inch, about 0.353 mm.
constexpr double kPointMm = 25.4 / 72;
constexpr double kTitlePoints = 20;
constexpr double kLinePoints = 10.5;
constexpr double kPageNumberPoints = 9;

QFont HeadingFont(const char* family, double points, double pixelsPerMm) {
    QFont font(QString::fromUtf8(family));
    // Pixel sizes keep Qt from applying the device's own dpi on top of pixelsPerMm. At 10 pixels
    // per millimetre, 20 points give 70.56 + 0.5, cut to 71. The minimum of 1 is there because Qt
    // rejects a pixel size of zero.
    font.setPixelSize(std::max(1, static_cast<int>(points * kPointMm * pixelsPerMm + 0.5)));
    return font;
}

bool IsShakuhachi(Notation notation) {
    return notation == Notation::KinkoShakuhachi || notation == Notation::TozanShakuhachi;
}

}  // namespace

ScoreHeading HeadingOf(const SongData& song, Notation notation, int keyShift) {
    ScoreHeading heading;
    heading.title = FromCp932(FieldText(song.info.title));
    heading.lyricist = FromCp932(FieldText(song.info.lyricist));
    heading.composer = FromCp932(FieldText(song.info.composer));
    heading.tempo = song.info.tempo;
    heading.beats = song.beatsPerMeasure;
    // For other notations flute stays empty, and TempoLine leaves that part out.
    if (IsShakuhachi(notation)) heading.flute = QString::fromStdString(FluteLength(keyShift));
    return heading;
}

// Absent names take their label and separator with them; with neither name the line is empty.
QString CreditsLine(const ScoreHeading& heading) {
    QStringList parts;
    if (!heading.lyricist.isEmpty()) {
        parts << QCoreApplication::translate("kotoriba::ScoreHeading", "作詞 %1")
                     .arg(heading.lyricist);
    }
    if (!heading.composer.isEmpty()) {
        parts << QCoreApplication::translate("kotoriba::ScoreHeading", "作曲 %1")
                     .arg(heading.composer);
    }
    return parts.join(QStringLiteral("　"));
}

QString TempoLine(const ScoreHeading& heading) {
    QStringList parts;
    if (heading.tempo > 0) parts << QStringLiteral("♩ = %1").arg(heading.tempo);
    parts << QStringLiteral("%1/4").arg(heading.beats);
    if (!heading.flute.isEmpty()) {
        parts
            << QCoreApplication::translate("kotoriba::ScoreHeading", "%1 尺管").arg(heading.flute);
    }
    return parts.join(QStringLiteral("　"));
}

void PaintHeading(QPainter& painter, const QRectF& area, const ScoreHeading& heading,
                  double pixelsPerMm) {
    // The painter may go on to draw other things, so its pen and font are put back at the end.
    painter.save();
    painter.setPen(Qt::black);
    // The box is one and a half times the type size: 20 points take about 10.6 mm. With the 5.9 mm
    // line below, the heading needs some 16.5 mm, which fits in the 22 mm of kPageHeadingMm.
    const double title = kTitlePoints * kPointMm * pixelsPerMm * 1.5;
    const QRectF titleBox(area.left(), area.top(), area.width(), title);
    painter.setFont(HeadingFont("IPAPMincho", kTitlePoints, pixelsPerMm));
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignVCenter, heading.title);
    const double line = kLinePoints * kPointMm * pixelsPerMm * 1.6;
    const QRectF lineBox(area.left(), titleBox.bottom(), area.width(), line);
    painter.setFont(HeadingFont("IPAPGothic", kLinePoints, pixelsPerMm));
    // The tempo at the left above the score, the credits at the right.
    painter.drawText(lineBox, Qt::AlignRight | Qt::AlignVCenter, CreditsLine(heading));
    painter.drawText(lineBox, Qt::AlignLeft | Qt::AlignVCenter, TempoLine(heading));
    painter.restore();
}

// The page number is printed just as passed, so counting from 1 is up to the caller.
void PaintPageNumber(QPainter& painter, const QRectF& area, int page, int pages,
                     double pixelsPerMm) {
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(HeadingFont("IPAPGothic", kPageNumberPoints, pixelsPerMm));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("%1 / %2").arg(page).arg(pages));
    painter.restore();
}

}  // namespace kotoriba
