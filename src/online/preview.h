#pragma once
// How much of an online song its store page lets the user hear.

namespace kotoriba {

// About 40 seconds: tempo x 40 / 60 / beatsPerMeasure whole measures, each
// division truncating, and never more than the song has. No beats or no
// tempo give 0.
int PreviewMeasureCount(int tempoBpm, int beatsPerMeasure, int measureCount);

}  // namespace kotoriba
