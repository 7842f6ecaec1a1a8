/*
 * Turns a time signature into quarter beats per score measure by counting it in eighths, and finds
 * a track's first signature in the packed form that MetreOfPacked splits again.
 */
#include "import/metre.h"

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

FileMetre FindFileMetre(const MidiTrack& track) {
    FileMetre metre;
    bool found = false;
    for (const MidiEvent& e : track.Events()) {
        if (e.kind != EventKind::Meta || e.type != meta::kTimeSignature) continue;
        if (!found) {
            metre.first = e.value;
            found = true;
        } else if (e.value != metre.first) {
            // A repeat of the first signature is no change.
            metre.changes = true;
            break;
        }
    }
    return metre;
}

Metre MetreOfPacked(std::int32_t packed) {
    if (packed == 0) return {kFallbackBeats, MetreFit::Exact};
    return MetreFromTimeSignature(packed >> 8, packed & 0xFF);
}

}  // namespace kotoriba
