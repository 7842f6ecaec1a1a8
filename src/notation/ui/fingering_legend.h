#pragma once
// The fingering legend: the chart of every distinct note of a song at once,
// lowest first, each under its glyph, in a window the player keeps open
// beside the score. The same hole and keyboard charts as during playback.

#include <QWidget>
#include <memory>
#include <vector>

#include "notation/notation_tables.h"

class QGridLayout;
class QPainter;
class QRect;

namespace kotoriba {

class SongData;
class ChartPicture;
class HoleChart;
class KeyboardChart;

// The distinct notes of the song moved by keyShift (as the view shows them),
// in the order of pitch.
std::vector<int> DistinctShiftedNotes(const SongData& song, int keyShift);

class FingeringLegend : public QWidget {
  public:
    explicit FingeringLegend(QWidget* parent = nullptr);
    ~FingeringLegend() override;

    // Shows the charts of the song's notes in notation, moved by keyShift.
    void SetSong(const SongData& song, Notation notation, int keyShift);
    const std::vector<int>& Notes() const { return notes_; }
    // The chart of the i-th note, as drawn.
    const ChartPicture& Chart(int i) const { return *charts_[i]; }
    // Paints the legend's title and its charts, in the window's rows, as
    // large as fit into area of painter's page, as vectors and text. Nothing
    // for no notes.
    void PaintPage(QPainter& painter, const QRect& area) const;

  private:
    void Clear();

    QGridLayout* grid_ = nullptr;
    std::vector<int> notes_;
    std::vector<GlyphId> glyphs_;  // in note order
    int columns_ = 1;
    std::vector<const ChartPicture*> charts_;  // in note order
    std::vector<std::unique_ptr<HoleChart>> holeCharts_;
    std::vector<std::unique_ptr<KeyboardChart>> keyboardCharts_;
    std::vector<QWidget*> entries_;
};

}  // namespace kotoriba
