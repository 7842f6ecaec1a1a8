// Painting the score view: a full page of 64 measures of sixteenths, the most
// symbols a page can hold, with accidentals, register changes and lyrics, in
// the column and the row layouts. Every paint lays the crowded measures out
// again (signs pushed apart, two lines a measure, octave marks placed); the
// target is under 5 ms a page.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "notation/ui/notation_setup.h"
#include "notation/ui/score_view.h"

namespace {

using namespace kotoriba;

struct FullPage {
    explicit FullPage(Notation notation) {
        AddNotationTables(view);
        UseNotation(view, notation);
        const NotationStyle style = StyleOf(notation);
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
    ->Arg(static_cast<int>(Notation::TaishogotoNew))
    ->Unit(benchmark::kMillisecond);

// The same at the reduced display size, where every glyph is smoothly scaled.
void BM_PaintAllCellsOfSixteenthsReduced(benchmark::State& state) {
    FullPage page(static_cast<Notation>(state.range(0)));
    page.view.SetScale(kReducedScale);
    for (auto _ : state) {
        page.view.PaintAllCells();
        benchmark::DoNotOptimize(page.view.CellSurface(63).constBits());
    }
    state.SetLabel(NotationName(static_cast<Notation>(state.range(0))));
}
BENCHMARK(BM_PaintAllCellsOfSixteenthsReduced)
    ->Arg(static_cast<int>(Notation::KinkoShakuhachi))
    ->Arg(static_cast<int>(Notation::Shinobue))
    ->Unit(benchmark::kMillisecond);

// The notation change as the user waits for it: the first paint of a page
// after the signs' pictures are dropped, when every sign is drawn afresh.
void BM_LoadNotationAndPaint(benchmark::State& state) {
    FullPage page(Notation::TozanShakuhachi);
    for (auto _ : state) {
        page.view.UnloadNotation();
        page.view.LoadNotation(static_cast<int>(Notation::KinkoShakuhachi));
        page.view.PaintAllCells();
    }
}
BENCHMARK(BM_LoadNotationAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

#include "gui_bench_main.h"
