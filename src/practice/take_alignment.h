#pragma once
// Where the score lies in a recorded take: the start and the tempo at which
// the take's pitch track best matches the score's notes. No Qt.

#include <span>

#include "practice/listen_notes.h"
#include "practice/pitch_tracker.h"

namespace kotoriba {

// When, from the start of the stream, the score's time 0 falls, and how
// much longer the player's beats are than the score's at its tempo (1 plays
// at the tempo).
struct Alignment {
    double songStartMs = 0;
    double tempoScale = 1;
};

// How long into a recording the first note may start.
inline constexpr double kDefaultMaxLeadSeconds = 20;

// The start (the first note within maxLeadSeconds of the take's start) and
// the tempo, within 5 % of the score's, at which the most pitched frames
// fall inside notes of their pitch class.
Alignment AlignTake(std::span<const PitchFrame> frames, std::span<const ListenNote> notes,
                    double maxLeadSeconds = kDefaultMaxLeadSeconds);

}  // namespace kotoriba
