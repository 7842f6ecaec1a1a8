#pragma once
// The fingering charts that follow the music during playback: a HoleChart of
// finger holes for the flutes, a KeyboardChart of the 27 keys for the
// taishogoto. Each takes the place of one score cell while it is shown.

#include <QImage>
#include <array>
#include <functional>

#include "controls/picture_slot.h"
#include "notation/fingering_table.h"
#include "notation/notation_tables.h"

namespace kotoriba {

class ScoreView;

// The picture of one chart on its control, and whether it reaches the screen.
class ChartPicture {
  public:
    ChartPicture(const ChartPicture&) = delete;
    ChartPicture& operator=(const ChartPicture&) = delete;

    // Copies the picture to the control, only while the chart is shown.
    void ShowChart();
    // A chart that is not shown keeps its place but is hidden.
    void SetChartShown(bool shown);
    bool IsChartShown() const { return shown_; }
    const QImage& Surface() const { return slot_.image; }

  protected:
    ChartPicture() = default;
    ~ChartPicture();
    // Places the control; a release on it runs redraw (without showing).
    void AttachControl(OffscreenControl& control, const PixelRect& rect,
                       std::function<void()> redraw);

    PictureSlot slot_;

  private:
    bool shown_ = true;
};

class HoleChart : public ChartPicture {
  public:
    // Attaches control at rect: no holes yet, holes in a column, the
    // shakuhachi set, every state undefined, shown, drawn.
    HoleChart(OffscreenControl& control, const PixelRect& rect);

    // Nothing is drawn while the count is 0; at most 8.
    void SetHoleCount(int count);
    int HoleCount() const { return holeCount_; }
    void SetHolesInColumn(bool inColumn);
    void SetFingeringSet(FingeringSet set);
    // Takes the hole states of note from the fingering table.
    void SetChartNote(int note);
    const Fingering& States() const { return states_; }

    void MoveChart(const PixelRect& rect);
    void DrawChart();

  private:
    Fingering states_{};
    int holeCount_ = 0;
    bool inColumn_ = true;
    FingeringSet set_ = FingeringSet::Shakuhachi;
};

class KeyboardChart : public ChartPicture {
  public:
    static constexpr int kKeyCount = 27;
    static constexpr int kFirstNote = 56;  // G#3; the last key is A#5
    static constexpr int kKeySize = 6;

    struct Key {
        int note;
        bool natural;  // white key; the sharps are black
        bool current;
        int x, y;  // top left of the key's circle
    };

    // Attaches control at rect, lays out the keys, no key current, shown, drawn.
    KeyboardChart(OffscreenControl& control, const PixelRect& rect);

    // Also lays the keys out for the new size.
    void MoveChart(const PixelRect& rect);
    // Marks the key of note as current; a note outside 56..82 marks none.
    void SetCurrentNote(int note);
    const std::array<Key, kKeyCount>& Keys() const { return keys_; }

    void DrawChart();

  private:
    void LayOut();

    std::array<Key, kKeyCount> keys_{};
};

// Where the chart stands during playback: the cell it covers and its note.
struct ChartPlace {
    int chartCell = 0;
    int chartNote = -1;  // -1 at each playback start
};

// The cell the chart takes for a note played in measure: one column further
// left (vertical layouts, four cells a column) or one row further down
// (horizontal layouts, eight a row) than the measure's cell, wrapping round
// the page. hasPlayer is whether a playback sequence is loaded.
int ChartCellFor(int measure, Notation notation, bool hasPlayer);

// The main window's handler of a played note (on or off) in measure: moves the
// chart of notation to its cell, hiding that cell and showing the one it
// leaves, and sets the note. Nothing changes for the same note in the same cell.
void MoveChartToPlayedNote(int measure, int note, Notation notation, bool hasPlayer,
                           ScoreView& view, HoleChart& holes, KeyboardChart& keys,
                           ChartPlace& place);

}  // namespace kotoriba
