/*
 * Draws what the player sees of the judging: verdict frames and measure lines over the score, the
 * tuning needle, and the words of a take's summary. NoteMarks stores verdicts by measure and
 * rounded position and works out their rectangles only while painting, from the score view's cells
 * and the first measure given to SetPage. Marks of other pages therefore stay stored and appear
 * when their page is shown. TuningNeedle holds just the latest reading and repaints when it
 * changes. Both take their verdict colours from VerdictColour, so a colour means the same in each.
 */
#include "app/listen_widgets.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "notation/ui/fingering_chart.h"
#include "notation/ui/score_view.h"

namespace kotoriba {
namespace {

// Marks: a frame round the sign and a wash over it.
constexpr int kMarkFrameWidth = 2;
// Out of 255, so the sign stays readable through the wash.
constexpr int kMarkWashAlpha = 70;
constexpr int kMarkPadding = 2;
// The measure line sits at the foot of the cell, above its number.
constexpr int kMeasureLineHeight = 13;
constexpr int kMeasureLinePixels = 10;
// The needle's scale.
constexpr double kScaleCents = 50;
constexpr int kScaleMargin = 20;
constexpr int kNeedleFontPixels = 14;
constexpr QRgb kNeedleGround = qRgb(250, 250, 240);
constexpr QRgb kInTuneBand = qRgb(200, 235, 200);
constexpr QRgb kSilentNeedle = qRgb(160, 160, 160);

// "-12", "+7": a deviation in whole cents with its sign.
QString SignedCents(double cents) {
    // Rounded before the sign is chosen, so 0.4 and -0.4 both give a plain "0", while 7.6 gives
    // "+8". The minus comes from the number itself.
    const long whole = std::lround(cents);
    return (whole > 0 ? QStringLiteral("+") : QString()) + QString::number(whole);
}

}  // namespace

QColor VerdictColour(Verdict verdict) {
    switch (verdict) {
        case Verdict::InTune:
            return QColor(0, 150, 60);
        case Verdict::Flat:
            return QColor(40, 90, 220);
        case Verdict::Sharp:
            return QColor(230, 120, 0);
        case Verdict::WrongNote:
            return QColor(210, 0, 0);
        case Verdict::Missed:
            return QColor(128, 128, 128);
    }
    return QColor(128, 128, 128);
}

NoteMarks::NoteMarks(QWidget* window, const ScoreView& view) : QWidget(window), view_(view) {
    // The widget lies over the whole window, so clicks have to pass through it to the controls
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    hide();
}

void NoteMarks::Clear() {
    marks_.clear();
    measures_.clear();
    hide();
}

void NoteMarks::Mark(const JudgedNote& note) {
    // The position is rounded to a whole number because MarkRect compares it for equality with the
    // positions of the view's items. A second mark at the same measure and position replaces the
    // first.
    const int position = static_cast<int>(std::lround(note.score.position));
    marks_[{note.score.measure, position}] = note.verdict;
    show();
    raise();
    update();
}

void NoteMarks::SetMeasureLines(const std::vector<MeasureSummary>& measures) {
    measures_.clear();
    for (const MeasureSummary& measure : measures) measures_[measure.measure] = measure;
    show();
    raise();
    update();
}

void NoteMarks::SetPage(int firstMeasure) {
    firstMeasure_ = firstMeasure;
    raise();
    update();
}

std::optional<Verdict> NoteMarks::MarkAt(int measure, int position) const {
    const auto found = marks_.find({measure, position});
    if (found == marks_.end()) return std::nullopt;
    return found->second;
}

QString NoteMarks::MeasureLine(int measure) const {
    const auto found = measures_.find(measure);
    if (found == measures_.end()) return {};
    const MeasureSummary& m = found->second;
    // With 9 of 12 notes in tune and a worst deviation of -18.2 this gives "9/12 -18"; without a
    // worst deviation only the count is shown.
    QString line = QStringLiteral("%1/%2").arg(m.inTune).arg(m.notes);
    if (m.worstCents) line += QStringLiteral(" ") + SignedCents(*m.worstCents);
    return line;
}

std::optional<QRect> NoteMarks::MarkRect(int measure, int position) const {
    // On a page starting at measure 8, measure 10 is cell 2, while measure 7 gives -1 and has no
    // place on it.
    const int cell = measure - firstMeasure_;
    if (cell < 0 || cell >= view_.CellCount()) return std::nullopt;
    // The signs' boxes come one per item, in the items' order.
    const std::vector<CellItem> items = view_.Items(cell);
    const std::vector<QRect> boxes = view_.SignBoxes(cell);
    // Boxes are matched to items by index, so with unequal counts no mark is drawn rather than one
    // round the wrong sign.
    if (items.size() != boxes.size()) return std::nullopt;
    const PixelRect place = view_.CellRect(cell);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items with a negative note number are passed over, even at the same position.
        if (items[i].note >= 0 && items[i].position == position) {
            // The sign's box is relative to its cell, so it is moved by the cell's corner and then
            // widened by the padding on each side.
            return boxes[i]
                .translated(place.left, place.top)
                .adjusted(-kMarkPadding, -kMarkPadding, kMarkPadding, kMarkPadding);
        }
    }
    return std::nullopt;
}

