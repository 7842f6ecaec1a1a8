#include "song/cell_rhythm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kotoriba {
namespace {

// The places of a note within its cell: the first (of either rhythm), the
// straight second sixteenth, and the second and third triplet sixteenths.
enum Place : int { First = 0, Straight = 1, SecondTriplet = 2, ThirdTriplet = 3 };
constexpr std::array<std::int64_t, 4> kPlaceOffsets = {0, 24, 16, 32};
constexpr int kPlaces = 4;

// Straight sixteenths are the rule: a note goes to a triplet place only when
// it lies clearly nearer to it (by this many ticks).
constexpr double kTripletCost = 4.0;

bool IsTriplet(int place) { return place >= SecondTriplet; }

// Whether a note at place after can follow one at place before in one cell.
bool FollowsInCell(int before, int after) {
    if (before == First) return after != First;
    return before == SecondTriplet && after == ThirdTriplet;
}

struct State {
    std::int64_t cell;
    int place;
    double cost;  // of the notes up to this one, placed so
    int back;     // the state of the note before, -1 for the first note

    std::int64_t Tick() const { return cell * kCellTicks + kPlaceOffsets[place]; }
};

double Cost(std::int64_t cell, int place, double start) {
    const double tick = static_cast<double>(cell * kCellTicks + kPlaceOffsets[place]);
    return std::abs(tick - start) + (IsTriplet(place) ? kTripletCost : 0.0);
}

std::int64_t CellOf(double tick) {
    return static_cast<std::int64_t>(std::floor(tick / static_cast<double>(kCellTicks)));
}

// The states of one note: in its own cell and the ones beside it, and in the
// first cells that can follow the earliest state of the note before (notes
// pushed on by a crowd before them).
std::vector<State> NextLayer(const std::vector<State>& before, double start) {
    const std::int64_t own = CellOf(start);
    std::int64_t earliest = own - 1;
    if (!before.empty()) {
        earliest = before.front().cell;
        for (const State& s : before) earliest = std::min(earliest, s.cell);
    }
    const std::int64_t low = std::max<std::int64_t>({own - 1, before.empty() ? 0 : earliest, 0});
    const std::int64_t high = std::max(own + 1, earliest + 1);
    std::vector<State> layer;
    for (std::int64_t cell = low; cell <= high; ++cell) {
        for (int place = 0; place < kPlaces; ++place) {
            const double cost = Cost(cell, place, start);
            if (before.empty()) {
                layer.push_back({cell, place, cost, -1});
                continue;
            }
            State best{cell, place, std::numeric_limits<double>::infinity(), -1};
            for (std::size_t b = 0; b < before.size(); ++b) {
                const State& s = before[b];
                const bool follows =
                    s.cell < cell || (s.cell == cell && FollowsInCell(s.place, place));
                if (follows && s.cost + cost < best.cost) {
                    best.cost = s.cost + cost;
                    best.back = static_cast<int>(b);
                }
            }
            if (best.back >= 0) layer.push_back(best);
        }
    }
    return layer;
}

}  // namespace

std::int64_t NearestCellStart(double tick) {
    const std::int64_t cell = CellOf(tick);
    std::int64_t best = cell * kCellTicks;
    double bestCost = std::numeric_limits<double>::infinity();
    for (std::int64_t c : {cell, cell + 1}) {
        for (int place = 0; place < kPlaces; ++place) {
            const double cost = Cost(c, place, tick);
            if (cost < bestCost) {
                bestCost = cost;
                best = c * kCellTicks + kPlaceOffsets[place];
            }
        }
    }
    return best;
}

std::vector<std::int64_t> FitToCells(std::span<const double> starts) {
    std::vector<std::vector<State>> layers;
    layers.reserve(starts.size());
    for (const double start : starts) {
        layers.push_back(NextLayer(layers.empty() ? std::vector<State>{} : layers.back(), start));
    }
    std::vector<std::int64_t> fitted(starts.size());
    if (layers.empty()) return fitted;
    const std::vector<State>& last = layers.back();
    int state = static_cast<int>(
        std::min_element(last.begin(), last.end(),
                         [](const State& a, const State& b) { return a.cost < b.cost; }) -
        last.begin());
    for (std::size_t i = layers.size(); i-- > 0;) {
        const State& s = layers[i][static_cast<std::size_t>(state)];
        fitted[i] = s.Tick();
        state = s.back;
    }
    return fitted;
}

}  // namespace kotoriba
