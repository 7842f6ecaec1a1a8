// Painting the score view: a full page of 64 measures of sixteenths, the most
// symbols a page can hold, in the column and the row layouts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "notation/ui/score_view.h"

namespace {

using namespace kotoriba;

struct FullPage {
    explicit FullPage(Notation notation) {
        for (int n = 0; n < kNotationCount; ++n) {
            view.AddNotationTable(NotationTableOf(static_cast<Notation>(n)));
        }
        view.SetBeatRepeatFlag(static_cast<int>(Notation::TaishogotoNew), true);
        view.LoadNotation(static_cast<int>(notation));
        const NotationStyle style = StyleOf(notation);
        view.SetLayoutDirection(style.layout);
        view.SetRhythmLineStyle(style.rhythmLine);
        for (int i = 0; i < kScoreCellCount; ++i) {
            controls.push_back(std::make_unique<OffscreenControl>(&parent));
            view.AddCell(*controls.back(), CellRectFor(style.layout, i));
            for (int p = 0; p < kMaxCellItems; ++p) {
                view.AddItem(i, 60 + (i + p) % 24, p % 4 == 0 ? "\x82\xA0" : "", p, 1);
            }
        }
    }
    QWidget parent;
    std::vector<std::unique_ptr<OffscreenControl>> controls;
    ScoreView view;
};

void BM_PaintAllCellsOfSixteenths(benchmark::State& state) {
    FullPage page(static_cast<Notation>(state.range(0)));
    for (auto _ : state) {
        page.view.PaintAllCells();
        benchmark::DoNotOptimize(page.view.CellSurface(63).constBits());
    }
    state.SetLabel(NotationName(static_cast<Notation>(state.range(0))));
}
BENCHMARK(BM_PaintAllCellsOfSixteenths)
    ->Arg(static_cast<int>(Notation::TozanShakuhachi))
    ->Arg(static_cast<int>(Notation::KinkoShakuhachi))
    ->Arg(static_cast<int>(Notation::Shinobue))
    ->Unit(benchmark::kMillisecond);

// The notation change: unloading and loading the 137 glyph pictures.
void BM_LoadNotation(benchmark::State& state) {
    FullPage page(Notation::TozanShakuhachi);
    for (auto _ : state) {
        page.view.UnloadNotation();
        page.view.LoadNotation(static_cast<int>(Notation::Shinobue));
    }
}
BENCHMARK(BM_LoadNotation)->Unit(benchmark::kMillisecond);

}  // namespace

#include "gui_bench_main.h"
