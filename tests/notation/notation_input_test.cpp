/*
 * Tests how notation signs are turned into MIDI notes. A sign can stand for a pitch in more than
 * one octave, so TypedNote uses the note at the cursor to choose between them, and gives no note
 * for a sign the notation lacks. PaletteNotes lists the notes on offer.
 */
#include "notation/notation_input.h"

#include <gtest/gtest.h>

namespace kotoriba {
namespace {

TEST(NotationInput, TheSignsTypeTheNoteNearestTheOneAtTheCursor) {
    struct Case {
        Notation notation;
        const char* text;
        // -1 means no note at the cursor and is not measured as a pitch: the shinobue sign 7 would
        // then give 59, not 71.
        int near;
        std::optional<int> note;
    };
    constexpr auto kKinko = Notation::KinkoShakuhachi;
    constexpr auto kTozan = Notation::TozanShakuhachi;
    constexpr auto kShinobue = Notation::Shinobue;
    // A tie goes to the lower note: "チ" is 69 or 81, both 6 away from 75, and 69 is expected. From
    // 76 the nearer one is 81.
    const Case kCases[] = {
        {kKinko, "ロ", -1, 62},
        {kKinko, "r", 60, 62},
        {kKinko, "R", 80, 74},
        {kKinko, "ツ", 76, 77},
        {kKinko, "レ", 64, 67},
        {kKinko, "チ", 76, 81},
        {kKinko, "リ", 71, 72},
        {kTozan, "ハ", 83, 84},
        {kTozan, "h", -1, 72},
        {kKinko, "ヒ", 60, 84},
        {kKinko, "x", 60, std::nullopt},
        {kTozan, "ヒ", 70, 86},
        {kKinko, "チ", 75, 69},
        {kShinobue, "1", 61, 60},
        {kShinobue, "5", 76, 79},
        {kShinobue, "7", -1, 71},
        {kShinobue, "7", 58, 59},
        {kShinobue, "2", 86, 86},
        {kShinobue, "ロ", 60, std::nullopt},
        {Notation::TaishogotoNew, "3", 71, 76},
        {kShinobue, "8", 60, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(NotationName(c.notation)) + " " + c.text + " near " +
                     std::to_string(c.near));
        EXPECT_EQ(TypedNote(c.notation, c.text, c.near), c.note);
    }
}

TEST(NotationInput, ThePaletteOffersEverySignOfTheNotation) {
    const std::vector<int> kinko = PaletteNotes(Notation::KinkoShakuhachi);
    EXPECT_EQ(kinko.front(), 60);
    EXPECT_EQ(kinko.back(), 88);
    // 88 - 60 + 1 = 29, so the size fits a range without gaps.
    EXPECT_EQ(kinko.size(), 29u);
    EXPECT_EQ(PaletteNotes(Notation::Shinobue).front(), 58);
    EXPECT_EQ(PaletteNotes(Notation::TaishogotoStandard).back(), 86);
}

}  // namespace
}  // namespace kotoriba
