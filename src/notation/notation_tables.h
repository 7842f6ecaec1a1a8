#pragma once
// The five notations, their glyph tables and the rules that turn a note (or a
// rest) and its length into a glyph slot. No Qt: the score view and the tool
// share these tables.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kotoriba {

// The notations in the order of the notation combo; the index is used everywhere.
enum class Notation : int {
    KinkoShakuhachi = 0,
    TozanShakuhachi = 1,
    Shinobue = 2,
    TaishogotoStandard = 3,
    TaishogotoNew = 4,
};
inline constexpr int kNotationCount = 5;

// The notation for a combo index, or nothing outside 0..4.
std::optional<Notation> NotationFromIndex(int index);

// The combo text of a notation (UTF-8).
const char* NotationName(Notation notation);

// A glyph resource id; the pictures are 30 x 30, black ink on white.
using GlyphId = std::int32_t;

// Index into a NotationTable: 0..127 the glyph of that MIDI note, then the
// rest glyphs, the length marks and the beat repeat.
inline constexpr int kGlyphSlotCount = 137;
inline constexpr int kFirstRestSlot = 128;
inline constexpr int kFirstLengthMarkSlot = 132;
inline constexpr int kBeatRepeatSlot = 136;

// The plain grey square that stands where a notation has no glyph.
inline constexpr GlyphId kGreySquareGlyph = 155;
inline constexpr GlyphId kFirstGlyphId = 131;
inline constexpr GlyphId kLastGlyphId = 290;

using NotationTable = std::array<GlyphId, kGlyphSlotCount>;

// The glyph table of a notation.
const NotationTable& NotationTableOf(Notation notation);

// Every glyph id any table uses, ascending, each once.
std::vector<GlyphId> UsedGlyphIds();

enum class LayoutDirection : int { Vertical = 0, Horizontal = 1 };
enum class RhythmLineStyle : int { BesideCentre = 0, RightEdge = 1, Underline = 2 };
enum class FingeringChartKind : int { HoleChart, KeyboardChart };

// What choosing a notation sets besides its glyph table.
struct NotationStyle {
    LayoutDirection layout;
    RhythmLineStyle rhythmLine;
    FingeringChartKind chart;
    bool holesInColumn;  // hole charts only
    int fingeringSet;    // hole charts only: 0 shakuhachi, 1 shinobue
    int holeCount;       // hole charts only
    int soundProgram;    // General MIDI program (0-based) for playback
};
NotationStyle StyleOf(Notation notation);

// The shakuhachi's upper (kan) register starts at C#5: below it the notes are
// of the lower (otsu) register and share their signs with the upper ones.
inline constexpr int kFirstUpperRegisterNote = 73;

// The item value of a rest (notes are 0..127).
inline constexpr int kRestNote = -1;

// The glyph slot of a display item: the note itself, or for a rest the rest
// slot of its length class (length in sixteenths).
int GlyphSlotOf(int note, int lengthInSixteenths);

// The length-mark slot drawn beside a note of that length.
int LengthMarkSlotOf(int lengthInSixteenths);

// How many beat-repeat glyphs follow an item of that length, one beat apart,
// in a table that draws beat repeats.
int BeatRepeatCount(int lengthInSixteenths);

}  // namespace kotoriba
