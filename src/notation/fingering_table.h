#pragma once
// How each note is fingered on the shakuhachi and the shinobue: the state of
// every finger hole, as the fingering chart draws it. No Qt.

#include <array>

namespace kotoriba {

// The state of one finger hole. Values above Closed draw nothing.
enum class HoleState : int {
    Undefined = 0,  // drawn grey: the note has no fingering
    Open = 1,
    OpenSecond = 2,  // open, second kind (drawn like Open)
    HalfCovered = 3,
    Closed = 4,
};

inline constexpr int kMaxHoles = 8;
using Fingering = std::array<HoleState, kMaxHoles>;

enum class FingeringSet : int {
    Shakuhachi = 0,  // five holes: the back hole, then the front holes from the top
    Shinobue = 1,    // seven holes, from the one nearest the blowing end
};
inline constexpr int kFingeringSetCount = 2;

// The hole states of note (0..127) in set; every state Undefined for a note
// the instrument cannot play or a note outside 0..127.
Fingering FingeringOf(FingeringSet set, int note);

}  // namespace kotoriba
