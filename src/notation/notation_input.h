#pragma once
// Typing notes in a notation: the signs a palette offers, and the note a key
// (or a typed character) stands for. A shakuhachi sign is typed by its kana
// (ロ ツ レ チ リ ハ ヒ) or a letter (r t e c i h y), a numbered notation's note
// by its digit 1-7; the register (and the meri or kari form) is the one
// nearest the note already at the cursor, and the semitone and octave keys
// move it from there. No Qt.

#include <optional>
#include <string_view>
#include <vector>

#include "notation/notation_tables.h"

namespace kotoriba {

// Every note the notation has a sign for, low to high: the palette's buttons.
std::vector<int> PaletteNotes(Notation notation);

// The note typed as text (UTF-8: one kana, letter or digit) in notation,
// in the register nearest near (a note, or anything else for none: the
// lower register); nothing for text that types no note.
std::optional<int> TypedNote(Notation notation, std::string_view text, int near);

}  // namespace kotoriba
