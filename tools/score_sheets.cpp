// Pictures to look at while working on the score view, drawn by the view
// itself:
//
//   QT_QPA_PLATFORM=offscreen score_sheets OUTPUT_FOLDER [SONG.mid]
//
// writes, for each notation at the standard and the reduced size,
//   glyphs-N-S.png  a contact sheet: every note of the notation's range as a
//                   quarter, then the rests and notes of every length class,
//                   each in its own cell, three times enlarged;
//   page-N-S.png    a page of a melody of sixteenths imported from a MIDI
//                   file (one is made when none is given), and
//   zoom-N-S.png    its first eight cells three times enlarged;
// and chart-*.png, the fingering charts in their own place for a few notes.
//
//   score_sheets --zoom IN.png X Y W H FACTOR OUT.png
// enlarges a part of any picture (a screenshot) without smoothing.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "import/import_pipeline.h"
#include "notation/ui/fill_view.h"
#include "notation/ui/fingering_chart.h"
#include "notation/ui/notation_setup.h"
#include "notation/ui/score_view.h"
#include "song/song_data.h"
#include "support/midi_writer.h"

namespace {

using namespace kotoriba;

constexpr int kZoom = 3;

QImage Enlarged(const QImage& image, int factor) {
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A view of 64 cells in the layout of notation, its table loaded.
struct Page {
    Page(Notation notation, double scale) {
        AddNotationTables(view);
        UseNotation(view, notation);
        const NotationStyle style = StyleOf(notation);
        view.SetScale(scale);
        layout = style.layout;
        for (int i = 0; i < kScoreCellCount; ++i) {
            controls.push_back(std::make_unique<OffscreenControl>(&parent));
            view.AddCell(*controls.back(), CellRectFor(style.layout, i));
        }
    }
    // The cells where the window shows them.
    QImage Picture(int cells = kScoreCellCount) {
        QImage page(1075, 665, QImage::Format_RGB32);
        page.fill(QColor(172, 205, 172));
        QPainter painter(&page);
        for (int i = 0; i < cells; ++i) {
            const PixelRect r = view.CellRect(i);
            painter.drawImage(r.left, r.top, view.CellSurface(i));
        }
        return page;
    }
    QWidget parent;
    std::vector<std::unique_ptr<OffscreenControl>> controls;
    ScoreView view;
    LayoutDirection layout;
};

// Every glyph of the notation in one cell each: the notes of its range as
// quarters, then a rest and a note of every length class.
QImage ContactSheet(Notation notation, double scale) {
    Page page(notation, scale);
    struct Item {
        int note, length;
    };
    std::vector<std::vector<Item>> cells;
    const NotationTable& table = NotationTableOf(notation);
    for (int note = 0; note < 128; ++note) {
        if (table[note] != kGreySquareGlyph) cells.push_back({{note, 4}});
    }
    for (int length : {16, 8, 4, 2, 1}) cells.push_back({{kRestNote, length}});
    for (int length : {16, 12, 8, 6, 3, 2, 1}) cells.push_back({{69, length}});
    const bool vertical = page.layout == LayoutDirection::Vertical;
    // The part of a cell where a sign on its second beat is drawn.
    const QRect part = vertical ? QRect(0, 20, 60, 90) : QRect(0, 0, 128, 76);
    const QSize cellSize = part.size();
    const int perRow = vertical ? 16 : 8;
    const int rows = (static_cast<int>(cells.size()) + perRow - 1) / perRow;
    QImage sheet((cellSize.width() + 2) * perRow, (cellSize.height() + 2) * rows,
                 QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        page.view.ClearCell(0);
        for (const Item& item : cells[c]) page.view.AddItem(0, item.note, "", 4, item.length);
        page.view.PaintCell(0);
        painter.drawImage(static_cast<int>(c % perRow) * (cellSize.width() + 2),
                          static_cast<int>(c / perRow) * (cellSize.height() + 2),
                          page.view.CellSurface(0), part.x(), part.y(), part.width(),
                          part.height());
    }
    painter.end();
    return Enlarged(sheet, vertical ? 2 : 2);
}

// A melody mostly of sixteenths, with eighths, dotted notes and halves
// between, walking chromatically up and down two octaves (D4 to D6) so that
// every sign, accidental and register change appears; a syllable on each
// beat; 70 measures of 4/4 at 96 ticks a quarter.
std::filesystem::path WriteSixteenthMelody(const std::filesystem::path& path) {
    testing::MidiWriter writer(0, 96);
    testing::MidiChunk& track = writer.AddTrack();
    track.Tempo(0, 500000).TimeSignature(0, 4, 2);
    const std::vector<std::vector<int>> rhythms = {
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {2, 2, 3, 1, 1, 1, 2, 4},
        {6, 2, 8},
    };
    int note = 66;
    int direction = 1;
    for (int measure = 0; measure < 70; ++measure) {
        int position = 0;
        for (const int length : rhythms[measure % rhythms.size()]) {
            if (position % 4 == 0) track.Lyric(0, "\x82\xA0");  // あ
            track.NoteOn(0, 0, note, 100).NoteOff(24 * length, 0, note);
            position += length;
            note += direction * (measure % 8 < 4 ? 1 : 5);
            if (note > 86 || note < 66) {
                direction = -direction;
                note += 2 * direction * (measure % 8 < 4 ? 1 : 5);
            }
        }
    }
    track.EndOfTrack();
    return writer.WriteTo(path);
}

// The fingering charts in their own place, side by side for a few notes.
QImage ChartSheet(FingeringChartKind kind, FingeringSet set, const std::vector<int>& notes) {
    const PixelRect place = ChartPanelRect();
    QImage sheet((place.Width() + 4) * static_cast<int>(notes.size()), place.Height(),
                 QImage::Format_RGB32);
    sheet.fill(QColor(172, 205, 172));
    QPainter painter(&sheet);
    QWidget parent;
    OffscreenControl control(&parent);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        QImage picture;
        if (kind == FingeringChartKind::KeyboardChart) {
            KeyboardChart chart(control, place);
            chart.SetCurrentNote(notes[i]);
            chart.DrawChart();
            picture = chart.Surface();
        } else {
            HoleChart chart(control, place);
            chart.SetFingeringSet(set);
            chart.SetHoleCount(set == FingeringSet::Shakuhachi ? 5 : 7);
            chart.SetChartNote(notes[i]);
            chart.DrawChart();
            picture = chart.Surface();
        }
        painter.drawImage(static_cast<int>(i) * (place.Width() + 4), 0, picture);
    }
    return sheet;
}

int Zoom(int argc, char** argv) {
    if (argc != 9) return 2;
    const QImage in(QString::fromLocal8Bit(argv[2]));
    const QRect part(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                     std::atoi(argv[6]));
    return Enlarged(in.copy(part), std::atoi(argv[7])).save(QString::fromLocal8Bit(argv[8])) ? 0
                                                                                             : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc >= 2 && QString::fromLocal8Bit(argv[1]) == "--zoom") return Zoom(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: score_sheets OUTPUT_FOLDER [SONG.mid]\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    const std::filesystem::path midi = argc == 3 ? std::filesystem::path(argv[2])
                                                 : WriteSixteenthMelody(folder / "sixteenths.mid");
    SongData song;
    PrintingSink printed;
    Reporter reporter(printed);
    ImportMidiFile(midi, song, reporter);
    for (int n = 0; n < kNotationCount; ++n) {
        for (const double scale : {kStandardScale, kReducedScale}) {
            const Notation notation = static_cast<Notation>(n);
            const QString suffix =
                QString("%1-%2.png").arg(n).arg(scale == kStandardScale ? 's' : 'r');
            const auto name = [&](const char* kind) {
                return QString::fromStdString((folder / kind).string()) + "-" + suffix;
            };
            ContactSheet(notation, scale).save(name("glyphs"));
            Page page(notation, scale);
            FillView(page.view, song, {0, 0, true});
            const QImage picture = page.Picture();
            picture.save(name("page"));
            const QRect first = page.layout == LayoutDirection::Vertical ? QRect(805, 0, 270, 330)
                                                                         : QRect(0, 0, 536, 165);
            Enlarged(picture.copy(first), kZoom).save(name("zoom"));
        }
    }
    const auto chart = [&](const char* name) {
        return QString::fromStdString((folder / name).string());
    };
    ChartSheet(FingeringChartKind::HoleChart, FingeringSet::Shakuhachi, {62, 63, 74, 88})
        .save(chart("chart-shakuhachi.png"));
    ChartSheet(FingeringChartKind::HoleChart, FingeringSet::Shinobue, {60, 61, 71, 86})
        .save(chart("chart-shinobue.png"));
    ChartSheet(FingeringChartKind::KeyboardChart, FingeringSet::Shakuhachi, {56, 68, 72, 82})
        .save(chart("chart-taishogoto.png"));
    return 0;
}
