#pragma once
// The practice controls of the main window: the count-in toggle beside the
// play and listen buttons, the loop ("から" / "まで", the ladder's start and
// step, what happens at the top, and while listening the tolerance of a
// clean pass and how many a step asks), the key-fit button "音域" with its one-line message, the
// fingering-legend button, and the outline of the looped measures over the
// score. The settings last until the program closes.

#include <QCoreApplication>
#include <QWidget>
#include <optional>
#include <vector>

#include "controls/picture_slot.h"
#include "practice/listen_ladder.h"
#include "practice/practice_sequence.h"
#include "practice/take_judge.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kotoriba {

// Draws the frame around the cells of the looped measures; lets every click
// through to the cells below.
class LoopOutline : public QWidget {
  public:
    explicit LoopOutline(QWidget* parent);
    // The cell rectangles to frame, in the parent's pixels; none hides it.
    void SetCells(std::vector<PixelRect> cells);
    const std::vector<PixelRect>& Cells() const { return cells_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<PixelRect> cells_;
};

inline constexpr int kMinToleranceCents = 5, kMaxToleranceCents = 50;

// Opens a tool button's menu from the keyboard.
class MenuKeys : public QObject {
  public:
    explicit MenuKeys(QToolButton* button);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QToolButton* button_;
};

// Tab and Shift+Tab go round fields in their order: in a menu, Tab would
// move between the menu's items instead.
class CycleTabs : public QObject {
  public:
    CycleTabs(QObject* parent, std::vector<QWidget*> fields);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<QWidget*> fields_;
};

class PracticePanel {
    Q_DECLARE_TR_FUNCTIONS(kotoriba::PracticePanel)

  public:
    // Creates the controls on window, at the free places of its bottom rows.
    explicit PracticePanel(QWidget* window);

    // The settings for the next playback; the loop only while it is switched on.
    PracticeSettings Settings() const;
    // The looped measures (from 0), whether or not the loop is on.
    LoopRange ChosenRange() const;
    bool LoopOn() const;

    // A song of measureCount measures is shown: the spins keep to it.
    void SetMeasureCount(int measureCount);
    // The outline for the page starting at firstMeasure, cells placed by cellRect.
    template <class CellRectOf>
    void UpdateOutline(int firstMeasure, int cellCount, CellRectOf cellRect) {
        std::vector<PixelRect> cells;
        if (LoopOn()) {
            const LoopRange range = ChosenRange();
            for (int m = range.firstMeasure; m <= range.lastMeasure; ++m) {
                const int cell = m - firstMeasure;
                if (cell >= 0 && cell < cellCount) cells.push_back(cellRect(cell));
            }
        }
        outline_->SetCells(std::move(cells));
    }
    void SetMessage(const QString& text);

    QCheckBox& CountInBox() { return *countIn_; }
    QToolButton& LoopButton() { return *loop_; }
    QSpinBox& FirstSpin() { return *first_; }
    QSpinBox& LastSpin() { return *last_; }
    QSpinBox& StartSpin() { return *start_; }
    QSpinBox& StepSpin() { return *step_; }
    QComboBox& TopCombo() { return *top_; }
    QSpinBox& ToleranceSpin() { return *tolerance_; }
    QSpinBox& PassesSpin() { return *passes_; }
    QPushButton& FitButton() { return *fit_; }
    QPushButton& LegendButton() { return *legend_; }
    QLabel& Message() { return *message_; }
    LoopOutline& Outline() { return *outline_; }

  private:
    QCheckBox* countIn_ = nullptr;
    QToolButton* loop_ = nullptr;
    QSpinBox* first_ = nullptr;
    QSpinBox* last_ = nullptr;
    QSpinBox* start_ = nullptr;
    QSpinBox* step_ = nullptr;
    QComboBox* top_ = nullptr;
    QSpinBox* tolerance_ = nullptr;
    QSpinBox* passes_ = nullptr;
    QPushButton* fit_ = nullptr;
    QPushButton* legend_ = nullptr;
    QLabel* message_ = nullptr;
    LoopOutline* outline_ = nullptr;
};

}  // namespace kotoriba
