/*
 * Maps a note or rest and its length to a glyph id, and gives each notation its layout, chart and
 * playback settings. The slot functions are pure arithmetic: they turn note and length into an
 * index that is then looked up in the notation's table. Those tables are built together on the
 * first lookup and shared from then on. The layout of a table is a contract between the builder,
 * the special-id arrays and the slot functions, so the slot constants and the array orders must
 * change together.
 */
#include "notation/notation_tables.h"

#include <algorithm>

namespace kotoriba {

namespace {

constexpr int kRestLongSlot = kFirstRestSlot;  // 16 sixteenths and more

// A table of grey squares with the ids of notes first..first+ids.size()-1 and the
// eight rest and length-mark slots filled in.
NotationTable MakeTable(int firstNote, std::span<const GlyphId> noteIds,
                        const std::array<GlyphId, 9>& specialIds) {
    NotationTable table;
    // A default-initialized std::array of integers holds indeterminate values, so the fill must
    // come before the copies. It also leaves the grey square at notes outside the range: with
    // firstNote 60 and 29 ids, notes 0-59 and 89-127 keep it.
    table.fill(kGreySquareGlyph);
    for (std::size_t i = 0; i < noteIds.size(); ++i) {
        // Nothing checks the range: firstNote plus the number of ids must stay at or below 128, or
        // notes would run into the rest slots.
        table[firstNote + i] = noteIds[i];
    }
    for (std::size_t i = 0; i < specialIds.size(); ++i) {
        // The ninth id, at index 8, lands in slot 136, the beat repeat.
        table[kRestLongSlot + i] = specialIds[i];
    }
    return table;
}

// Notes 60 (C4) .. 88 (E6).
constexpr std::array<GlyphId, 29> kKinkoNotes = {
    198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212,
    213, 214, 215, 216, 217, 218, 219, 221, 222, 223, 224, 225, 226, 220,
};
// Position decides the note, not the id, so the ids need not ascend: 158 at index 22 belongs to
// note 82, and the closing 131 to note 88.
constexpr std::array<GlyphId, 29> kTozanNotes = {
    132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146,
    147, 148, 149, 150, 151, 152, 153, 158, 159, 160, 161, 162, 157, 131,
};
// Notes 58 (A#3) .. 86 (D6).
constexpr std::array<GlyphId, 29> kShinobueNotes = {
    167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181,
    182, 183, 184, 185, 186, 187, 188, 190, 191, 192, 193, 194, 189, 166,
};
constexpr std::array<GlyphId, 29> kTaishogotoNotes = {
    251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265,
    266, 267, 268, 269, 270, 271, 272, 282, 283, 284, 285, 286, 287, 281,
};

// Rests by length class (slots 128-131), length marks (132-135), beat repeat (136).
constexpr std::array<GlyphId, 9> kKinkoSpecial = {247, 246, 227, 197, 237, 238, 239, 236, 155};
constexpr std::array<GlyphId, 9> kTozanSpecial = {241, 242, 156, 154, 229, 230, 231, 228, 155};
constexpr std::array<GlyphId, 9> kShinobueSpecial = {244, 245, 196, 195, 233, 234, 235, 232, 155};
constexpr std::array<GlyphId, 9> kTaishogotoSpecial = {278, 279, 280, 250, 274, 275, 276, 277, 155};
// The new taishogoto format repeats a held note with a barred zero each beat.
constexpr GlyphId kBarredZeroGlyph = 290;

std::array<NotationTable, kNotationCount> BuildTables() {
    std::array<NotationTable, kNotationCount> tables = {
        MakeTable(60, kKinkoNotes, kKinkoSpecial),
        MakeTable(60, kTozanNotes, kTozanSpecial),
        MakeTable(58, kShinobueNotes, kShinobueSpecial),
        MakeTable(58, kTaishogotoNotes, kTaishogotoSpecial),
        MakeTable(58, kTaishogotoNotes, kTaishogotoSpecial),
    };
    // Both taishogoto tables come from the same arrays, so the one slot that differs is replaced
    // after building; the standard table keeps 155, the grey square, there.
    tables[static_cast<int>(Notation::TaishogotoNew)][kBeatRepeatSlot] = kBarredZeroGlyph;
    return tables;
}

// The four length classes, in sixteenths: whole and more, half, quarter, eighth.
// A sixteenth falls back to the quarter class: it has no class of its own.
int LengthClass(int length) {
    // Tested from the longest down, so lengths in between take the class below: 12 counts as a
    // half, 3 as an eighth. Zero and negative lengths reach the last return and become class 2.
    if (length >= 16) return 0;
    if (length >= 8) return 1;
    if (length >= 4) return 2;
    if (length >= 2) return 3;
    return 2;
}

}  // namespace

std::optional<Notation> NotationFromIndex(int index) {
    // The check comes before the cast because NotationTableOf indexes with the value unchecked.
    if (index < 0 || index >= kNotationCount) return std::nullopt;
    return static_cast<Notation>(index);
}

const char* NotationName(Notation notation) {
    switch (notation) {
        case Notation::KinkoShakuhachi:
            return "尺八(琴古流)";
        case Notation::TozanShakuhachi:
            return "尺八(都山流)";
        case Notation::Shinobue:
            return "篠笛";
        case Notation::TaishogotoStandard:
            return "大正琴(標準)";
        case Notation::TaishogotoNew:
            return "大正琴(新形式)";
    }
    return "";
}

const NotationTable& NotationTableOf(Notation notation) {
    // Built once, on the first call; the returned reference stays valid until the program's static
    // objects are destroyed.
    static const std::array<NotationTable, kNotationCount> tables = BuildTables();
    return tables[static_cast<int>(notation)];
}

std::vector<GlyphId> UsedGlyphIds() {
    std::vector<GlyphId> ids;
    for (int n = 0; n < kNotationCount; ++n) {
        const NotationTable& table = NotationTableOf(static_cast<Notation>(n));
        ids.insert(ids.end(), table.begin(), table.end());
    }
    // std::unique drops only adjacent duplicates, so the ids must be sorted first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The initializers are positional and must follow the field order of NotationStyle.
NotationStyle StyleOf(Notation notation) {
    switch (notation) {
        case Notation::KinkoShakuhachi:
            return {LayoutDirection::Vertical,
                    RhythmLineStyle::BesideCentre,
                    FingeringChartKind::HoleChart,
                    true,
                    0,
                    5,
                    77};
        case Notation::TozanShakuhachi:
            return {LayoutDirection::Vertical,
                    RhythmLineStyle::RightEdge,
                    FingeringChartKind::HoleChart,
                    true,
                    0,
                    5,
                    77};
        case Notation::Shinobue:
            return {LayoutDirection::Horizontal,
                    RhythmLineStyle::Underline,
                    FingeringChartKind::HoleChart,
                    false,
                    1,
                    7,
                    77};
        case Notation::TaishogotoStandard:
            return {LayoutDirection::Horizontal,
                    RhythmLineStyle::Underline,
                    FingeringChartKind::KeyboardChart,
                    false,
                    0,
                    0,
                    15};
        // Shares the final return with values outside the enum; it differs from the standard
        // taishogoto only in the sound program, 77 instead of 15.
        case Notation::TaishogotoNew:
            break;
    }
    return {LayoutDirection::Horizontal,
            RhythmLineStyle::Underline,
            FingeringChartKind::KeyboardChart,
            false,
            0,
            0,
            77};
}

int GlyphSlotOf(int note, int lengthInSixteenths) {
    // Length is ignored for a real note. Every other value, not just kRestNote, is treated as a
    // rest: -1 with length 8 gives 128 + 1 = 129.
    if (note >= 0 && note <= 127) return note;
    return kFirstRestSlot + LengthClass(lengthInSixteenths);
}

int LengthMarkSlotOf(int lengthInSixteenths) {
    return kFirstLengthMarkSlot + LengthClass(lengthInSixteenths);
}

int BeatRepeatCount(int lengthInSixteenths) {
    if (lengthInSixteenths <= 4) return 0;
    // One repeat for each further quarter begun after the first: 5 to 8 give 1, 9 gives 2, 16
    // gives 11 / 4 + 1 = 3.
    return (lengthInSixteenths - 5) / 4 + 1;
}

}  // namespace kotoriba
