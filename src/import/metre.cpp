#include "import/metre.h"

#include <span>
#include <vector>

namespace kotoriba {

Metre MetreFromTimeSignature(int numerator, int denominator) {
    // Counted in eighths, the metres that fit have a whole number of them.
    if (numerator <= 0 || denominator <= 0 || denominator > 8 || 8 % denominator != 0) {
        return {};
    }
    // 6/8 gives 6 eighths and so 3 beats; 2/2 gives 2 * 4 = 8 eighths and so 4 beats.
    const long eighths = static_cast<long>(numerator) * (8 / denominator);
    if (eighths % 2 == 0) {
        const long beats = eighths / 2;
        if (beats >= kMinMeasureBeats && beats <= kMaxMeasureBeats) {
            return {static_cast<int>(beats), MetreFit::Exact};
        }
        return {};
    }
    // An odd count needs denominator 8: 7/8 gives 7 beats, 9/8 falls back.
    if (eighths <= kMaxMeasureBeats) return {static_cast<int>(eighths), MetreFit::TwoMeasuresInOne};
    return {};
}

namespace {

struct Signature {
    std::int64_t tick;
    std::int32_t value;  // packed
};

// The track's time signatures with their ticks, in one pass over its events.
std::vector<Signature> TimeSignatures(const MidiTrack& track) {
    std::vector<Signature> signatures;
    std::int64_t tick = 0;
    for (const MidiEvent& e : track.Events()) {
        tick += e.delta;
        if (e.kind == EventKind::Meta && e.type == meta::kTimeSignature) {
            signatures.push_back({tick, e.value});
        }
    }
    return signatures;
}

std::int32_t WrittenOf(std::span<const Signature> signatures, std::int32_t res) {
    if (signatures.empty()) return 0;
    auto measureTicks = [res](std::int32_t packed) {
        const int denominator = packed & 0xFF;
        return denominator > 0 ? std::int64_t{packed >> 8} * 4 * res / denominator : 0;
    };
    const Signature& first = signatures.front();
    for (const Signature& next : signatures.subspan(1)) {
        if (next.value == first.value) continue;
        // Measured from the first signature: an upbeat moved later stays one.
        const std::int64_t upbeat = measureTicks(first.value);
        const bool pickup =
            upbeat > 0 && next.tick - first.tick == upbeat && upbeat < measureTicks(next.value);
        return pickup ? next.value : first.value;
    }
    return first.value;
}

}  // namespace

FileMetre FindFileMetre(const MidiTrack& track, std::int32_t res) {
    const std::vector<Signature> signatures = TimeSignatures(track);
    FileMetre metre;
    metre.first = WrittenOf(signatures, res);
    // The first signature is no change even where it differs: a pickup measure's own.
    for (std::size_t i = 1; i < signatures.size() && !metre.changes; ++i) {
        metre.changes = signatures[i].value != metre.first;
    }
    return metre;
}

std::int32_t WrittenTimeSignature(const MidiTrack& track, std::int32_t res) {
    return WrittenOf(TimeSignatures(track), res);
}

Metre MetreOfPacked(std::int32_t packed) {
    if (packed == 0) return {kFallbackBeats, MetreFit::Exact};
    return MetreFromTimeSignature(packed >> 8, packed & 0xFF);
}

}  // namespace kotoriba
