#pragma once
// The chord qualities of a song in MusicXML's terms (a harmony's kind, its
// text and a degree), both ways: what a written chord symbol says, and which
// quality a score's harmony is nearest to.

#include <optional>
#include <span>
#include <string_view>

#include "song/song_tables.h"

namespace kotoriba {

// One <degree> of a harmony: a note added to, altered in or taken from the chord.
struct HarmonyDegree {
    int value = 0;          // 5, 7, 9...
    int alter = 0;          // semitones
    std::string_view type;  // "add", "alter" or "subtract"
    bool operator==(const HarmonyDegree&) const = default;
};

// How a quality (a ChordQualities index) is written.
struct HarmonyForm {
    std::string_view kind;  // the <kind> value
    std::string_view text;  // its text attribute: the suffix a reader shows
    std::optional<HarmonyDegree> degree;
};
HarmonyForm HarmonyFormOf(int quality);

// The quality of a harmony, from its text when it spells one of ours, else
// from its kind and degrees; nothing for a harmony that names no chord
// (kind "none", "N.C.").
std::optional<int> QualityOfHarmony(std::string_view kind, std::string_view text,
                                    std::span<const HarmonyDegree> degrees);

// The step letter and alter of a chord's root, spelled as the chord spells it.
struct HarmonyRoot {
    char step = 'C';
    int alter = 0;
};
HarmonyRoot HarmonyRootOf(const ChordSymbol& symbol);
// The chord of a harmony's root and a quality: the root spelled as written
// when the chord texts have that name (Bb, not A#), else by its sharp name;
// nothing for a step that is no letter A..G.
std::optional<ChordSymbol> ChordOfHarmony(std::string_view step, double alter, int quality);

}  // namespace kotoriba
