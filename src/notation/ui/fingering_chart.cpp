#include "notation/ui/fingering_chart.h"

#include <QPainter>
#include <algorithm>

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

// A hole in its box with the painter's pen, filled by its state; false
// (nothing drawn) for a value that is no state.
bool DrawHole(QPainter& painter, const QRectF& box, HoleState state) {
    switch (state) {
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
            return false;
    }
    painter.drawEllipse(box);
    if (state == HoleState::HalfCovered) {
        // The lower half: from the left-middle point round the bottom to the right.
        painter.setBrush(Qt::black);
        painter.drawChord(box, 180 * 16, 180 * 16);
    }
    return true;
}

// The labels of the large charts.
QFont ChartFont(int pixels, bool bold = false) {
    QFont font("IPAPGothic");
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

constexpr int kTitleHeight = 44;

void DrawTitle(QPainter& painter, int w, int note) {
    painter.setPen(Qt::black);
    painter.setFont(ChartFont(22, true));
    painter.drawText(QRect(0, 6, w, kTitleHeight - 10), Qt::AlignCenter,
                     note >= 0 ? ChartNoteName(note) : QString());
}

// The number a hole is known by: the shakuhachi's back hole (drawn first) is
// 5 and its front holes 4 to 1 from the top; the shinobue's holes count from
// the one opened first as the pitch rises.
int HoleNumber(FingeringSet set, int index) {
    return set == FingeringSet::Shakuhachi ? (index == 0 ? 5 : 5 - index) : index + 1;
}

// The taishogoto's button number of a key: the scale degree from C, sharps
// on the degree below, with the octave as dots above or below.
struct KeyLabel {
    QString text;
    int octave;  // -1 below, 0 none, 1 above
};
KeyLabel KeyLabelOf(int note) {
    static const int kDegree[12] = {1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7};
    const int pc = note % 12;
    QString text = QString::number(kDegree[pc]);
    if (!IsNatural(note)) text.prepend(QString::fromUtf8("♯"));
    return {text, std::clamp(note / 12 - 5, -1, 1)};
}

}  // namespace

PixelRect ChartPanelRect() { return {1080, 5, 1260, 660}; }

QString ChartNoteName(int note) {
    static const char* const kNames[12] = {"C",  "C♯", "D",  "D♯", "E",  "F",
                                           "F♯", "G",  "G♯", "A",  "A♯", "B"};
    if (note < 0 || note > 127) return {};
    return QString::fromUtf8(kNames[note % 12]) + QString::number(note / 12 - 1);
}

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

void ChartPicture::CopyToControl() { ShowPictureSlot(slot_); }

void ChartPicture::Redraw() {
    if (slot_.image.isNull()) return;
    QPainter painter(&slot_.image);
    PaintChart(painter);
}

void ChartPicture::ShowChart() {
    if (!shown_) return;
    CopyToControl();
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

void HoleChart::SetChartNote(int note) {
    states_ = FingeringOf(set_, note);
    note_ = note;
}

void HoleChart::MoveChart(const PixelRect& rect) { ResizePictureSlot(slot_, rect); }

void HoleChart::DrawChart() { Redraw(); }

void HoleChart::PaintChart(QPainter& painter) const {
    const int w = slot_.width;
    const int h = slot_.height;
    painter.save();
    painter.fillRect(0, 0, w, h, QColor::fromRgb(kHoleGround));
    painter.setPen(QPen(Qt::black, 1));
    if (holeCount_ > 0 && w >= kLabelledChartWidth && h >= kLabelledChartHeight) {
        DrawLabelled(painter, w, h);
        painter.restore();
        return;
    }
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
        DrawHole(painter, FigureBox(left, top, right, bottom), states_[i]);
    }
    painter.restore();
}

void HoleChart::DrawLabelled(QPainter& painter, int w, int h) const {
    // The note's name on top; below, the holes in a column whatever the
    // layout (the place is tall), each with its number at its left.
    painter.setRenderHint(QPainter::Antialiasing);
    DrawTitle(painter, w, note_);
    const int c = std::min(64, (h - kTitleHeight - 10) / holeCount_);
    const int d = std::min({c * 3 / 4, w / 2, 48});
    const int centreX = w / 2 + 14;
    painter.setFont(ChartFont(16));
    for (int i = 0; i < holeCount_; ++i) {
        const int centreY = kTitleHeight + c / 2 + i * c;
        const QRectF box(centreX - d / 2.0, centreY - d / 2.0, d, d);
        painter.setPen(QPen(Qt::black, 2));
        if (!DrawHole(painter, box, states_[i])) continue;
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, centreY - 10, centreX - d / 2 - 8, 20),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(HoleNumber(set_, i)));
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

