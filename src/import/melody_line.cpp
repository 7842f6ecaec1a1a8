#include "import/melody_line.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kotoriba {
namespace {

constexpr int kMaxGraces = 5;        // a doubling or a taorluath has three or four
constexpr int kOrnamentSpan = 4;     // semitones: a turn reaches a step above and below
constexpr int kOrnamentPitches = 3;  // the main note and its neighbours
constexpr int kNeighbour = 2;        // semitones: the cut or tap of a roll

// One note of the line: its event, and its start and length in ticks.
struct LineNote {
    std::int32_t event;
    std::int64_t start;
    std::int64_t length;
    int pitch;
    bool removed = false;
};

// The highest of the notes that start together, in time order.
std::vector<LineNote> HighestLine(const MidiTrack& track) {
    std::vector<LineNote> notes;
    std::int64_t tick = 0;
    for (std::int32_t i = 0; i < track.Count(); ++i) {
        const MidiEvent& e = track.At(i);
        tick += e.delta;
        if (e.kind == EventKind::Note && e.velocity > 0) {
            notes.push_back({i, tick, std::max<std::int32_t>(e.duration, 0), e.note});
        }
    }
    std::stable_sort(notes.begin(), notes.end(), [](const LineNote& a, const LineNote& b) {
        return a.start != b.start ? a.start < b.start : a.pitch > b.pitch;
    });
    std::vector<LineNote> line;
    for (const LineNote& n : notes) {
        if (line.empty() || line.back().start != n.start) line.push_back(n);
    }
    return line;
}

// The run of notes from first on that could be one ornament: each starts the
// next faster than a sixteenth triplet, within a few neighbouring pitches.
std::size_t OrnamentRunEnd(const std::vector<LineNote>& line, std::size_t first,
                           std::int64_t fast) {
    int low = line[first].pitch;
    int high = low;
    std::vector<int> pitches{low};
    std::size_t end = first;
    while (end + 1 < line.size() && line[end + 1].start - line[end].start < fast &&
           line[end].length < fast) {
        const int p = line[end + 1].pitch;
        const int newLow = std::min(low, p);
        const int newHigh = std::max(high, p);
        const bool known = std::find(pitches.begin(), pitches.end(), p) != pitches.end();
        if (newHigh - newLow > kOrnamentSpan ||
            (!known && static_cast<int>(pitches.size()) >= kOrnamentPitches)) {
            break;
        }
        if (!known) pitches.push_back(p);
        low = newLow;
        high = newHigh;
        ++end;
    }
    return end;  // the last note of the run
}

// True when the notes first..last turn back on themselves (a trill, a turn):
// some pitch comes again after another one.
bool Alternates(const std::vector<LineNote>& line, std::size_t first, std::size_t last) {
    for (std::size_t i = first + 2; i <= last; ++i) {
        for (std::size_t j = first; j + 1 < i; ++j) {
            if (line[j].pitch == line[i].pitch && line[j + 1].pitch != line[i].pitch) return true;
        }
    }
    return false;
}

// The pitch an ornament stands for: the one it comes back to most, of equal
// counts the one it ends on.
int MainPitch(const std::vector<LineNote>& line, std::size_t first, std::size_t last) {
    int best = line[last].pitch;
    int bestCount = 0;
    for (std::size_t i = last + 1; i-- > first;) {
        int count = 0;
        for (std::size_t j = first; j <= last; ++j) count += line[j].pitch == line[i].pitch;
        if (count > bestCount) {
            best = line[i].pitch;
            bestCount = count;
        }
    }
    return best;
}

// Runs of fast alternating notes become one held note.
int MergeOrnaments(std::vector<LineNote>& line, std::int32_t res) {
    const std::int64_t fast = res / 6;  // a sixteenth triplet
    int ornaments = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i].removed) continue;
        std::size_t last = OrnamentRunEnd(line, i, fast);
        // The note the run leads into belongs to it when it is one of its pitches.
        if (last > i && last + 1 < line.size() && line[last + 1].start - line[last].start <= fast) {
            const int next = line[last + 1].pitch;
            for (std::size_t j = i; j <= last; ++j) {
                if (line[j].pitch == next) {
                    ++last;
                    break;
                }
            }
        }
        if (last < i + 2 || !Alternates(line, i, last)) continue;
        LineNote& kept = line[i];
        kept.pitch = MainPitch(line, i, last);
        kept.length = line[last].start + line[last].length - kept.start;
        for (std::size_t j = i + 1; j <= last; ++j) line[j].removed = true;
        ++ornaments;
        i = last;
    }
    return ornaments;
}

