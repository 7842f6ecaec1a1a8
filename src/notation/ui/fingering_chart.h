#pragma once
// The fingering charts that follow the music during playback: a HoleChart of
// finger holes for the flutes, a KeyboardChart of the 27 keys for the
// taishogoto. They stand in their own place beside the score, where they are
// drawn large and labelled (the note's name, hole and key numbers); at the
// size of a score cell they are drawn plain.

#include <QImage>
#include <QString>
#include <array>
#include <functional>

#include "controls/picture_slot.h"
#include "notation/fingering_table.h"
#include "notation/notation_tables.h"

class QPainter;

namespace kotoriba {

// The picture of one chart on its control, and whether it reaches the screen.
class ChartPicture {
  public:
    ChartPicture(const ChartPicture&) = delete;
    ChartPicture& operator=(const ChartPicture&) = delete;

    // Copies the picture to the control, only while the chart is shown.
    void ShowChart();
    // Copies the picture to the control, shown or not.
    void CopyToControl();
    // A chart that is not shown keeps its place but is hidden.
    void SetChartShown(bool shown);
    bool IsChartShown() const { return shown_; }
    const QImage& Surface() const { return slot_.image; }
    // The chart's size, and the chart painted onto any painter from (0, 0)
    // at that size (a printed page gets it as vectors).
    QSize ChartSize() const { return QSize(slot_.width, slot_.height); }
    virtual void PaintChart(QPainter& painter) const = 0;

  protected:
    ChartPicture() = default;
    virtual ~ChartPicture();
    // Paints the chart onto its picture.
    void Redraw();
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
    // The note last set, or -1.
    int ChartNote() const { return note_; }

    void MoveChart(const PixelRect& rect);
    void DrawChart();
    void PaintChart(QPainter& painter) const override;

  private:
    void DrawLabelled(QPainter& painter, int w, int h) const;

    Fingering states_{};
    int note_ = -1;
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
    // The diameter of the key circles: kKeySize in a cell, larger in the
    // chart's own place, where the keys stand in a column, low notes at the
    // bottom, the sharps to the left of the naturals.
    int KeySize() const { return keySize_; }

    void DrawChart();
    void PaintChart(QPainter& painter) const override;

  private:
    void LayOut();
    bool Labelled() const;

    std::array<Key, kKeyCount> keys_{};
    int keySize_ = kKeySize;
    int note_ = -1;
};

// The charts' own place in the main window, right of the score in either
// layout (main-window client pixels): it meets no score cell.
PixelRect ChartPanelRect();

// A chart at least this big is drawn large, with its labels.
inline constexpr int kLabelledChartWidth = 100;
inline constexpr int kLabelledChartHeight = 200;

// The note the chart shows during playback.
struct ChartPlace {
    int chartNote = -1;  // -1 at each playback start
};

// The main window's handler of a played note (on or off): the chart of
// notation shows note. Nothing is redrawn for the note already shown.
void ShowPlayedNote(int note, Notation notation, HoleChart& holes, KeyboardChart& keys,
                    ChartPlace& place);

// A playback's start: neither chart shows a note, nor keeps the last
// playback's on its control, until the first note of this one sounds.
void ClearPlayedNote(HoleChart& holes, KeyboardChart& keys, ChartPlace& place);

// The name of a note for the charts' titles, "C4" for 60, "G#4" for 68 (UTF-8 sharp).
QString ChartNoteName(int note);

}  // namespace kotoriba
