#pragma once
// The fixed tables of keys and chord names that songs refer to by index.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kotoriba {

enum class KeyMode { Major = 0, Minor = 1 };

struct KeyRow {
    std::string_view name;
    KeyMode mode;
    int signature;  // number of sharps, negative for flats
    int tonic;      // pitch class, C = 0
};

inline constexpr int kKeyCount = 30;

inline constexpr std::array<KeyRow, kKeyCount> KeyTable = {{
    {"C", KeyMode::Major, 0, 0},     {"G", KeyMode::Major, 1, 7},    {"D", KeyMode::Major, 2, 2},
    {"A", KeyMode::Major, 3, 9},     {"E", KeyMode::Major, 4, 4},    {"B", KeyMode::Major, 5, 11},
    {"F#", KeyMode::Major, 6, 6},    {"C#", KeyMode::Major, 7, 1},   {"F", KeyMode::Major, -1, 5},
    {"Bb", KeyMode::Major, -2, 10},  {"Eb", KeyMode::Major, -3, 3},  {"Ab", KeyMode::Major, -4, 8},
    {"Db", KeyMode::Major, -5, 1},   {"Gb", KeyMode::Major, -6, 6},  {"Cb", KeyMode::Major, -7, 11},
    {"Am", KeyMode::Minor, 0, 9},    {"Em", KeyMode::Minor, 1, 4},   {"Bm", KeyMode::Minor, 2, 11},
    {"F#m", KeyMode::Minor, 3, 6},   {"C#m", KeyMode::Minor, 4, 1},  {"G#m", KeyMode::Minor, 5, 8},
    {"D#m", KeyMode::Minor, 6, 3},   {"A#m", KeyMode::Minor, 7, 10}, {"Dm", KeyMode::Minor, -1, 2},
    {"Gm", KeyMode::Minor, -2, 7},   {"Cm", KeyMode::Minor, -3, 0},  {"Fm", KeyMode::Minor, -4, 5},
    {"Bbm", KeyMode::Minor, -5, 10}, {"Ebm", KeyMode::Minor, -6, 3}, {"Abm", KeyMode::Minor, -7, 8},
}};

inline constexpr std::array<std::string_view, 12> ChordRoots = {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
};

// The major suffix is one space, so a major chord symbol is its root and a space.
inline constexpr std::array<std::string_view, 21> ChordQualities = {
    " ",    "m",    "7",    "M7", "m7",   "mM7", "dim", "sus4",  "7sus4", "aug",   "augM7",
    "aug7", "dim7", "m7b5", "6",  "add9", "m6",  "7b5", "madd9", "<b5>",  "7<b5>",
};

// Index 0..11 of a root name; the flat spellings Db, Eb, Gb, Ab and Bb are
// accepted for 1, 3, 6, 8 and 10. -1 for anything else.
int ChordRootIndexOf(std::string_view name);

// A chord symbol as its ChordRoots and ChordQualities indexes.
struct ChordSymbol {
    int root = 0;
    int quality = 0;
    bool flat = false;  // the root spelled as a flat: Db, Eb, Gb, Ab, Bb, Cb
    bool operator==(const ChordSymbol&) const = default;
};
// The symbol a beat's chord text spells: a root (a flat spelling too, and Cb
// as keys name it) and a quality suffix exactly, the major suffix written as a
// space or left out; nothing for any other text ("Skip", "----", "H7").
std::optional<ChordSymbol> ParseChordSymbol(std::string_view text);
// The chord text of a symbol: "C " for C major, "F#m7b5", "Bbm".
std::string ChordSymbolText(ChordSymbol symbol);
// The flat name of a root (a ChordRoots index) that has one, else empty.
std::string_view FlatRootName(int root);

// True when note belongs to the scale of key (a minor key uses its relative major).
bool IsInKeyScale(int key, int note);

}  // namespace kotoriba
