#pragma once
// What the window shows while it listens and after: each judged note marked
// on the score in its verdict's colour and, after the take, a line at the
// foot of each measure (notes in tune of all, the worst deviation) that stays
// until the next take; the needle under the fingering chart (cents flat or
// sharp of the note due now); the take's summary with the meri and kari
// notes that were furthest off. The marks are drawn over the score's cells
// from the places the score view gives its signs: its painting is not
// touched.

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "practice/take_summary.h"

namespace kotoriba {

class ScoreView;

// The colour of a verdict on the score and the needle.
QColor VerdictColour(Verdict verdict);

class NoteMarks : public QWidget {
  public:
    // Covers window (the score's parent); lets every click through.
    NoteMarks(QWidget* window, const ScoreView& view);

    // No marks and no measure lines (a new take, another song).
    void Clear();
    void Mark(const JudgedNote& note);
    void SetMeasureLines(const std::vector<MeasureSummary>& measures);
    // The page shown: song measure of cell 0.
    void SetPage(int firstMeasure);

    // The verdict marked at a note's place (measure, sixteenths into it).
    std::optional<Verdict> MarkAt(int measure, int position) const;
    // The line drawn at the foot of a measure, empty for none.
    QString MeasureLine(int measure) const;
    // Where the mark of a note is drawn, in window pixels, when it is shown.
    std::optional<QRect> MarkRect(int measure, int position) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const ScoreView& view_;
    int firstMeasure_ = 0;
    std::map<std::pair<int, int>, Verdict> marks_;  // (measure, position)
    std::map<int, MeasureSummary> measures_;
};

// The needle: the note due now and how many cents flat or sharp it sounds,
// on a scale of -50..+50 with the in-tune band shaded.
class TuningNeedle : public QWidget {
  public:
    explicit TuningNeedle(QWidget* parent);
    void SetTolerance(double cents);
    // Nothing heard, or no note due: the needle rests in the middle, grey.
    void SetReading(std::optional<int> note, std::optional<double> cents);
    std::optional<double> Cents() const { return cents_; }
    std::optional<int> Note() const { return note_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double tolerance_ = kDefaultInTuneCents;
    std::optional<int> note_;
    std::optional<double> cents_;
};

// The take's summary in words: how many notes were in tune, missed or
// wrong, and the meri and kari notes furthest off.
QString TakeSummaryText(const TakeSummary& summary, double tolerance);

}  // namespace kotoriba