bool KeyboardChart::Labelled() const {
    return slot_.width >= kLabelledChartWidth && slot_.height >= kLabelledChartHeight;
}

void KeyboardChart::LayOut() {
    if (Labelled()) {
        // A column of naturals, low at the bottom, each sharp to the left
        // and half a step above the natural below it.
        int naturals = 0;
        for (const Key& key : keys_) naturals += key.natural;
        const int step = (slot_.height - kTitleHeight - 10) / (naturals + 1);
        keySize_ = std::min(step - 6, 30);
        int y = slot_.height - 10 - step / 2;
        for (Key& key : keys_) {
            if (key.natural) {
                y -= step;
                key.x = slot_.width * 5 / 8 - keySize_ / 2;
                key.y = y + step / 2 - keySize_ / 2;
            } else {
                key.x = slot_.width * 5 / 16 - keySize_ / 2;
                key.y = y - keySize_ / 2;
            }
        }
        return;
    }
    keySize_ = kKeySize;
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
    note_ = note;
}

void KeyboardChart::DrawChart() { Redraw(); }

void KeyboardChart::PaintChart(QPainter& painter) const {
    painter.save();
    painter.fillRect(0, 0, slot_.width, slot_.height, QColor::fromRgb(kKeyboardGround));
    painter.setPen(QPen(Qt::black, 1));
    const bool labelled = Labelled();
    if (labelled) {
        painter.setRenderHint(QPainter::Antialiasing);
        DrawTitle(painter, slot_.width, note_);
        painter.setFont(ChartFont(std::clamp(keySize_ * 2 / 3, 9, 16)));
    }
    for (const Key& key : keys_) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(key.current   ? QColor::fromRgb(kCurrentKey)
                         : key.natural ? QColor(Qt::white)
                                       : QColor(Qt::black));
        painter.drawEllipse(FigureBox(key.x, key.y, key.x + keySize_, key.y + keySize_));
        if (!labelled) continue;
        // The button's number: right of a natural, left of a sharp.
        const KeyLabel label = KeyLabelOf(key.note);
        const int width = 34;
        const QRect box = key.natural ? QRect(key.x + keySize_ + 6, key.y, width, keySize_)
                                      : QRect(key.x - width - 6, key.y, width, keySize_);
        painter.setPen(Qt::black);
        painter.drawText(box, (key.natural ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                         label.text);
        if (label.octave != 0) {
            const QFontMetrics metrics(painter.font());
            const int textWidth = metrics.horizontalAdvance(label.text.right(1));
            const int digitX =
                key.natural ? box.left() + textWidth / 2 : box.right() - textWidth / 2;
            const int dotY = label.octave > 0 ? box.center().y() - metrics.ascent() / 2 - 3
                                              : box.center().y() + metrics.ascent() / 2 + 3;
            painter.setBrush(Qt::black);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(digitX, dotY), 1.6, 1.6);
        }
    }
    painter.restore();
}

void ShowPlayedNote(int note, Notation notation, HoleChart& holes, KeyboardChart& keys,
                    ChartPlace& place) {
    if (note == place.chartNote) return;
    if (StyleOf(notation).chart == FingeringChartKind::KeyboardChart) {
        keys.SetCurrentNote(note);
        keys.DrawChart();
        keys.ShowChart();
    } else {
        holes.SetChartNote(note);
        holes.DrawChart();
        holes.ShowChart();
    }
    place.chartNote = note;
}

void ClearPlayedNote(HoleChart& holes, KeyboardChart& keys, ChartPlace& place) {
    holes.SetChartNote(-1);
    holes.DrawChart();
    holes.CopyToControl();
    keys.SetCurrentNote(-1);
    keys.DrawChart();
    keys.CopyToControl();
    place.chartNote = -1;
}

}  // namespace kotoriba
