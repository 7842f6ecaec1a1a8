#pragma once
// The tempo ladder while the program listens: a step's tempo is played again
// until the player has passed it cleanly (every note heard, in tune within
// the tolerance) the chosen number of times, and only then the next. No Qt.

#include <vector>

#include "practice/practice_sequence.h"

namespace kotoriba {

inline constexpr int kMinPassesPerStep = 1, kMaxPassesPerStep = 9;

class ListenLadder {
  public:
    ListenLadder(const TempoLadder& ladder, int passesPerStep);

    // The tempo, in percent of the song's, of the take to play now.
    int Percent() const { return percents_[step_]; }
    int Step() const { return static_cast<int>(step_); }
    int StepCount() const { return static_cast<int>(percents_.size()); }
    // Clean takes at this step so far, and how many it asks.
    int Passes() const { return passes_; }
    int PassesPerStep() const { return passesPerStep_; }
    // The last step has been passed (a ladder that stops at 100 %).
    bool Done() const { return done_; }

    // A take at Percent() has ended, clean or not.
    void Record(bool clean);

  private:
    std::vector<int> percents_;
    std::size_t step_ = 0;
    int passes_ = 0;
    int passesPerStep_;
    LadderTop top_;
    bool done_ = false;
};

}  // namespace kotoriba
