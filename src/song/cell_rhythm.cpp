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

// Appends to states the states of one note: in its own cell and the ones
// beside it, and in the first cells that can follow the earliest state of the
// note before (notes pushed on by a crowd before them), which are
// states[before, end) (an empty range for the first note).
void AppendLayer(std::vector<State>& states, std::size_t before, std::size_t end, double start) {
    const std::int64_t own = CellOf(start);
    std::int64_t earliest = own - 1;
    for (std::size_t b = before; b < end; ++b) {
        earliest = b == before ? states[b].cell : std::min(earliest, states[b].cell);
    }
    const std::int64_t low = std::max<std::int64_t>({own - 1, before == end ? 0 : earliest, 0});
    const std::int64_t high = std::max(own + 1, earliest + 1);
    for (std::int64_t cell = low; cell <= high; ++cell) {
        for (int place = 0; place < kPlaces; ++place) {
            const double cost = Cost(cell, place, start);
            if (before == end) {
                states.push_back({cell, place, cost, -1});
                continue;
            }
            State best{cell, place, std::numeric_limits<double>::infinity(), -1};
            // The layer before lies in the order of its cells: none after this cell follows.
            for (std::size_t b = before; b < end && states[b].cell <= cell; ++b) {
                const State& s = states[b];
                const bool follows =
                    s.cell < cell || (s.cell == cell && FollowsInCell(s.place, place));
                if (follows && s.cost + cost < best.cost) {
                    best.cost = s.cost + cost;
                    best.back = static_cast<int>(b);
                }
            }
            if (best.back >= 0) states.push_back(best);
        }
    }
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
    // Every note's states one after another; a state's back is an index into it.
    std::vector<State> states;
    states.reserve(starts.size() * 3 * kPlaces);
    std::size_t before = 0;
    std::size_t end = 0;
    for (const double start : starts) {
        AppendLayer(states, before, end, start);
        before = end;
        end = states.size();
    }
    std::vector<std::int64_t> fitted(starts.size());
    if (starts.empty()) return fitted;
    std::size_t state = before;
    for (std::size_t s = before; s < end; ++s) {
        if (states[s].cost < states[state].cost) state = s;
    }
    for (std::size_t i = starts.size(); i-- > 0;) {
        fitted[i] = states[state].Tick();
        state = static_cast<std::size_t>(std::max(states[state].back, 0));
    }
    return fitted;
}

}  // namespace kotoriba
