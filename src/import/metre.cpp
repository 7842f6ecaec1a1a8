#include "import/metre.h"

namespace kotoriba {

Metre MetreFromTimeSignature(int numerator, int denominator) {
    // Counted in eighths, the metres that fit have a whole number of them.
    if (numerator <= 0 || denominator <= 0 || denominator > 8 || 8 % denominator != 0) {
        return {};
    }
    const long eighths = static_cast<long>(numerator) * (8 / denominator);
    if (eighths % 2 == 0) {
        const long beats = eighths / 2;
        if (beats >= kMinMeasureBeats && beats <= kMaxMeasureBeats) {
            return {static_cast<int>(beats), MetreFit::Exact};
        }
        return {};
    }
    if (eighths <= kMaxMeasureBeats) return {static_cast<int>(eighths), MetreFit::TwoMeasuresInOne};
    return {};
}

FileMetre FindFileMetre(const MidiTrack& track, std::int32_t res) {
    FileMetre metre;
    metre.first = WrittenTimeSignature(track, res);
    bool leading = true;  // a pickup measure's own signature is no change
    for (const MidiEvent& e : track.Events()) {
        if (e.kind != EventKind::Meta || e.type != meta::kTimeSignature) continue;
        if (e.value != metre.first && !leading) {
            metre.changes = true;
            break;
        }
        leading = false;
    }
    return metre;
}

std::int32_t WrittenTimeSignature(const MidiTrack& track, std::int32_t res) {
    auto measureTicks = [res](std::int32_t packed) {
        const int denominator = packed & 0xFF;
        return denominator > 0 ? std::int64_t{packed >> 8} * 4 * res / denominator : 0;
    };
    std::int64_t tick = 0;
    std::int64_t firstTick = -1;
    std::int32_t first = 0;
    for (const MidiEvent& e : track.Events()) {
        tick += e.delta;
        if (e.kind != EventKind::Meta || e.type != meta::kTimeSignature) continue;
        if (firstTick < 0) {
            first = e.value;
            firstTick = tick;
            continue;
        }
        if (e.value == first) continue;
        // Measured from the first signature: an upbeat moved later stays one.
        const std::int64_t upbeat = measureTicks(first);
        const bool pickup =
            upbeat > 0 && tick - firstTick == upbeat && upbeat < measureTicks(e.value);
        return pickup ? e.value : first;
    }
    return first;
}

Metre MetreOfPacked(std::int32_t packed) {
    if (packed == 0) return {kFallbackBeats, MetreFit::Exact};
    return MetreFromTimeSignature(packed >> 8, packed & 0xFF);
}

}  // namespace kotoriba