void NoteMarks::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [place, verdict] : marks_) {
        const std::optional<QRect> box = MarkRect(place.first, place.second);
        if (!box) continue;
        QColor wash = VerdictColour(verdict);
        wash.setAlpha(kMarkWashAlpha);
        painter.setBrush(wash);
        painter.setPen(QPen(VerdictColour(verdict), kMarkFrameWidth));
        painter.drawRoundedRect(*box, 3, 3);
    }
    QFont font = painter.font();
    font.setPixelSize(kMeasureLinePixels);
    painter.setFont(font);
    for (const auto& [measure, summary] : measures_) {
        const int cell = measure - firstMeasure_;
        if (cell < 0 || cell >= view_.CellCount()) continue;
        const PixelRect place = view_.CellRect(cell);
        // The line starts two line heights above the cell's bottom and is one high: in a cell
        // ending at y = 200 it runs from 174 to 187, leaving 13 pixels below it.
        const QRect line(place.left, place.bottom - 2 * kMeasureLineHeight,
                         place.right - place.left, kMeasureLineHeight);
        const bool clean = summary.inTune == summary.notes;
        painter.setPen(clean ? VerdictColour(Verdict::InTune) : QColor(Qt::black));
        painter.drawText(line, Qt::AlignCenter, MeasureLine(measure));
    }
}

TuningNeedle::TuningNeedle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TuningNeedle::SetTolerance(double cents) {
    tolerance_ = cents;
    update();
}

void TuningNeedle::SetReading(std::optional<int> note, std::optional<double> cents) {
    // Readings can come every 10 ms, so an unchanged one causes no repaint.
    if (note == note_ && cents == cents_) return;
    note_ = note;
    cents_ = cents;
    update();
}

