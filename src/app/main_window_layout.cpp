// The main window's layout: the rows of controls at its foot, the score's
// cells above them and the fingering charts right of the score. The standard
// window (1268 × 730) has every control in its own place and 64 cells; a
// larger one shows more cells, a narrower one wraps controls to more rows.

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/empty_score_hint.h"
#include "app/main_window.h"
#include "controls/notice_line.h"

namespace kotoriba {
namespace {

// The standard window's rows of controls: the first from kFirstRowTop (the
// combos and the scroll bar), the second from kSecondRowTop (the buttons),
// then the notice line to the window's foot.
constexpr int kFirstRowTop = 662;
constexpr int kSecondRowTop = 686;
constexpr int kNoticeRowTop = 714;
constexpr int kRowsMargin = 8;  // kept free at a wrapped row's right end
constexpr int kWrappedLeft = 10;
constexpr int kWrapGap = 4;
// A label keeps to the control at its right when they are this close.
constexpr int kLabelReach = 8;
// The score's area ends a little below the top of the controls; the charts' a
// little above it.
constexpr int kScoreToRows = 3;
constexpr int kChartToRows = 2;

// Bottom controls that move together: a label and the control it names.
struct Group {
    std::vector<int> members;  // indices in the window's bottom controls
    QRect standard;            // the union of their standard places
};

std::vector<Group> GroupsOfRow(const std::vector<QRect>& places, const std::vector<bool>& isLabel,
                               std::vector<int> row) {
    std::sort(row.begin(), row.end(),
              [&](int a, int b) { return places[a].left() < places[b].left(); });
    std::vector<Group> groups;
    bool joinNext = false;
    for (int index : row) {
        if (joinNext && !groups.empty() &&
            places[index].left() - groups.back().standard.right() <= kLabelReach) {
            groups.back().members.push_back(index);
            groups.back().standard |= places[index];
        } else {
            groups.push_back({{index}, places[index]});
        }
        joinNext = isLabel[index];
    }
    return groups;
}

}  // namespace

int MainWindow::MeasuresPerPage() const {
    return scoreView_ ? std::max(1, scoreView_->CellCount()) : kMeasuresPerPage;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOutWindow();
}

// Every direct child that stands in the standard window's rows of controls.
void MainWindow::RecordBottomControls() {
    bottomControls_.clear();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect place = child->geometry();
        if (child == controls_.noticeLine || child->isWindow()) continue;
        if (place.top() >= kFirstRowTop && place.top() < kNoticeRowTop)
            bottomControls_.push_back({child, place});
    }
}

void MainWindow::LayOutWindow() {
    if (bottomControls_.empty()) return;  // still being made
    const int rowsTop = FlowBottomControls();
    chartPlace_ = ChartPanelRect();
    const int shift = width() - kStandardWindowSize.width();
    chartPlace_.left += shift;
    chartPlace_.right += shift;
    chartPlace_.bottom = std::min(chartPlace_.bottom, rowsTop - kChartToRows);
    if (listen_) listen_->MovePanel(chartPlace_);
    if (charts_) SetChartRoom(listen_ && listen_->Needle().isVisible());
    if (practice_) practice_->Outline().setGeometry(rect());
    LayOutScore({chartPlace_.left - 10, rowsTop + kScoreToRows});
    emptyHint_->SetPlace(EmptyScoreHintPlace(scoreArea_.right, rowsTop));
    emptyHint_->raise();
}

