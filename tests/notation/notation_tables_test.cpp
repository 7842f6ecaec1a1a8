#include "notation/notation_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kotoriba {
namespace {

TEST(NotationTablesTest, NotesOutsideEachRangeShowTheGreySquare) {
    struct Case {
        Notation notation;
        int lowest, highest;
        GlyphId lowestId, highestId;
    };
    const Case cases[] = {
        {Notation::KinkoShakuhachi, 60, 88, 198, 220},
        {Notation::TozanShakuhachi, 60, 88, 132, 131},
        {Notation::Shinobue, 58, 86, 167, 166},
        {Notation::TaishogotoStandard, 58, 86, 251, 281},
        {Notation::TaishogotoNew, 58, 86, 251, 281},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NotationName(c.notation));
        const NotationTable& table = NotationTableOf(c.notation);
        EXPECT_EQ(table[c.lowest], c.lowestId);
        EXPECT_EQ(table[c.highest], c.highestId);
        for (int note = 0; note < 128; ++note) {
            const bool inRange = note >= c.lowest && note <= c.highest;
            EXPECT_EQ(table[note] == kGreySquareGlyph, !inRange) << "note " << note;
        }
    }
}

TEST(NotationTablesTest, IrregularIdsSitAtTheirNotes) {
    // The ids do not simply count up with the notes at these places.
    struct Case {
        Notation notation;
        int note;
        GlyphId id;
    };
    const Case cases[] = {
        {Notation::KinkoShakuhachi, 81, 219},    {Notation::KinkoShakuhachi, 82, 221},
        {Notation::KinkoShakuhachi, 87, 226},    {Notation::TozanShakuhachi, 81, 153},
        {Notation::TozanShakuhachi, 82, 158},    {Notation::TozanShakuhachi, 87, 157},
        {Notation::Shinobue, 79, 188},           {Notation::Shinobue, 80, 190},
        {Notation::Shinobue, 85, 189},           {Notation::TaishogotoStandard, 79, 272},
        {Notation::TaishogotoStandard, 80, 282}, {Notation::TaishogotoNew, 85, 287},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotationTableOf(c.notation)[c.note], c.id)
            << NotationName(c.notation) << " note " << c.note;
    }
}

TEST(NotationTablesTest, EveryNoteOfEachRangeHasItsGlyph) {
    // The glyph of each note of each range, lowest note first: one wrong id
    // shows a player a wrong sign.
    struct Case {
        Notation notation;
        int lowest;
        GlyphId ids[29];
    };
    const Case cases[] = {
        {Notation::KinkoShakuhachi, 60, {198, 199, 200, 201, 202, 203, 204, 205, 206, 207,
                                         208, 209, 210, 211, 212, 213, 214, 215, 216, 217,
                                         218, 219, 221, 222, 223, 224, 225, 226, 220}},
        {Notation::TozanShakuhachi, 60, {132, 133, 134, 135, 136, 137, 138, 139, 140, 141,
                                         142, 143, 144, 145, 146, 147, 148, 149, 150, 151,
                                         152, 153, 158, 159, 160, 161, 162, 157, 131}},
        {Notation::Shinobue, 58, {167, 168, 169, 170, 171, 172, 173, 174, 175, 176,
                                  177, 178, 179, 180, 181, 182, 183, 184, 185, 186,
                                  187, 188, 190, 191, 192, 193, 194, 189, 166}},
        {Notation::TaishogotoStandard, 58, {251, 252, 253, 254, 255, 256, 257, 258, 259, 260,
                                            261, 262, 263, 264, 265, 266, 267, 268, 269, 270,
                                            271, 272, 282, 283, 284, 285, 286, 287, 281}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NotationName(c.notation));
        for (int i = 0; i < 29; ++i) {
            EXPECT_EQ(NotationTableOf(c.notation)[c.lowest + i], c.ids[i])
                << "note " << c.lowest + i;
        }
    }
}

TEST(NotationTablesTest, SpecialSlots) {
    struct Case {
        Notation notation;
        GlyphId ids[9];  // slots 128..136
    };
    const Case cases[] = {
        {Notation::KinkoShakuhachi, {247, 246, 227, 197, 237, 238, 239, 236, 155}},
        {Notation::TozanShakuhachi, {241, 242, 156, 154, 229, 230, 231, 228, 155}},
        {Notation::Shinobue, {244, 245, 196, 195, 233, 234, 235, 232, 155}},
        {Notation::TaishogotoStandard, {278, 279, 280, 250, 274, 275, 276, 277, 155}},
        {Notation::TaishogotoNew, {278, 279, 280, 250, 274, 275, 276, 277, 290}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NotationName(c.notation));
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(NotationTableOf(c.notation)[kFirstRestSlot + i], c.ids[i]) << "slot " << i;
        }
    }
}

