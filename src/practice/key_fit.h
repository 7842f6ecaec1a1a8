#pragma once
// The key that fits: the shift of -12..+12 semitones that puts every note of a
// song on the instrument of a notation, with the fewest hard fingerings. No Qt.

#include <string>

#include "notation/notation_tables.h"
#include "report/translatable_text.h"

namespace kotoriba {

class SongData;

inline constexpr int kFitShiftMin = -12, kFitShiftMax = 12;

enum class FitResult : int { Fits, NoFit };

struct KeyFit {
    FitResult result = FitResult::NoFit;
    int shift = 0;       // the best shift, even when no shift fits
    int outOfRange = 0;  // notes the notation cannot show at that shift
    int halfHole = 0;    // notes at that shift that need a half hole or a bent pitch
    int noteCount = 0;   // notes of the song (every start of a sounding note)
    // Shakuhachi notations only, and only when the song fits: the length in
    // shaku ("1.6" .. "2.4") of the flute that plays the shifted fingerings at
    // the song's own pitch; empty otherwise.
    std::string flute;
};

// True when the notation's table has a glyph for the note (0..127).
bool InRange(Notation notation, int note);

// True when the note, on the instrument of the notation, needs a half-covered
// or partly opened hole, or the pitch bent down from the fingering of the note
// a semitone above (meri). Always false for the taishogoto.
bool IsHardNote(Notation notation, int note);

// Best shift: fewest notes out of range, then fewest hard notes, then the
// smallest shift, upwards before downwards.
KeyFit FitKey(const SongData& song, Notation notation);

// The length in shaku ("1.6" .. "2.4") of the flute that plays a score
// moved by shift semitones at the song's own pitch; empty beyond those.
std::string FluteLength(int shift);

// The one line that tells the user what FitKey found (UTF-8), in words'
// language (Japanese without them).
std::string KeyFitMessage(const KeyFit& fit, const TextWords& words = {});

}  // namespace kotoriba
