#include "import/melody_line.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "song/cell_rhythm.h"

namespace kotoriba {
namespace {

constexpr int kMaxGraces = 5;        // a doubling or a taorluath has three or four
constexpr int kOrnamentSpan = 4;     // semitones: a turn reaches a step above and below
constexpr int kOrnamentPitches = 3;  // the main note and its neighbours
constexpr int kNeighbour = 2;        // semitones: the cut or tap of a roll

// The highest of the notes that start together, in time order, and for every
// event the line note it starts with (-1 for events that are no notes). A
// rolled chord, as a player or a notation program spreads it, is notes that
// come in one after another, each within a 32nd of the last, and all end
// together: it is one chord, starting with its first note.
struct Line {
    std::vector<LineNote> notes;
    std::vector<std::int32_t> owner;
};

bool JoinsRolledChord(const LineNote& n, const std::vector<std::int64_t>& ends,
                      std::int64_t lastStart, std::int32_t res) {
    const std::int64_t spread = std::max<std::int32_t>(res / 8, 1);
    const std::int64_t together = std::max<std::int32_t>(res / 16, 1);
    if (n.start - lastStart > spread) return false;
    const std::int64_t end = n.start + n.length;
    return std::any_of(ends.begin(), ends.end(), [&](std::int64_t e) {
        return e > n.start && std::llabs(e - end) <= together;
    });
}

Line HighestLine(const MidiTrack& track, std::int32_t res) {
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
    Line line;
    line.owner.assign(static_cast<std::size_t>(track.Count()), -1);
    std::vector<std::int64_t> ends;  // of the notes of the chord the line is on
    std::int64_t lastStart = 0;
    for (const LineNote& n : notes) {
        const bool sameStart = !line.notes.empty() && line.notes.back().start == n.start;
        const bool rolled =
            !line.notes.empty() && !sameStart && JoinsRolledChord(n, ends, lastStart, res);
        if (!sameStart && !rolled) {
            line.notes.push_back(n);
            ends.clear();
        } else if (rolled && n.pitch > line.notes.back().pitch) {
            // A higher note of the roll is the chord's top: it sounds from the roll's start.
            LineNote& top = line.notes.back();
            top.length = n.start + n.length - top.start;
            top.pitch = n.pitch;
            top.source = n.source;
        }
        ends.push_back(n.start + n.length);
        lastStart = n.start;
        line.owner[static_cast<std::size_t>(n.source)] =
            static_cast<std::int32_t>(line.notes.size() - 1);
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
        // A longer note ends the run only on one of its pitches: a trill's
        // written ending (the turn after it, the next note) stays a note.
        const bool lands = line[end + 1].length >= fast;
        if (newHigh - newLow > kOrnamentSpan || (lands && !known) ||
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

// True when the notes first..last are one pitch struck again and again: a
// tremolo (the riz of a santur, a mandolin's tremolo) on one written note.
bool OnePitch(const std::vector<LineNote>& line, std::size_t first, std::size_t last) {
    for (std::size_t i = first + 1; i <= last; ++i) {
        if (line[i].pitch != line[first].pitch) return false;
    }
    return true;
}

// The pitch an ornament stands for: the one it sounds longest (the note a
// mordent or turn comes back to and holds); of a trill's two pitches, which
// sound alike, the lower, the written note under its upper neighbour.
int MainPitch(const std::vector<LineNote>& line, std::size_t first, std::size_t last) {
    std::vector<std::pair<int, std::int64_t>> sounding;  // pitch, ticks
    for (std::size_t j = first; j <= last; ++j) {
        // The time to the next note of the run: the note is heard until then.
        const std::int64_t heard = j < last ? line[j + 1].start - line[j].start
                                            : std::max<std::int64_t>(line[j].length, 1);
        auto it = std::find_if(sounding.begin(), sounding.end(),
                               [&](const auto& p) { return p.first == line[j].pitch; });
        if (it == sounding.end()) {
            sounding.push_back({line[j].pitch, heard});
        } else {
            it->second += heard;
        }
    }
    auto longest =
        std::max_element(sounding.begin(), sounding.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    if (sounding.size() == 2) {
        const auto& lower = sounding[0].first < sounding[1].first ? sounding[0] : sounding[1];
        if (4 * lower.second >= 3 * longest->second) return lower.first;
    }
    return longest->first;
}

// Runs of fast alternating or repeated notes become one held note.
void MergeOrnaments(std::vector<LineNote>& line, std::int32_t res, SimplifiedMelody& out) {
    const std::int64_t fast = res / 6;  // a sixteenth triplet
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
        if (last < i + 2 || !(Alternates(line, i, last) || OnePitch(line, i, last))) continue;
        // A run over in less than a sixteenth triplet is a group of graces
        // before the note that follows it (a doubling), not that note's trill.
        if (line[last].start + line[last].length - line[i].start < fast) continue;
        LineNote& kept = line[i];
        kept.pitch = MainPitch(line, i, last);
        kept.length = line[last].start + line[last].length - kept.start;
        for (std::size_t j = i + 1; j <= last; ++j) line[j].removed = true;
        ++out.counts.ornaments;
        out.ornamentStarts.push_back(kept.start);
        i = last;
    }
}

// The indices of the notes still in the line, in time order.
std::vector<std::size_t> LiveNotes(const std::vector<LineNote>& line) {
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!line[i].removed) live.push_back(i);
    }
    return live;
}

// How strong a place of the bar a tick is (within a little of it): 5 a
// quarter, 4 an eighth, 3 a sixteenth, 2 a sixteenth triplet, 1 a 32nd, 0 none.
int Strength(std::int64_t tick, std::int32_t res) {
    const std::int64_t near = std::max<std::int32_t>(res / 24, 1);
    const std::int32_t grids[] = {res, res / 2, res / 4, res / 6, res / 8};
    for (int level = 0; level < 5; ++level) {
        const std::int64_t g = std::max<std::int32_t>(grids[level], 1);
        const std::int64_t r = tick % g;
        if (std::min(r, g - r) <= near) return 5 - level;
    }
    return 0;
}

// How far a tick lies from the nearest sixteenth or sixteenth triplet.
std::int64_t OffGrid(std::int64_t tick, std::int32_t res) {
    const std::int64_t straight = std::max<std::int32_t>(res / 4, 1);
    const std::int64_t triplet = std::max<std::int32_t>(res / 6, 1);
    const std::int64_t s = tick % straight;
    const std::int64_t t = tick % triplet;
    return std::min({s, straight - s, t, triplet - t});
}

// The graces of a melody and the notes they lead to, as the line stands.
class GraceWalk {
  public:
    GraceWalk(std::vector<LineNote>& line, std::int32_t res, LineSource source)
        : line_(line),
          live_(LiveNotes(line)),
          res_(res),
          grace_(res / 8),
          close_(res / 6),
          source_(source) {}

    void Run(SimplifiedMelody& out);

  private:
    LineNote& At(std::size_t k) { return line_[live_[k]]; }
    // The end of the run of graces from k: the first note that is not one.
    std::size_t GraceRunEnd(std::size_t k);
    // True when live note k is one grace leading straight into note k + 1.
    bool SingleGrace(std::size_t k);
    // A neighbour of pitch: up (a cut) or down (a tap) by a step.
    static bool Neighbour(int grace, int pitch, int direction) {
        const int step = (grace - pitch) * direction;
        return step >= 1 && step <= kNeighbour;
    }
    // Whether notes k .. k + 2 from a cut are cut, main note, tap of a roll
    // going on in note k + 3.
    bool RollFrom(std::size_t k);
    // Whether graces k .. g - 1 on a beat may take more than half of note g.
    bool LongGracesOnTheBeat(std::size_t k, std::size_t g);
    // Whether the short notes k .. g - 1 before note g are its graces.
    bool AreGraces(std::size_t k, std::size_t g);
    bool Adjacent(const LineNote& a, const LineNote& b) const {
        return a.start + a.length >= b.start - 1;
    }

    std::vector<LineNote>& line_;
    std::vector<std::size_t> live_;
    std::int32_t res_;
    std::int64_t grace_;  // a 32nd: graces are no longer
    std::int64_t close_;  // a sixteenth triplet: graces follow each other closer
    LineSource source_;
};

std::size_t GraceWalk::GraceRunEnd(std::size_t k) {
    std::size_t g = k;
    while (g < live_.size() && g - k < kMaxGraces && At(g).length <= grace_ &&
           g + 1 < live_.size() && At(g + 1).start - At(g).start <= close_) {
        ++g;
    }
    return g;
}

bool GraceWalk::SingleGrace(std::size_t k) {
    return k + 1 < live_.size() && At(k).length <= grace_ &&
           At(k + 1).start - At(k).start <= close_ && GraceRunEnd(k) == k + 1;
}

// Graces are played on the beat, the main note coming late (the first grace
// stands on a stronger place of the bar than the main note), or squeezed in
// before it, faster than the 32nds of the music. Notes of a 32nd that keep
// time before a note on its beat are written notes, and so are a score's
// notes of a 32nd on the beat.
bool GraceWalk::AreGraces(std::size_t k, std::size_t g) {
    if (source_ == LineSource::Played && Strength(At(k).start, res_) > Strength(At(g).start, res_))
        return true;
    const std::int64_t squeezed = res_ * 3 / 32;
    for (std::size_t j = k; j < g; ++j) {
        if (At(j + 1).start - At(j).start > squeezed) return false;
    }
    return true;
}

// A piper's grip or taorluath as abc2midi plays it: up to five graces of a
// 32nd from a beat take more than half the main note, which then starts
// where no rhythm of the music starts (5/8 of a beat).
bool GraceWalk::LongGracesOnTheBeat(std::size_t k, std::size_t g) {
    const std::int64_t lead = At(g).start - At(k).start;
    return source_ == LineSource::Played && Strength(At(k).start, res_) >= 4 &&
           OffGrid(At(g).start, res_) > res_ / 48 && 2 * At(g).length >= lead;
}

bool GraceWalk::RollFrom(std::size_t k) {
    if (k + 3 >= live_.size() || !SingleGrace(k) || !SingleGrace(k + 2)) return false;
    const int pitch = At(k + 1).pitch;
    return Neighbour(At(k).pitch, pitch, 1) && Neighbour(At(k + 2).pitch, pitch, -1) &&
           At(k + 3).pitch == pitch && Adjacent(At(k + 1), At(k + 2));
}

// Grace notes before a main note are left out, and the main note stands where
// the player put the beat: where the first grace began (graces on the beat, as
// abc2midi plays them) or where the main note began (graces before the beat),
// whichever lies on the grid. A roll (cut, note, tap, note, perhaps after the
// note itself: the graces a step above and below) is its one note; any other
// grace between two notes of one pitch parts them, as a player's cut does.
void GraceWalk::Run(SimplifiedMelody& out) {
    LineNote* before = nullptr;  // the last note kept before the one looked at
    for (std::size_t k = 0; k < live_.size(); ++k) {
        const std::size_t g = GraceRunEnd(k);
        LineNote& first = At(k);
        if (g == k || g >= live_.size()) {
            before = &first;
            continue;
        }
        LineNote& main = At(g);
        const std::int64_t lead = main.start - first.start;
        if (main.length < res_ / 6 || (main.length < 2 * lead && !LongGracesOnTheBeat(k, g))) {
            before = &first;
            continue;
        }
        const bool roll = RollFrom(k);
        if (!roll && !AreGraces(k, g)) {
            before = &first;
            continue;
        }
        if (roll) {
            const LineNote& last = At(k + 3);
            const bool afterItsNote =
                before != nullptr && before->pitch == main.pitch && Adjacent(*before, first);
            LineNote& kept = afterItsNote ? *before : main;
            if (!afterItsNote && OffGrid(first.start, res_) <= OffGrid(main.start, res_)) {
                kept.start = first.start;
            }
            kept.length = last.start + last.length - kept.start;
            for (std::size_t j = k; j <= k + 3; ++j) {
                if (&At(j) != &kept) At(j).removed = true;
            }
            ++out.counts.ornaments;
            out.ornamentStarts.push_back(kept.start);
            before = &kept;
            k += 3;
            continue;
        }
        for (std::size_t j = k; j < g; ++j) At(j).removed = true;
        if (OffGrid(first.start, res_) <= OffGrid(main.start, res_)) {
            main.length += lead;
            main.start = first.start;
        }
        out.counts.graces += static_cast<int>(g - k);
        before = &main;
        k = g;
    }
}

// The track again with the line's notes at their new times and pitches; the
// other notes of a chord go with the line note they started with.
void Rewrite(MidiTrack& track, const Line& line, Reporter& reporter) {
    struct Timed {
        std::int64_t tick;
        std::int32_t event;
    };
    std::vector<Timed> order;
    order.reserve(static_cast<std::size_t>(track.Count()));
    std::int64_t tick = 0;
    for (std::int32_t i = 0; i < track.Count(); ++i) {
        tick += track.At(i).delta;
        const std::int32_t owner = line.owner[static_cast<std::size_t>(i)];
        if (owner < 0) {
            order.push_back({tick, i});
            continue;
        }
        const LineNote& n = line.notes[static_cast<std::size_t>(owner)];
        if (!n.removed) order.push_back({n.start, i});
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
        const std::int32_t owner = line.owner[static_cast<std::size_t>(t.event)];
        if (owner >= 0 && line.notes[static_cast<std::size_t>(owner)].source == t.event) {
            const LineNote& n = line.notes[static_cast<std::size_t>(owner)];
            e.duration = static_cast<std::int32_t>(n.length);
            e.note = n.pitch;
        }
        rewritten.Append(std::move(e), reporter);
    }
    track = std::move(rewritten);
}

}  // namespace

SimplifiedMelody SimplifyLine(std::vector<LineNote>& line, std::int32_t res, LineSource source) {
    SimplifiedMelody simplified;
    if (res < 8) return simplified;
    MergeOrnaments(line, res, simplified);
    GraceWalk(line, res, source).Run(simplified);
    std::sort(simplified.ornamentStarts.begin(), simplified.ornamentStarts.end());
    return simplified;
}

SimplifiedMelody SimplifyMelody(MidiTrack& track, std::int32_t res, Reporter& reporter) {
    if (res < 8 || track.State() != TrackState::Notes) return {};
    Line line = HighestLine(track, res);
    SimplifiedMelody simplified = SimplifyLine(line.notes, res, LineSource::Played);
    if (simplified.counts.Any()) Rewrite(track, line, reporter);
    return simplified;
}

FittedLine FitMelodyToCells(MidiTrack& track, std::int32_t res, Reporter& reporter) {
    FittedLine fitted;
    if (res <= 0 || track.State() != TrackState::Notes) return fitted;
    Line line = HighestLine(track, res);
    // The cells' places are ticks at 96 per quarter.
    const double toCells = static_cast<double>(kCellTicks * 2) / res;
    std::vector<double> starts;
    starts.reserve(line.notes.size());
    for (const LineNote& n : line.notes) starts.push_back(static_cast<double>(n.start) * toCells);
    const std::vector<std::int64_t> placed = FitToCells(starts);
    // Every note sounds at least a triplet sixteenth, so that the silence after
    // it never lands in its own place.
    const std::int64_t shortest = std::max<std::int64_t>(res / 6, 1);
    fitted.moves.reserve(line.notes.size());
    for (std::size_t i = 0; i < line.notes.size(); ++i) {
        LineNote& n = line.notes[i];
        const std::int64_t to = placed[i] * res / (kCellTicks * 2);
        if (placed[i] != NearestCellStart(starts[i])) ++fitted.retimed;
        fitted.moves.push_back({n.start, to});
        const std::int64_t end = std::max(n.start + n.length, to + shortest);
        n.start = to;
        n.length = end - to;
    }
    Rewrite(track, line, reporter);
    return fitted;
}

std::int64_t FittedLine::StartOf(std::int64_t tick) const {
    const auto it = std::lower_bound(moves.begin(), moves.end(), tick,
                                     [](const LineMove& m, std::int64_t t) { return m.from < t; });
    return it != moves.end() && it->from == tick ? it->to : tick;
}

}  // namespace kotoriba
