#include "notation/notation_input.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace kotoriba {
namespace {

struct TypedSign {
    std::string_view kana;  // UTF-8, empty for a digit
    char letter;
    int note;                  // in the lower register (the digits: the octave of 1 = C4)
    bool oneRegister = false;  // a sign of the upper register alone
};

// The kari forms in the otsu register (D4 is ロ on the standard flute); the
// upper register is an octave higher. リ is the Kinko name, ハ the Tozan
// one, of the same note; ヒ is a sign of the upper register only (C6 in
// Kinko, D6 in Tozan).
constexpr TypedSign kKinkoSigns[] = {
    {"ロ", 'r', 62}, {"ツ", 't', 65}, {"レ", 'e', 67},       {"チ", 'c', 69},
    {"リ", 'i', 72}, {"ハ", 'h', 72}, {"ヒ", 'y', 84, true},
};
constexpr TypedSign kTozanSigns[] = {
    {"ロ", 'r', 62}, {"ツ", 't', 65}, {"レ", 'e', 67},       {"チ", 'c', 69},
    {"リ", 'i', 72}, {"ハ", 'h', 72}, {"ヒ", 'y', 86, true},
};
constexpr TypedSign kNumberedSigns[] = {
    {"", '1', 60}, {"", '2', 62}, {"", '3', 64}, {"", '4', 65},
    {"", '5', 67}, {"", '6', 69}, {"", '7', 71},
};

// The lowest and highest note of the notation's table (60-88 or 58-86).
std::pair<int, int> RangeOf(Notation notation) {
    const NotationTable& table = NotationTableOf(notation);
    int low = 127, high = 0;
    for (int note = 0; note < 128; ++note) {
        if (table[note] == kGreySquareGlyph) continue;
        low = std::min(low, note);
        high = std::max(high, note);
    }
    return {low, high};
}

}  // namespace

std::vector<int> PaletteNotes(Notation notation) {
    const auto [low, high] = RangeOf(notation);
    std::vector<int> notes;
    for (int note = low; note <= high; ++note) notes.push_back(note);
    return notes;
}

std::optional<int> TypedNote(Notation notation, std::string_view text, int near) {
    const std::span<const TypedSign> signs =
        notation == Notation::KinkoShakuhachi   ? std::span<const TypedSign>(kKinkoSigns)
        : notation == Notation::TozanShakuhachi ? std::span<const TypedSign>(kTozanSigns)
                                                : std::span<const TypedSign>(kNumberedSigns);
    const TypedSign* typed = nullptr;
    for (const TypedSign& sign : signs) {
        const bool letter =
            text.size() == 1 && (text[0] == sign.letter || text[0] == sign.letter - 'a' + 'A');
        if ((!sign.kana.empty() && text == sign.kana) || letter) typed = &sign;
    }
    if (!typed) return std::nullopt;
    if (near < 0 || near > 127 || typed->oneRegister) return typed->note;
    // Of the octaves of the sign that the notation writes, the nearest (the lower of two).
    const auto [low, high] = RangeOf(notation);
    std::optional<int> best;
    for (int note = typed->note % 12; note <= 127; note += 12) {
        if (note < low || note > high) continue;
        if (!best || std::abs(note - near) < std::abs(*best - near)) best = note;
    }
    return best.value_or(typed->note);
}

}  // namespace kotoriba
