// Pictures to look at while working on the score view, drawn by the view
// itself:
//
//   QT_QPA_PLATFORM=offscreen score_sheets OUTPUT_FOLDER [SONG.mid]
//
// writes, for each notation at the standard and the reduced size,
//   glyphs-N-S.png  a contact sheet: every note of the notation's range as a
//                   quarter, then the rests and notes of every length class,
//                   each in its own cell, two times enlarged;
//   dense-N-S.png   the crowded measures side by side, three times enlarged:
//                   neighbouring notes alternating in sixteenths, the octave
//                   changing on every note, a beat of sixteenths among
//                   quarters, a note tied over the bar line, a 3/4 measure;
//   page-N-S.png    a page of a melody of sixteenths imported from a MIDI
//                   file (one is made when none is given), and
//   zoom-N-S.png    its first eight cells three times enlarged;
// for each notation print-N.pdf, the melody printed as the print command
// prints it, and print-N-1.png, its first page at 150 dpi (through
// pdftoppm, when it is installed); and chart-*.png, the fingering charts in
// their own place for a few notes.
//
//   score_sheets --zoom IN.png X Y W H FACTOR OUT.png
// enlarges a part of any picture (a screenshot) without smoothing.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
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
#include "output/ui/offscreen_score.h"
#include "output/ui/print_picture.h"
#include "output/ui/score_output.h"
#include "practice/key_fit.h"
#include "song/song_data.h"
#include "support/midi_writer.h"

