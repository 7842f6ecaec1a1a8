/*
 * Builds a window with one entry per distinct note of a song, the note's sign above its fingering
 * chart, and paints the same entries onto a page. SetSong empties the window, collects the notes,
 * picks the chart kind and column count from the notation's style, then creates the widgets.
 * PaintPage works from what SetSong left behind: notes_, glyphs_ and charts_ share one index, and
 * columns_ gives the page the window's rows. It draws signs and charts anew at the page's scale
 * instead of copying the window's pictures.
 */
#include "notation/ui/fingering_legend.h"

#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "controls/offscreen_control.h"
#include "notation/fingering_table.h"
#include "notation/ui/fill_view.h"
#include "notation/ui/fingering_chart.h"
#include "notation/ui/glyph_painter.h"
#include "song/song_data.h"
#include "song/song_notes.h"

namespace kotoriba {
namespace {

constexpr int kGlyphSize = 30;
constexpr int kColumnsOfColumnCharts = 12;  // tall charts: many a row
constexpr int kColumnsOfRowCharts = 4;      // wide charts: few a row
// Chart sizes: the shakuhachi's holes in a column, the shinobue's in a row,
// the taishogoto's keyboard.
constexpr PixelRect kColumnChart{0, 0, 40, 120};
// Wide enough for kLabelledChartWidth but far below kLabelledChartHeight, so the charts stay in
// their plain form.
constexpr PixelRect kRowChart{0, 0, 150, 40};
constexpr PixelRect kKeyboardChart{0, 0, 150, 50};
// An entry's margin around its glyph and chart, as in the window.
constexpr int kEntryMargin = 2;
// The printed title's height, in entry heights.
constexpr double kTitleShare = 0.3;

}  // namespace

// One flag per note number drops duplicates and gives pitch order without sorting: shifted notes
// 62, 60, 62 come out as 60, 62.
std::vector<int> DistinctShiftedNotes(const SongData& song, int keyShift) {
    std::array<bool, 128> seen{};
    ForEachNoteStart(song, [&](int note) { seen[ShiftedNote(note, keyShift)] = true; });
    std::vector<int> notes;
    for (int note = 0; note < 128; ++note) {
        if (seen[note]) notes.push_back(note);
    }
    return notes;
}

FingeringLegend::FingeringLegend(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QCoreApplication::translate("kotoriba::FingeringLegend", "運指一覧"));
    grid_ = new QGridLayout(this);
    grid_->setSizeConstraint(QLayout::SetFixedSize);
}

FingeringLegend::~FingeringLegend() { Clear(); }

void FingeringLegend::Clear() {
    // The charts hold their controls: they go first.
    charts_.clear();
    // charts_ only borrows pointers into these two vectors, which own the charts.
    holeCharts_.clear();
    keyboardCharts_.clear();
    // Deleting an entry also deletes its label and control and takes it out of the grid.
    for (QWidget* entry : entries_) delete entry;
    entries_.clear();
    notes_.clear();
    glyphs_.clear();
}

