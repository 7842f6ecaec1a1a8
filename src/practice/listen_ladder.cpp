/*
 * Counts clean takes and moves up the tempo steps when enough are reached.
 */
#include "practice/listen_ladder.h"

#include <algorithm>

namespace kotoriba {

ListenLadder::ListenLadder(const TempoLadder& ladder, int passesPerStep)
    : percents_(LadderPercents(ladder)),
      passesPerStep_(std::clamp(passesPerStep, kMinPassesPerStep, kMaxPassesPerStep)),
      top_(ladder.top) {}

void ListenLadder::Record(bool clean) {
    // The count rises only for a clean take; a failed one neither adds nor resets.
    if (done_ || !clean || ++passes_ < passesPerStep_) return;
    passes_ = 0;
    if (step_ + 1 < percents_.size()) {
        ++step_;
    } else if (top_ == LadderTop::Stop) {
        done_ = true;
    }
}

}  // namespace kotoriba
