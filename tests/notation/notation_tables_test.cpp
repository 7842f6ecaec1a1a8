/*
 * Checks the tables that give a glyph id for each slot of a notation. Slots 0 to 127 are MIDI
 * notes, and the later ones hold rests, length marks and the beat repeat. The rules that turn a
 * note and a length into a slot are tested apart from the tables, as are the used ids and the
 * style of each notation. The expected numbers depend on each other: changing a range or adding a
 * glyph also changes the count of used ids.
 */
#include "notation/notation_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kotoriba {
namespace {

TEST(NotationTablesTest, NotesOutsideEachRangeShowTheGreySquare) {
    struct Case {
        Notation notation;
        int lowest, highest;
        // The ids at the two ends need not rise with the notes: the Tozan table has 132 at its
        // lowest note and 131 at its highest.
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
            // Comparing with !inRange tests both directions: a grey square inside the range fails,
            // and so does another glyph outside it.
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
    // In the Kinko table, for example, notes 81 and 82 have 219 and 221, while 220 sits at note
    // 88, the top of the range.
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

// Within one notation no two signs look alike: every note of the range and
// every rest and mark slot has a glyph of its own, inside the glyph range.
TEST(NotationTablesTest, EachNotationGivesEverySignItsOwnGlyph) {
    struct Case {
        Notation notation;
        int lowest, highest;
    };
    const Case cases[] = {
        {Notation::KinkoShakuhachi, 60, 88}, {Notation::TozanShakuhachi, 60, 88},
        {Notation::Shinobue, 58, 86},        {Notation::TaishogotoStandard, 58, 86},
        {Notation::TaishogotoNew, 58, 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NotationName(c.notation));
        const NotationTable& table = NotationTableOf(c.notation);
        std::set<GlyphId> seen;
        for (int slot = 0; slot < kGlyphSlotCount; ++slot) {
            const bool inRange = slot >= c.lowest && slot <= c.highest;
            // Without the beat repeat these are slots 128 to 135, four rests and then four length
            // marks. They are the 8 added to the note count below: 29 + 8 = 37 ids.
            const bool restOrMark = slot >= kFirstRestSlot && slot != kBeatRepeatSlot;
            if (!inRange && !restOrMark) continue;
            EXPECT_GE(table[slot], kFirstGlyphId) << "slot " << slot;
            EXPECT_LE(table[slot], kLastGlyphId) << "slot " << slot;
            EXPECT_NE(table[slot], kGreySquareGlyph) << "slot " << slot;
            // insert gives false when the id is already in the set, so a repeated glyph is
            // reported at the second slot that uses it.
            EXPECT_TRUE(seen.insert(table[slot]).second) << "slot " << slot << " repeats an id";
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.highest - c.lowest + 1 + 8));
    }
}

// Every id a table can show is among the used ids (each of which the glyph
// painter draws).
TEST(NotationTablesTest, EveryTableIdIsAUsedId) {
    const std::vector<GlyphId> ids = UsedGlyphIds();
    ASSERT_FALSE(ids.empty());
    for (Notation notation :
         {Notation::KinkoShakuhachi, Notation::TozanShakuhachi, Notation::Shinobue,
          Notation::TaishogotoStandard, Notation::TaishogotoNew}) {
        // This walks the whole table, slots outside the playing range too, so the grey square must
        // be among the used ids.
        for (GlyphId id : NotationTableOf(notation)) {
            // binary_search needs rising order, so UsedGlyphIds must return its ids sorted.
            EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), id))
                << NotationName(notation) << " id " << id;
        }
    }
}

TEST(NotationTablesTest, TaishogotoTablesDifferOnlyInTheBeatRepeat) {
    const NotationTable& standard = NotationTableOf(Notation::TaishogotoStandard);
    const NotationTable& newFormat = NotationTableOf(Notation::TaishogotoNew);
    for (int slot = 0; slot < kGlyphSlotCount; ++slot) {
        // This also works both ways: the beat repeat slot must differ and the other slots must be
        // equal. A changed note glyph in one table therefore has to be changed in the other.
        EXPECT_EQ(standard[slot] == newFormat[slot], slot != kBeatRepeatSlot) << "slot " << slot;
    }
}

// As the ids are sorted, the first and last are the limits of the range. The expected count is 116
// + 32 + 2 = 150, and an id listed twice would upset it.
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
        // Counted in sixteenths: 4 is a quarter and 16 a whole note. Length 0 gets the same
        // results as 1.
        int length;
        // Longer rests have lower slots: 2 gives 131, 4 gives 130, 8 gives 129 and 16 gives 128. A
        // length between two of these takes the slot of the shorter one, and the mark slot is four
        // above the rest slot. The repeats are (length - 1) / 4 rounded down for lengths from 1,
        // so 4 gives 0, 5 gives 1 and 17 gives 4.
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
        // A note other than the rest is its own slot whatever the length, tested here at both ends
        // of the MIDI range.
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
        // The two taishogoto formats agree in layout, line and chart but not here, 15 against 77,
        // so their styles cannot be merged.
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
    // The five notations have indices 0 to 4. The first index past the end and a negative one must
    // give no value, not a Notation outside the enumeration.
    EXPECT_EQ(NotationFromIndex(5), std::nullopt);
    EXPECT_EQ(NotationFromIndex(-1), std::nullopt);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(NotationName(Notation::TozanShakuhachi), "尺八(都山流)");
    EXPECT_STREQ(NotationName(Notation::TaishogotoNew), "大正琴(新形式)");
}

}  // namespace
}  // namespace kotoriba
