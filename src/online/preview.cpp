/*
 * Converts tempo to whole measures: 120 beats a minute give 120 * 40 / 60 = 80 beats, or 20
 * measures of four.
 */
#include "online/preview.h"

#include <algorithm>

namespace kotoriba {

namespace {
constexpr int kPreviewSeconds = 40;
constexpr int kSecondsPerMinute = 60;
}  // namespace

int PreviewMeasureCount(int tempoBpm, int beatsPerMeasure, int measureCount) {
    if (beatsPerMeasure < 1 || tempoBpm < 1) return 0;
    const long long beats = static_cast<long long>(tempoBpm) * kPreviewSeconds / kSecondsPerMinute;
    const long long measures = beats / beatsPerMeasure;
    // A negative measureCount counts as 0, because clamp needs an upper bound not below the lower.
    return static_cast<int>(std::clamp<long long>(measures, 0, std::max(measureCount, 0)));
}

}  // namespace kotoriba