namespace {

using namespace kotoriba;

constexpr int kZoom = 3;
constexpr int kPrintDpi = 150;

QImage Enlarged(const QImage& image, int factor) {
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A view of `cells` cells in the layout of notation, its table loaded.
struct Page {
    Page(Notation notation, double scale, int cells = kScoreCellCount) {
        AddNotationTables(view);
        UseNotation(view, notation);
        const NotationStyle style = StyleOf(notation);
        view.SetScale(scale);
        layout = style.layout;
        for (int i = 0; i < cells; ++i) {
            controls.push_back(std::make_unique<OffscreenControl>(&parent));
            view.AddCell(*controls.back(), CellRectFor(style.layout, i));
        }
    }
    // The cells where the window shows them.
    QImage Picture(int cells = kScoreCellCount) {
        QImage page(1075, 665, QImage::Format_RGB32);
        page.fill(QColor(172, 205, 172));
        QPainter painter(&page);
        for (int i = 0; i < cells && i < view.CellCount(); ++i) {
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

struct Item {
    int position, note, length;
};

// Cells side by side on a dark ground, each cell drawn from its items.
QImage CellSheet(Notation notation, double scale, const std::vector<std::vector<Item>>& cells,
                 int perRow, const std::vector<HeldNote>& held = {},
                 const std::vector<int>& beats = {}) {
    Page page(notation, scale, 1);
    const bool vertical = page.layout == LayoutDirection::Vertical;
    const QSize cellSize = vertical ? QSize(60, 160) : QSize(128, 76);
    const int rows = (static_cast<int>(cells.size()) + perRow - 1) / perRow;
    QImage sheet((cellSize.width() + 2) * perRow, (cellSize.height() + 2) * rows,
                 QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        page.view.ClearCell(0);
        page.view.SetMeasureBeats(c < beats.size() ? beats[c] : 4);
        if (c < held.size()) page.view.SetHeldInto(0, held[c].note, held[c].length);
        for (const Item& item : cells[c]) {
            page.view.AddItem(0, item.note, item.position % 4 == 0 ? "\x82\xA0" : "", item.position,
                              item.length);
        }
        page.view.PaintCell(0);
        painter.drawImage(static_cast<int>(c % perRow) * (cellSize.width() + 2),
                          static_cast<int>(c / perRow) * (cellSize.height() + 2),
                          page.view.CellSurface(0));
    }
    return sheet;
}

// Every glyph of the notation in one cell each: the notes of its range as
// quarters on the second beat, then a rest and a note of every length class.
QImage ContactSheet(Notation notation, double scale) {
    std::vector<std::vector<Item>> cells;
    const NotationTable& table = NotationTableOf(notation);
    for (int note = 0; note < 128; ++note) {
        if (table[note] != kGreySquareGlyph) cells.push_back({{4, note, 4}});
    }
    for (int length : {16, 8, 4, 2, 1}) cells.push_back({{4, kRestNote, length}});
    for (int length : {12, 8, 6, 3, 2, 1}) cells.push_back({{4, 69, length}});
    const bool vertical = StyleOf(notation).layout == LayoutDirection::Vertical;
    return Enlarged(CellSheet(notation, scale, cells, vertical ? 16 : 8), 2);
}

std::vector<Item> Alternating(int first, int second) {
    std::vector<Item> items;
    for (int p = 0; p < 16; ++p) items.push_back({p, p % 2 == 0 ? first : second, 1});
    return items;
}

// The crowded measures a player must still read at sight.
QImage DenseSheet(Notation notation, double scale) {
    const bool numbered = StyleOf(notation).layout == LayoutDirection::Horizontal;
    // Neighbours that differ by a small mark: a small kana (Tozan), meri
    // (Kinko), an accidental (the numbers); then octaves on every note.
    const int first = notation == Notation::KinkoShakuhachi   ? 77
                      : notation == Notation::TozanShakuhachi ? 74
                                                              : 67;
    const int second = notation == Notation::KinkoShakuhachi   ? 76
                       : notation == Notation::TozanShakuhachi ? 73
                                                               : 68;
    std::vector<std::vector<Item>> cells = {
        Alternating(first, second),
        Alternating(numbered ? 60 : 62, numbered ? 72 : 74),
        {{0, 69, 4}, {4, 65, 1}, {5, 67, 1}, {6, 65, 1}, {7, 67, 1}, {8, 69, 4}, {12, 72, 4}},
        {{0, 69, 4}, {4, 69, 2}, {6, 65, 1}, {7, 64, 1}, {8, 67, 8}},
        {{0, 67, 4}, {4, 69, 4}, {8, 72, 2}, {10, 71, 2}, {12, 69, 8}},  // tied on
        {{4, 72, 4}, {8, 71, 2}, {10, 69, 2}},                           // held into
        {{0, 67, 4}, {4, 69, 4}, {8, 71, 4}},                            // 3/4
        {{0, kRestNote, 8}, {8, 69, 6}, {14, 67, 2}},
    };
    std::vector<HeldNote> held(cells.size());
    held[5] = {69, 4};
    std::vector<int> beats(cells.size(), 4);
    beats[6] = 3;
    return Enlarged(CellSheet(notation, scale, cells, numbered ? 4 : 8, held, beats), kZoom);
}

// A melody mostly of sixteenths, with eighths, dotted notes and halves
// between, walking chromatically up and down (D4 to D6) so that every sign,
// accidental and register change appears; a syllable on each beat; 70
// measures of 4/4 at 96 ticks a quarter.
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

// The song printed in notation, and its first page as a picture.
void PrintSheets(const SongData& song, Notation notation, int key,
                 const std::filesystem::path& folder) {
    OffscreenScore score(notation);
    const std::filesystem::path pdf =
        folder / ("print-" + std::to_string(static_cast<int>(notation)) + ".pdf");
    PrintingSink printed;
    Reporter reporter(printed);
    PrintPicture printer(reporter);
    printer.UsePdfFile(pdf);
    if (!printer.AcceptPrinter()) return;
    PrintScorePages(score.View(), song, {0, key, true}, printer, reporter);
    const QString prefix = QString::fromStdString(pdf.string()).chopped(4);
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(kPrintDpi), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       QStringLiteral("-png"), QString::fromStdString(pdf.string()), prefix});
}

int Zoom(int argc, char** argv) {
    if (argc != 9) return 2;
    const QImage in(QString::fromLocal8Bit(argv[2]));
    const QRect part(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                     std::atoi(argv[6]));
    return Enlarged(in.copy(part), std::atoi(argv[7])).save(QString::fromLocal8Bit(argv[8])) ? 0
                                                                                             : 1;
}

void NotationSheets(Notation notation, const SongData& song, const std::filesystem::path& folder) {
    // The melody moved to where the instrument plays it.
    const int key = FitKey(song, notation).shift;
    for (const double scale : {kStandardScale, kReducedScale}) {
        const QString suffix = QString("%1-%2.png")
                                   .arg(static_cast<int>(notation))
                                   .arg(scale == kStandardScale ? 's' : 'r');
        const auto name = [&](const char* kind) {
            return QString::fromStdString((folder / kind).string()) + "-" + suffix;
        };
        ContactSheet(notation, scale).save(name("glyphs"));
        DenseSheet(notation, scale).save(name("dense"));
        Page page(notation, scale);
        FillView(page.view, song, {0, key, true});
        const QImage picture = page.Picture();
        picture.save(name("page"));
        const QRect first = page.layout == LayoutDirection::Vertical ? QRect(805, 0, 270, 330)
                                                                     : QRect(0, 0, 536, 165);
        Enlarged(picture.copy(first), kZoom).save(name("zoom"));
    }
    PrintSheets(song, notation, key, folder);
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
    for (int n = 0; n < kNotationCount; ++n) NotationSheets(static_cast<Notation>(n), song, folder);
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