int MainWindow::FlowBottomControls() {
    std::vector<QRect> places;
    std::vector<bool> isLabel;
    std::vector<int> first, second;
    for (int i = 0; i < static_cast<int>(bottomControls_.size()); ++i) {
        const BottomControl& control = bottomControls_[i];
        places.push_back(control.standard);
        isLabel.push_back(qobject_cast<QLabel*>(control.widget) != nullptr &&
                          control.widget != &practice_->Message());
        (control.standard.top() < kSecondRowTop ? first : second).push_back(i);
    }
    // Each row keeps its standard places up to the first group that would
    // pass the window's edge; it and those after it fill rows of their own.
    const int right = width() - kRowsMargin;
    std::vector<QRect> placed(places.size());
    int extra = 0;  // the height of the wrapped rows above the row being placed
    auto placeRow = [&](const std::vector<int>& row, int rowHeight) {
        int wrapped = -1;  // the left of the next group in a wrapped row
        int rowShift = extra;
        for (const Group& group : GroupsOfRow(places, isLabel, row)) {
            QPoint offset(0, rowShift);
            if (wrapped < 0 && group.standard.right() > right) {
                wrapped = kWrappedLeft;
                rowShift += rowHeight;
            } else if (wrapped >= 0 && wrapped + group.standard.width() > right) {
                wrapped = kWrappedLeft;
                rowShift += rowHeight;
            }
            if (wrapped >= 0) {
                offset = QPoint(wrapped - group.standard.left(), rowShift);
                wrapped += group.standard.width() + kWrapGap;
            }
            for (int member : group.members) placed[member] = places[member].translated(offset);
        }
        extra = rowShift;
    };
    placeRow(first, kSecondRowTop - kFirstRowTop);
    placeRow(second, kNoticeRowTop - kSecondRowTop);
    // The rows stand on the window's foot.
    const int rowsTop = height() - (kStandardWindowSize.height() - kFirstRowTop) - extra;
    const int down = rowsTop - kFirstRowTop;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        bottomControls_[i].widget->setGeometry(placed[i].translated(0, down));
    }
    const QRect notice = controls_.noticeLine->geometry();
    controls_.noticeLine->setGeometry(20, kNoticeRowTop + extra + down, width() - 40,
                                      notice.height());
    return rowsTop;
}

void MainWindow::SetCellCount(int count) {
    while (scoreView_->CellCount() > count) scoreView_->RemoveLastCell();
    while (scoreView_->CellCount() < count) {
        const int index = scoreView_->CellCount();
        OffscreenControl& control = *cellControls_[index];
        scoreView_->AddCell(control, CellRectFor(scoreView_->Layout(), index, scoreArea_));
        control.show();
    }
}

void MainWindow::LayOutScore(const ScoreArea& area) {
    scoreArea_ = area;
    const LayoutDirection layout = scoreView_->Layout();
    const int before = scoreView_->CellCount();
    const int count = CellsFitting(layout, area);
    SetCellCount(count);
    bool moved = before != count;
    for (int i = 0; i < scoreView_->CellCount(); ++i) {
        const PixelRect rect = CellRectFor(layout, i, area);
        const PixelRect now = scoreView_->CellRect(i);
        if (rect.left == now.left && rect.top == now.top && rect.right == now.right &&
            rect.bottom == now.bottom)
            continue;
        scoreView_->MoveCell(i, rect);
        moved = true;
    }
    if (!moved) return;
    // The page that holds the edit cursor, else the first measure shown.
    const int anchor = editing_ && Song() ? Editor().CursorMeasure() : firstMeasure_;
    const int page = std::min(anchor / MeasuresPerPage(), LastPage());
    firstMeasure_ = page * MeasuresPerPage();
    {
        const QSignalBlocker blocker(controls_.pageScrollBar);
        controls_.pageScrollBar->setRange(0, LastPage());
        controls_.pageScrollBar->setValue(page);
    }
    // A tint belongs to a cell: the played measure's comes back with its next note.
    lastPlayedPage_ = -1;
    for (int i = 0; i < scoreView_->CellCount(); ++i)
        scoreView_->SetCellColour(i, kCellNormalColour);
    scoreView_->ResetPlaybackTint();
    RefillView();  // paints and shows every cell
    if (listen_) listen_->Marks().raise();
}

}  // namespace kotoriba