TEST(NotationTablesTest, TaishogotoTablesDifferOnlyInTheBeatRepeat) {
    const NotationTable& standard = NotationTableOf(Notation::TaishogotoStandard);
    const NotationTable& newFormat = NotationTableOf(Notation::TaishogotoNew);
    for (int slot = 0; slot < kGlyphSlotCount; ++slot) {
        EXPECT_EQ(standard[slot] == newFormat[slot], slot != kBeatRepeatSlot) << "slot " << slot;
    }
}

TEST(NotationTablesTest, UsedIdsLieInTheGlyphRange) {
    const std::vector<GlyphId> ids = UsedGlyphIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), kFirstGlyphId);
    EXPECT_EQ(ids.back(), kLastGlyphId);
    EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), kGreySquareGlyph));
    // Four sets of 29 note glyphs (the taishogoto tables share one), eight
    // rest and mark glyphs per set, the grey square and the barred zero.
    EXPECT_EQ(ids.size(), 4u * 29u + 4u * 8u + 2u);
}

TEST(NotationTablesTest, SlotRulesByLength) {
    struct Case {
        int length;
        int restSlot, markSlot, repeats;
    };
    // A sixteenth shares the quarter's rest glyph and length mark.
    const Case cases[] = {
        {0, 130, 134, 0},  {1, 130, 134, 0},  {2, 131, 135, 0},  {3, 131, 135, 0},
        {4, 130, 134, 0},  {5, 130, 134, 1},  {6, 130, 134, 1},  {7, 130, 134, 1},
        {8, 129, 133, 1},  {9, 129, 133, 2},  {12, 129, 133, 2}, {15, 129, 133, 3},
        {16, 128, 132, 3}, {17, 128, 132, 4}, {32, 128, 132, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(GlyphSlotOf(kRestNote, c.length), c.restSlot);
        EXPECT_EQ(LengthMarkSlotOf(c.length), c.markSlot);
        EXPECT_EQ(BeatRepeatCount(c.length), c.repeats);
        EXPECT_EQ(GlyphSlotOf(0, c.length), 0);
        EXPECT_EQ(GlyphSlotOf(127, c.length), 127);
    }
}

TEST(NotationTablesTest, StyleOfEachNotation) {
    struct Case {
        Notation notation;
        LayoutDirection layout;
        RhythmLineStyle line;
        FingeringChartKind chart;
        int program;
    };
    const Case cases[] = {
        {Notation::KinkoShakuhachi, LayoutDirection::Vertical, RhythmLineStyle::BesideCentre,
         FingeringChartKind::HoleChart, 77},
        {Notation::TozanShakuhachi, LayoutDirection::Vertical, RhythmLineStyle::RightEdge,
         FingeringChartKind::HoleChart, 77},
        {Notation::Shinobue, LayoutDirection::Horizontal, RhythmLineStyle::Underline,
         FingeringChartKind::HoleChart, 77},
        {Notation::TaishogotoStandard, LayoutDirection::Horizontal, RhythmLineStyle::Underline,
         FingeringChartKind::KeyboardChart, 15},
        {Notation::TaishogotoNew, LayoutDirection::Horizontal, RhythmLineStyle::Underline,
         FingeringChartKind::KeyboardChart, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NotationName(c.notation));
        const NotationStyle style = StyleOf(c.notation);
        EXPECT_EQ(style.layout, c.layout);
        EXPECT_EQ(style.rhythmLine, c.line);
        EXPECT_EQ(style.chart, c.chart);
        EXPECT_EQ(style.soundProgram, c.program);
    }
    EXPECT_EQ(StyleOf(Notation::TozanShakuhachi).holeCount, 5);
    EXPECT_TRUE(StyleOf(Notation::TozanShakuhachi).holesInColumn);
    EXPECT_EQ(StyleOf(Notation::Shinobue).holeCount, 7);
    EXPECT_EQ(StyleOf(Notation::Shinobue).fingeringSet, 1);
    EXPECT_FALSE(StyleOf(Notation::Shinobue).holesInColumn);
}

TEST(NotationTablesTest, IndexAndName) {
    EXPECT_EQ(NotationFromIndex(4), Notation::TaishogotoNew);
    EXPECT_EQ(NotationFromIndex(5), std::nullopt);
    EXPECT_EQ(NotationFromIndex(-1), std::nullopt);
    EXPECT_STREQ(NotationName(Notation::TozanShakuhachi), "尺八(都山流)");
    EXPECT_STREQ(NotationName(Notation::TaishogotoNew), "大正琴(新形式)");
}

}  // namespace
}  // namespace kotoriba