void TuningNeedle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width(), h = height();
    painter.fillRect(rect(), QColor::fromRgb(kNeedleGround));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Maps cents to x between the margins. At a width of 240, -50 lands at 20, 0 at 120 and +50 at
    // 220; anything beyond the scale stays at its end.
    auto xOf = [w](double cents) {
        const double c = std::clamp(cents, -kScaleCents, kScaleCents);
        return kScaleMargin + (w - 2 * kScaleMargin) * (c + kScaleCents) / (2 * kScaleCents);
    };
    // The in-tune band, the scale and its marks every 10 cents.
    const int scaleTop = h / 2, scaleBottom = h - 18;
    // The ends go through the same clamp, so a tolerance above 50 fills the scale and no more.
    painter.fillRect(QRectF(xOf(-tolerance_), scaleTop, xOf(tolerance_) - xOf(-tolerance_),
                            scaleBottom - scaleTop),
                     QColor::fromRgb(kInTuneBand));
    QFont font = painter.font();
    font.setPixelSize(kNeedleFontPixels - 4);
    painter.setFont(font);
    for (int c = -50; c <= 50; c += 10) {
        const double x = xOf(c);
        painter.drawLine(QPointF(x, scaleBottom), QPointF(x, scaleBottom - (c == 0 ? 12 : 6)));
        // True at -50, 0 and 50 only, so just the ends and the middle get a number.
        if (c % 50 == 0) {
            painter.drawText(QRectF(x - 16, scaleBottom, 32, 16), Qt::AlignCenter,
                             c == 0 ? QStringLiteral("0") : SignedCents(c));
        }
    }
    // The note due and the reading.
    font.setPixelSize(kNeedleFontPixels);
    painter.setFont(font);
    QString title = note_ ? ChartNoteName(*note_) : QString();
    if (note_ && cents_) {
        title +=
            QStringLiteral("  ") + QCoreApplication::translate("kotoriba::ListenMode", "%1 セント")
                                       .arg(SignedCents(*cents_));
    }
    painter.drawText(QRect(0, 2, w, scaleTop - 2), Qt::AlignCenter, title);
    QColor needle = QColor::fromRgb(kSilentNeedle);
    if (note_ && cents_) {
        // The tolerance is tested first, then the limit of 50, and only then the side. With a
        // tolerance of 10, -8 is in tune, -30 flat and 30 sharp, while 70 takes the wrong-note
        // colour with the needle held at the scale's end.
        needle = std::abs(*cents_) <= tolerance_ ? VerdictColour(Verdict::InTune)
                 : std::abs(*cents_) > 50        ? VerdictColour(Verdict::WrongNote)
                 : *cents_ < 0                   ? VerdictColour(Verdict::Flat)
                                                 : VerdictColour(Verdict::Sharp);
    }
    // Without a pitch the needle rests at 0, and its grey tells that apart from a true reading of
    // 0.
    const double x = xOf(cents_.value_or(0));
    painter.setPen(QPen(needle, 3));
    painter.drawLine(QPointF(x, scaleTop - 4), QPointF(x, scaleBottom));
}

QString TakeSummaryText(const TakeSummary& summary, double tolerance) {
    QString text = QCoreApplication::translate("kotoriba::ListenMode",
                                               "%1 音のうち %2 音が ±%3 セント以内でした。")
                       .arg(summary.notes)
                       .arg(summary.inTune)
                       .arg(std::lround(tolerance));
    // Only kinds that occurred are listed; when there are none, the text gets no second line.
    QStringList counts;
    if (summary.flat > 0) {
        counts << QCoreApplication::translate("kotoriba::ListenMode", "低め %1").arg(summary.flat);
    }
    if (summary.sharp > 0) {
        counts << QCoreApplication::translate("kotoriba::ListenMode", "高め %1").arg(summary.sharp);
    }
    if (summary.wrong > 0) {
        counts
            << QCoreApplication::translate("kotoriba::ListenMode", "違う音 %1").arg(summary.wrong);
    }
    if (summary.missed > 0) {
        counts << QCoreApplication::translate("kotoriba::ListenMode", "聞こえなかった音 %1")
                      .arg(summary.missed);
    }
    if (!counts.isEmpty()) {
        text += QStringLiteral("\n") +
                counts.join(QCoreApplication::translate("kotoriba::ListenMode", "、"));
    }
    // Adds a heading and its notes to the text, or nothing at all for an empty list. The cents are
    // read without a check, so each note in the list must have a measured pitch.
    auto list = [&text](const QString& heading, const std::vector<JudgedNote>& notes) {
        if (notes.empty()) return;
        text += QStringLiteral("\n\n") + heading;
        for (const JudgedNote& note : notes) {
            // Measures are counted from 0 inside the program and from 1 for the reader: measure 4
            // is written as 5.
            text += QStringLiteral("\n  ") +
                    QCoreApplication::translate("kotoriba::ListenMode", "%1 小節  %2  %3 セント")
                        .arg(note.score.measure + 1)
                        .arg(ChartNoteName(note.score.note), SignedCents(*note.cents));
        }
    };
    list(QCoreApplication::translate("kotoriba::ListenMode", "メリ・カリで低かった音:"),
         summary.flattest);
    list(QCoreApplication::translate("kotoriba::ListenMode", "メリ・カリで高かった音:"),
         summary.sharpest);
    return text;
}

}  // namespace kotoriba