void FingeringLegend::SetSong(const SongData& song, Notation notation, int keyShift) {
    Clear();
    notes_ = DistinctShiftedNotes(song, keyShift);
    const NotationStyle style = StyleOf(notation);
    const bool keyboard = style.chart == FingeringChartKind::KeyboardChart;
    const PixelRect rect =
        keyboard ? kKeyboardChart : (style.holesInColumn ? kColumnChart : kRowChart);
    // The chart's shape decides: 40 by 120 gives 12 columns, 150 by 40 or 150 by 50 gives 4.
    const int columns = rect.Width() < rect.Height() ? kColumnsOfColumnCharts : kColumnsOfRowCharts;
    columns_ = columns;
    const NotationTable& table = NotationTableOf(notation);
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        const int note = notes_[i];
        auto* entry = new QWidget(this);
        auto* layout = new QVBoxLayout(entry);
        layout->setContentsMargins(kEntryMargin, kEntryMargin, kEntryMargin, kEntryMargin);
        auto* glyph = new QLabel(entry);
        glyph->setFixedSize(kGlyphSize, kGlyphSize);
        // The score's sign of the note, drawn for the screen's pixels.
        const GlyphId id = table[note] & 0xFFFF;
        glyphs_.push_back(id);
        // The sign is rendered in device pixels and then tagged with the ratio, so it still takes
        // 30 logical pixels: at 1.5 it is a 45 pixel picture.
        const qreal ratio = std::max<qreal>(1, devicePixelRatioF());
        const int pixels = static_cast<int>(std::lround(kGlyphSize * ratio));
        QPixmap picture = QPixmap::fromImage(RenderGlyph(id, pixels, pixels));
        picture.setDevicePixelRatio(ratio);
        glyph->setPixmap(picture);
        layout->addWidget(glyph, 0, Qt::AlignHCenter);
        auto* control = new OffscreenControl(entry);
        control->setFixedSize(rect.Width(), rect.Height());
        layout->addWidget(control, 0, Qt::AlignHCenter);
        if (keyboard) {
            auto chart = std::make_unique<KeyboardChart>(*control, rect);
            chart->SetCurrentNote(note);
            chart->DrawChart();
            chart->ShowChart();
            charts_.push_back(chart.get());
            keyboardCharts_.push_back(std::move(chart));
        } else {
            auto chart = std::make_unique<HoleChart>(*control, rect);
            // A new HoleChart has no holes and draws nothing, so count, direction, set and note
            // are all given before DrawChart.
            chart->SetHoleCount(style.holeCount);
            chart->SetHolesInColumn(style.holesInColumn);
            chart->SetFingeringSet(static_cast<FingeringSet>(style.fingeringSet));
            chart->SetChartNote(note);
            chart->DrawChart();
            chart->ShowChart();
            // The pointer is taken before the move empties chart; the chart itself stays at its
            // heap address.
            charts_.push_back(chart.get());
            holeCharts_.push_back(std::move(chart));
        }
        // Fills row by row: with 12 columns, entry 14 lands in row 1, column 2.
        grid_->addWidget(entry, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        entries_.push_back(entry);
        // The window may already be open, and its own show() would not reach an entry added later.
        entry->show();
    }
}

void FingeringLegend::PaintPage(QPainter& painter, const QRect& area) const {
    if (notes_.empty() || area.isEmpty()) return;
    // Every entry takes the room of the widest chart and the glyph above it.
    int chartWidth = 0, chartHeight = 0;
    for (const ChartPicture* chart : charts_) {
        chartWidth = std::max(chartWidth, chart->ChartSize().width());
        chartHeight = std::max(chartHeight, chart->ChartSize().height());
    }
    const int entryWidth = std::max(chartWidth, kGlyphSize) + 2 * kEntryMargin;
    // Three margins: above the glyph, between glyph and chart, and below the chart. A 120 high
    // chart gives 30 + 120 + 6 = 156.
    const int entryHeight = kGlyphSize + chartHeight + 3 * kEntryMargin;
    const int count = static_cast<int>(notes_.size());
    // Rounds up, so a part-filled last row counts: 25 notes in 12 columns make 3 rows.
    const int rows = (count + columns_ - 1) / columns_;
    // The tighter direction wins, with the title counted as 0.3 of a row. Three rows of 44 by 156
    // entries in 12 columns need 528 by 514.8, so a 1056 square area gives a scale of 2.
    const double scale =
        std::min(static_cast<double>(area.width()) / (columns_ * entryWidth),
                 static_cast<double>(area.height()) / ((rows + kTitleShare) * entryHeight));

    // PaintGlyph leaves its last pen, brush and font set; this save gives the caller's back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double titleHeight = kTitleShare * entryHeight * scale;
    QFont font = painter.font();
    // Qt needs a pixel size above zero, which a tiny area would otherwise round down to.
    font.setPixelSize(std::max(1, static_cast<int>(titleHeight * 0.6)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    for (int i = 0; i < count; ++i) {
        const double left = area.left() + (i % columns_) * entryWidth * scale;
        const double top = area.top() + titleHeight + (i / columns_) * entryHeight * scale;
        const double middle = left + entryWidth * scale / 2;
        const QRectF glyph(middle - kGlyphSize * scale / 2, top + kEntryMargin * scale,
                           kGlyphSize * scale, kGlyphSize * scale);
        PaintGlyph(painter, glyphs_[i], glyph, GlyphText::AsText);
        const QSize chart = charts_[i]->ChartSize();
        // PaintChart draws from (0, 0) at the chart's own size, so the origin moves first, in page
        // units, and the scale follows. Restoring keeps the next entry's position free of both.
        painter.save();
        painter.translate(middle - chart.width() * scale / 2,
                          glyph.bottom() + kEntryMargin * scale);
        painter.scale(scale, scale);
        charts_[i]->PaintChart(painter);
        painter.restore();
    }
    painter.restore();
}

}  // namespace kotoriba
