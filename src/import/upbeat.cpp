#include "import/upbeat.h"

#include <algorithm>
#include <vector>

#include "import/karaoke_midi_file.h"

namespace kotoriba {
namespace {

// An upbeat is taken from the melody only when it explains the stresses this
// much better than a first bar line at the start does.
constexpr double kClearlyBetter = 1.5;
constexpr int kFinalNoteWeight = 2;

struct Stress {
    std::int64_t start;
    std::int64_t weight;  // how long the note sounds, at most a measure
};

// The first time signature lasts a shorter measure than the next one, which
// comes exactly one such measure in: that first measure is the upbeat.
std::int64_t FileUpbeat(const MidiTrack& track) {
    std::int64_t tick = 0;
    std::int64_t firstTicks = -1;
    for (const MidiEvent& e : track.Events()) {
        tick += e.delta;
        if (e.kind != EventKind::Meta || e.type != meta::kTimeSignature) continue;
        if (firstTicks < 0) {
            if (tick != 0) return 0;
            firstTicks = tick;
            continue;
        }
        return tick;  // a second signature: the first measure ends here
    }
    return 0;
}

// How well bar lines every measure ticks from offset on fit the stresses: a
// long note on a bar line weighs its length twice, on the middle beat of an
// even measure once.
std::int64_t Fit(const std::vector<Stress>& stresses, std::int64_t offset, std::int64_t measure,
                 std::int64_t beat, int beats) {
    std::int64_t fit = 0;
    for (const Stress& s : stresses) {
        const std::int64_t at = ((s.start - offset) % measure + measure) % measure;
        if (at == 0) {
            fit += 2 * s.weight;
        } else if (beats % 2 == 0 && beats > 2 && at == beat * (beats / 2)) {
            fit += s.weight;
        }
    }
    return fit;
}

}  // namespace

std::int64_t FindFirstBarLine(const MidiTrack& track, int channel, std::int32_t res, int beats) {
    if (res <= 0 || beats <= 0) return 0;
    const std::int64_t measure = std::int64_t{res} * beats;
    const std::int64_t signature = FileUpbeat(track);
    // A second time signature within the first measure marks its end.
    if (signature > 0 && signature < measure) {
        const bool firstOfTwo =
            std::count_if(track.Events().begin(), track.Events().end(), [](const MidiEvent& e) {
                return e.kind == EventKind::Meta && e.type == meta::kTimeSignature;
            }) >= 2;
        if (firstOfTwo) return signature;
    }
    std::vector<Stress> stresses;
    std::int64_t tick = 0;
    for (const MidiEvent& e : track.Events()) {
        tick += e.delta;
        if (e.kind == EventKind::Note && e.velocity > 0 && e.channel == channel) {
            stresses.push_back({tick, std::min<std::int64_t>(e.duration, measure)});
        }
    }
    if (stresses.size() < 8) return 0;
    // Only notes longer than the melody's usual note stress a beat.
    std::vector<std::int64_t> lengths;
    for (const Stress& s : stresses) lengths.push_back(s.weight);
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
    const std::int64_t usual = lengths[lengths.size() / 2];
    for (Stress& s : stresses) s.weight = std::max<std::int64_t>(s.weight - usual, 0);
    stresses.back().weight *= kFinalNoteWeight;
    const std::int64_t first = stresses.front().start;
    const std::int64_t eighth = std::max<std::int64_t>(res / 2, 1);
    const std::int64_t atStart = Fit(stresses, first, measure, res, beats);
    std::int64_t best = first;
    std::int64_t bestFit = atStart;
    // An upbeat is at most half a measure long: the first bar line comes early.
    for (std::int64_t offset = first + eighth; offset <= first + measure / 2; offset += eighth) {
        const std::int64_t fit = Fit(stresses, offset, measure, res, beats);
        if (fit > bestFit) {
            bestFit = fit;
            best = offset;
        }
    }
    if (best == first || bestFit < usual ||
        static_cast<double>(bestFit) < kClearlyBetter * static_cast<double>(atStart)) {
        return 0;
    }
    return best % measure;
}

void DelayFile(KaraokeMidiFile& file, std::int64_t ticks, Reporter& reporter) {
    if (ticks <= 0) return;
    auto delay = [ticks](MidiTrack& track) {
        if (track.Count() == 0) return;
        MidiEvent& first = track.At(0);
        first.delta =
            static_cast<std::int32_t>(std::min<std::int64_t>(first.delta + ticks, 0x0FFFFFFF));
    };
    if (MidiTrack* main = file.Sequence().Track()) delay(*main);
    if (file.LyricsTrack() != nullptr) {
        MidiTrack lyrics(kFileCapacity);
        lyrics.SetState(file.LyricsTrack()->State());
        for (const MidiEvent& e : file.LyricsTrack()->Events()) lyrics.Append(e, reporter);
        delay(lyrics);
        file.SetLyricsTrack(std::move(lyrics));
    }
}

}  // namespace kotoriba
