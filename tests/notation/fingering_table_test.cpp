/*
 * Looks up fingerings by instrument and note and compares them as strings with one digit per table
 * entry. Digits makes the string, which also makes a failed row readable. One test pins chosen
 * rows and the edges of each range, the other compares the two octaves with each other.
 */
#include "notation/fingering_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kotoriba {
namespace {

std::string Digits(const Fingering& fingering) {
    std::string digits;
    // The digit is the number of the HoleState, so renumbering that enum changes each expected
    // string.
    for (HoleState state : fingering) digits += static_cast<char>('0' + static_cast<int>(state));
    return digits;
}

TEST(FingeringTableTest, Rows) {
    struct Case {
        FingeringSet set;
        int note;
        const char* states;
    };
    // 4 is a closed hole, 1 an open one, 3 a half-covered one and 0 an entry without a state. Five
    // holes leave three zeros at the end, seven leave one. A note outside the range, even -1 or
    // 200, gives zeros throughout.
    const Case cases[] = {
        {FingeringSet::Shakuhachi, 59, "00000000"},  // below the range
        {FingeringSet::Shakuhachi, 60, "44444000"},
        {FingeringSet::Shakuhachi, 63, "44443000"},  // D#4: bottom hole half covered
        {FingeringSet::Shakuhachi, 70, "43144000"},
        {FingeringSet::Shakuhachi, 84, "41114000"},
        {FingeringSet::Shakuhachi, 85, "31114000"},
        {FingeringSet::Shakuhachi, 88, "14111000"},  // E6: only hole 1 closed
        {FingeringSet::Shakuhachi, 89, "00000000"},
        {FingeringSet::Shinobue, 57, "00000000"},
        {FingeringSet::Shinobue, 58, "44444440"},
        {FingeringSet::Shinobue, 66, "41113440"},
        {FingeringSet::Shinobue, 83, "41111110"},
        {FingeringSet::Shinobue, 85, "14413410"},
        {FingeringSet::Shinobue, 86, "11441440"},
        {FingeringSet::Shinobue, 87, "00000000"},
        {FingeringSet::Shinobue, 127, "00000000"},
        {FingeringSet::Shinobue, 200, "00000000"},
        {FingeringSet::Shinobue, -1, "00000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Digits(FingeringOf(c.set, c.note)), c.states)
            << "set " << static_cast<int>(c.set) << " note " << c.note;
    }
}

TEST(FingeringTableTest, UpperOctaveRepeatsTheLowerOne) {
    // The second octave is overblown with the fingering of the first; only the
    // shakuhachi's C6 differs from its C5.
    for (int note = 60; note <= 71; ++note) {
        SCOPED_TRACE(note);
        EXPECT_EQ(Digits(FingeringOf(FingeringSet::Shinobue, note)),
                  Digits(FingeringOf(FingeringSet::Shinobue, note + 12)));
        // Shifted up by one, this compares 61 to 71 with 73 to 83; at note 71 it would compare 72
        // with 84, the pair that differs.
        if (note + 1 != 72) {
            EXPECT_EQ(Digits(FingeringOf(FingeringSet::Shakuhachi, note + 1)),
                      Digits(FingeringOf(FingeringSet::Shakuhachi, note + 13)));
        }
    }
}

}  // namespace
}  // namespace kotoriba
