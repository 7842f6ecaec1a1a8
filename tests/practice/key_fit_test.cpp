/*
 * Checks which notes an instrument can play, which of them are hard, and how far a whole song must
 * move to suit it. The first test asks about single notes; the others fill a song's cells, pass it
 * to FitKey and read the shift, the flute length and the counts from the result. KeyFitMessage
 * then has to find words for that result, even for a song without notes.
 */
#include "practice/key_fit.h"

#include <gtest/gtest.h>

#include "song/song_data.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

TEST(KeyFit, HardNotesOfEachInstrument) {
    struct Case {
        Notation notation;
        int note;
        bool hard;
    };
    const Case cases[] = {
        {Notation::KinkoShakuhachi, 62, false},  // ro
        {Notation::KinkoShakuhachi, 61, true},   // ro bent down
        {Notation::KinkoShakuhachi, 63, true},   // half-covered hole
        {Notation::KinkoShakuhachi, 64, true},   // partly opened hole
        {Notation::TozanShakuhachi, 69, false},
        {Notation::TozanShakuhachi, 73, true},  // the upper ro bent down
        {Notation::Shinobue, 60, false},
        {Notation::Shinobue, 61, true},
        {Notation::Shinobue, 58, true},
        {Notation::TaishogotoStandard, 61, false},
        {Notation::KinkoShakuhachi, 50, false},  // out of range is not "hard"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsHardNote(c.notation, c.note), c.hard)
            << static_cast<int>(c.notation) << " " << c.note;
    }
    // Both ends of a range belong to it: 88 is the last note accepted here and 89 is already
    // outside.
    EXPECT_TRUE(InRange(Notation::KinkoShakuhachi, 60));
    EXPECT_TRUE(InRange(Notation::KinkoShakuhachi, 88));
    EXPECT_FALSE(InRange(Notation::KinkoShakuhachi, 89));
    EXPECT_TRUE(InRange(Notation::Shinobue, 58));
    EXPECT_FALSE(InRange(Notation::Shinobue, 128));
}

// Songs of eighth notes: the shift, the flute length and the counts.
TEST(KeyFit, ShiftsFluteLengthsAndCounts) {
    struct Case {
        std::vector<int> notes;
        int shift;
        const char* flute;
        int halfHole;
    };
    // Each shift is in semitones and brings its song to the same low notes: 64 67 69 moved by -2,
    // 59 62 64 by 3 and 50 53 55 by 12 all become 62 65 67.
    const Case cases[] = {
        {{62, 65, 67}, 0, "1.8", 0}, {{64, 67, 69}, -2, "1.6", 0},  // a shorter flute a tone higher
        {{59, 62, 64}, 3, "2.1", 0}, {{57, 60, 62, 64, 69}, 5, "2.4", 0},
        {{50, 53, 55}, 12, "", 0},  // fits an octave up: no flute that long
    };
    for (const Case& c : cases) {
        auto song = SongData::CreateEmpty();
        song->Reset(1, 4, 0, 0, test::Discarded());
        // The pitches repeat until the measure's eight cells are full, so three pitches give 62 65
        // 67 62 65 67 62 65. Each cell starts one note and holds it, which is why the count is 8.
        for (int i = 0; i < 8; ++i) {
            const int note = c.notes[i % c.notes.size()];
            song->cells[i].slot[0] = note;
            song->cells[i].slot[1] = slot::Hold;
            song->cells[i].slot[2] = slot::TwoPart;
        }
        const KeyFit fit = FitKey(*song, Notation::KinkoShakuhachi);
        EXPECT_EQ(fit.result, FitResult::Fits);
        EXPECT_EQ(fit.shift, c.shift) << c.notes[0];
        EXPECT_EQ(fit.flute, c.flute) << c.notes[0];
        EXPECT_EQ(fit.halfHole, c.halfHole);
        EXPECT_EQ(fit.noteCount, 8);
        EXPECT_FALSE(KeyFitMessage(fit).empty());
    }
}

TEST(KeyFit, AnEmptySongFitsAsItStands) {
    auto song = SongData::CreateEmpty();
    song->Reset(2, 4, 0, 0, test::Discarded());
    const KeyFit fit = FitKey(*song, Notation::Shinobue);
    EXPECT_EQ(fit.shift, 0);
    EXPECT_EQ(fit.noteCount, 0);
    EXPECT_EQ(KeyFitMessage(fit), "音符がありません。");
}

}  // namespace
}  // namespace kotoriba