// Grace notes before a main note are left out; the main note starts where the
// first of them began. A neighbour between two notes of one pitch (the cut or
// tap of a roll) joins them into one.
void DropGraces(std::vector<LineNote>& line, std::int32_t res, MelodySimplification& simplified) {
    const std::int64_t grace = res / 8;  // a 32nd
    const std::int64_t close = res / 6;
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!line[i].removed) live.push_back(i);
    }
    LineNote* before = nullptr;  // the last note kept before the one looked at
    for (std::size_t k = 0; k < live.size(); ++k) {
        std::size_t g = k;
        while (g < live.size() && g - k < kMaxGraces && line[live[g]].length <= grace &&
               g + 1 < live.size() && line[live[g + 1]].start - line[live[g]].start <= close) {
            ++g;
        }
        LineNote& first = line[live[k]];
        if (g == k || g >= live.size()) {
            before = &first;
            continue;
        }
        LineNote& main = line[live[g]];
        const std::int64_t lead = main.start - first.start;
        if (main.length < res / 6 || main.length < 2 * lead) {
            before = &first;
            continue;
        }
        const bool roll = g == k + 1 && before != nullptr && before->pitch == main.pitch &&
                          std::abs(first.pitch - main.pitch) >= 1 &&
                          std::abs(first.pitch - main.pitch) <= kNeighbour &&
                          before->start + before->length >= first.start - 1;
        for (std::size_t j = k; j < g; ++j) line[live[j]].removed = true;
        if (roll) {
            before->length = main.start + main.length - before->start;
            main.removed = true;
            ++simplified.ornaments;
        } else {
            main.length += lead;
            main.start = first.start;
            simplified.graces += static_cast<int>(g - k);
            before = &main;
        }
        k = g;
    }
}

// The track again with the line's notes at their new times.
void Rewrite(MidiTrack& track, const std::vector<LineNote>& line) {
    struct Timed {
        std::int64_t tick;
        std::int32_t event;
    };
    std::vector<std::int64_t> ticks(static_cast<std::size_t>(track.Count()));
    std::vector<bool> removed(ticks.size(), false);
    std::int64_t tick = 0;
    for (std::int32_t i = 0; i < track.Count(); ++i) {
        tick += track.At(i).delta;
        ticks[static_cast<std::size_t>(i)] = tick;
    }
    std::vector<std::int64_t> lengths(ticks.size(), -1);
    for (const LineNote& n : line) {
        const std::size_t i = static_cast<std::size_t>(n.event);
        if (n.removed) {
            removed[i] = true;
        } else {
            ticks[i] = n.start;
            lengths[i] = n.length;
        }
    }
    std::vector<Timed> order;
    order.reserve(ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (!removed[i]) order.push_back({ticks[i], static_cast<std::int32_t>(i)});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
    MidiTrack rewritten(track.Capacity());
    rewritten.SetState(track.State());
    std::int64_t previous = 0;
    for (const Timed& t : order) {
        MidiEvent e = track.At(t.event);
        e.delta = static_cast<std::int32_t>(t.tick - previous);
        previous = t.tick;
        if (lengths[static_cast<std::size_t>(t.event)] >= 0) {
            e.duration = static_cast<std::int32_t>(lengths[static_cast<std::size_t>(t.event)]);
        }
        rewritten.Append(std::move(e));
    }
    track = std::move(rewritten);
}

}  // namespace

MelodySimplification SimplifyMelody(MidiTrack& track, std::int32_t res) {
    MelodySimplification simplified;
    if (res < 8 || track.State() != TrackState::Notes) return simplified;
    std::vector<LineNote> line = HighestLine(track);
    simplified.ornaments = MergeOrnaments(line, res);
    DropGraces(line, res, simplified);
    if (simplified.Any()) Rewrite(track, line);
    return simplified;
}

}  // namespace kotoriba
