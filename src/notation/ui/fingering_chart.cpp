#include "notation/ui/fingering_chart.h"

#include <QPainter>
#include <algorithm>

#include "notation/ui/score_view.h"

namespace kotoriba {

namespace {

constexpr QRgb kHoleGround = qRgb(223, 223, 223);
constexpr QRgb kUndefinedHole = qRgb(127, 127, 127);
constexpr QRgb kKeyboardGround = qRgb(191, 191, 191);
constexpr QRgb kCurrentKey = qRgb(255, 0, 0);

// The pixel box of a figure that covers left..right-1 and top..bottom-1, as
// a one-pixel outline drawn by QPainter.
QRectF FigureBox(int left, int top, int right, int bottom) {
    return QRectF(left, top, right - left - 1, bottom - top - 1);
}

bool IsNatural(int note) {
    switch (note % 12) {
        case 0:
        case 2:
        case 4:
        case 5:
        case 7:
        case 9:
        case 11:
            return true;
    }
    return false;
}

}  // namespace

ChartPicture::~ChartPicture() {
    // The control may outlive the chart: a later release must not reach it.
    if (slot_.control) slot_.control->SetPointerHandlers({}, {}, {}, {});
    ReleasePictureSlot(slot_);
}

void ChartPicture::AttachControl(OffscreenControl& control, const PixelRect& rect,
                                 std::function<void()> redraw) {
    AttachPictureSlot(
        control, rect, [](int, int, int) {},
        [redraw = std::move(redraw)](int, int, int) { redraw(); }, slot_);
}

void ChartPicture::ShowChart() {
    if (!shown_) return;
    ShowPictureSlot(slot_);
    if (slot_.control) {
        slot_.control->setVisible(true);
        slot_.control->raise();
    }
}

void ChartPicture::SetChartShown(bool shown) {
    shown_ = shown;
    // Qt keeps painting the last picture: a chart that is not shown must not
    // stay over the score after playback.
    if (!shown && slot_.control) slot_.control->setVisible(false);
}

HoleChart::HoleChart(OffscreenControl& control, const PixelRect& rect) {
    AttachControl(control, rect, [this] { DrawChart(); });
    DrawChart();
}

void HoleChart::SetHoleCount(int count) { holeCount_ = std::clamp(count, 0, kMaxHoles); }

void HoleChart::SetHolesInColumn(bool inColumn) { inColumn_ = inColumn; }

void HoleChart::SetFingeringSet(FingeringSet set) { set_ = set; }

void HoleChart::SetChartNote(int note) { states_ = FingeringOf(set_, note); }

void HoleChart::MoveChart(const PixelRect& rect) { ResizePictureSlot(slot_, rect); }

void HoleChart::DrawChart() {
    QImage& surface = slot_.image;
    if (surface.isNull()) return;
    const int w = surface.width();
    const int h = surface.height();
    QPainter painter(&surface);
    painter.fillRect(0, 0, w, h, QColor::fromRgb(kHoleGround));
    if (holeCount_ == 0) return;
    painter.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < holeCount_; ++i) {
        int left, top, right, bottom;
        if (inColumn_) {
            const int c = h / holeCount_;
            const int q = (c / 2) / 2;
            left = w / 2 - q;
            right = w / 2 + q;
            top = c / 4 + i * c;
            bottom = c / 2 + c / 4 + i * c;
        } else {
            const int c = w / holeCount_;
            const int q = (c / 2) / 2;
            left = c / 4 + i * c;
            right = c / 4 + c / 2 + i * c;
            top = h / 2 - q;
            bottom = h / 2 + q;
        }
        const QRectF box = FigureBox(left, top, right, bottom);
        switch (states_[i]) {
            case HoleState::Undefined:
                painter.setBrush(QColor::fromRgb(kUndefinedHole));
                break;
            case HoleState::Open:
            case HoleState::OpenSecond:
            case HoleState::HalfCovered:
                painter.setBrush(Qt::white);
                break;
            case HoleState::Closed:
                painter.setBrush(Qt::black);
                break;
            default:
                continue;  // not a state: nothing drawn
        }
        painter.drawEllipse(box);
        if (states_[i] == HoleState::HalfCovered) {
            // The lower half: from the left-middle point round the bottom to the right.
            painter.setBrush(Qt::black);
            painter.drawChord(box, 180 * 16, 180 * 16);
        }
    }
}

KeyboardChart::KeyboardChart(OffscreenControl& control, const PixelRect& rect) {
    for (int i = 0; i < kKeyCount; ++i) {
        keys_[i] = {kFirstNote + i, IsNatural(kFirstNote + i), false, 0, 0};
    }
    AttachControl(control, rect, [this] { DrawChart(); });
    LayOut();
    DrawChart();
}

void KeyboardChart::LayOut() {
    // Naturals in the lower row one step apart from two steps in; each sharp
    // half a step right of the natural before it, in the upper row.
    const int step = slot_.width / 18;
    int d = step;
    for (Key& key : keys_) {
        if (key.natural) {
            d += step;
            key.x = d;
            key.y = (2 * slot_.height) / 3 - kKeySize / 2;
        } else {
            key.x = d + step / 2;
            key.y = slot_.height / 3 - kKeySize / 2;
        }
    }
}

void KeyboardChart::MoveChart(const PixelRect& rect) {
    ResizePictureSlot(slot_, rect);
    LayOut();
}

void KeyboardChart::SetCurrentNote(int note) {
    for (Key& key : keys_) key.current = key.note == note;
}

void KeyboardChart::DrawChart() {
    QImage& surface = slot_.image;
    if (surface.isNull()) return;
    QPainter painter(&surface);
    painter.fillRect(0, 0, surface.width(), surface.height(), QColor::fromRgb(kKeyboardGround));
    painter.setPen(QPen(Qt::black, 1));
    for (const Key& key : keys_) {
        painter.setBrush(key.current   ? QColor::fromRgb(kCurrentKey)
                         : key.natural ? QColor(Qt::white)
                                       : QColor(Qt::black));
        painter.drawEllipse(FigureBox(key.x, key.y, key.x + kKeySize, key.y + kKeySize));
    }
}

int ChartCellFor(int measure, Notation notation, bool hasPlayer) {
    const bool rows =
        notation != Notation::KinkoShakuhachi && notation != Notation::TozanShakuhachi;
    const int offset = hasPlayer && rows ? 8 : 4;
    const int cell = (measure + offset) % kScoreCellCount;
    return cell < 0 ? cell + kScoreCellCount : cell;
}

void MoveChartToPlayedNote(int measure, int note, Notation notation, bool hasPlayer,
                           ScoreView& view, HoleChart& holes, KeyboardChart& keys,
                           ChartPlace& place) {
    const int cell = ChartCellFor(measure, notation, hasPlayer);
    if (cell != place.chartCell) view.ShowCellWindow(place.chartCell, true);
    if (cell == place.chartCell && note == place.chartNote) return;
    const PixelRect rect = view.CellRect(cell);
    view.ShowCellWindow(cell, false);
    if (StyleOf(notation).chart == FingeringChartKind::KeyboardChart) {
        keys.MoveChart(rect);
        keys.SetCurrentNote(note);
        keys.DrawChart();
        keys.ShowChart();
    } else {
        holes.MoveChart(rect);
        holes.SetChartNote(note);
        holes.DrawChart();
        holes.ShowChart();
    }
    place.chartNote = note;
    place.chartCell = cell;
}

}  // namespace kotoriba
