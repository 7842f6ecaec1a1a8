/*
 * Checks moving the bar lines of a song while its notes keep their distances, save where a triplet
 * must be refitted. Each case writes notes into the cells of a 4/4 song, calls MoveBarLines and
 * reads the notes back as ticks. SongOf and NotesOf must agree on how a cell is divided, or the
 * expected ticks mean nothing.
 */
#include "song/bar_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "song/song_data.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

// A slot start: ticks at 96 per quarter, the value, its syllable.
struct Start {
    int tick;
    int value;
    std::string lyric;
    bool operator==(const Start&) const = default;
};

// Lets a failed comparison print the notes in readable form.
std::ostream& operator<<(std::ostream& os, const Start& s) {
    return os << "{" << s.tick << ", " << s.value << ", \"" << s.lyric << "\"}";
}

// Writes notes (0 = a rest) into a song of 4/4 measures that starts with a rest.
std::unique_ptr<SongData> SongOf(int measures, const std::vector<Start>& starts) {
    auto song = SongData::CreateEmpty();
    song->Reset(measures, 4, 0, 1, test::Discarded());
    for (const Start& s : starts) {
        // A cell is an eighth, 48 ticks: tick 400 falls in cell 8 at offset 16.
        SongCell& cell = song->cells[s.tick / 48];
        const int offset = s.tick % 48;
        // Offsets 16 and 24 both land in slot 1. Whether the cell holds triplets or two sixteenths
        // is told by slot 2.
        const int k = offset == 24 ? 1 : offset / 16;
        if (offset == 16 || offset == 32) {
            // Takes away the two-part mark, as otherwise NotesOf would read the note at offset 16
            // back as 24.
            if (cell.slot[2] == slot::TwoPart) cell.slot[2] = slot::Hold;
        }
        cell.slot[k] = s.value == 0 ? slot::Rest : s.value;
        SetFieldText(cell.lyric[k], s.lyric);
    }
    return song;
}

// The notes of the song, as SongOf takes them (rests left out).
std::vector<Start> NotesOf(const SongData& song) {
    std::vector<Start> notes;
    for (int index = 0; index < song.CellsInSong(); ++index) {
        const SongCell& cell = song.cells[index];
        // Slot 2 is either the third triplet or the mark of a cell in two parts, and that sets the
        // step to 16 or 24 ticks.
        const bool triplets = cell.slot[2] != slot::TwoPart;
        for (int k = 0; k < 3; ++k) {
            if (!IsNote(cell.slot[k])) continue;
            const int offset = triplets ? 16 * k : 24 * k;
            notes.push_back(
                {index * 48 + offset, cell.slot[k], std::string(FieldText(cell.lyric[k]))});
        }
    }
    return notes;
}

TEST(BarLinesTest, MovesTheBarLinesUnderTheMusic) {
    struct Case {
        const char* name;
        int measures;
        std::vector<Start> notes;
        int sixteenths;
        int moved;  // sixteenths the music moved later
        int measuresAfter;
        std::vector<Start> after;
    };
    // The music moves by the negated sixteenths, plus or minus a measure of 16 where needed.
    // Taking away a quarter upbeat gives 4 - 16 = -12, so tick 288 goes to 0; an upbeat of two
    // gives -2 + 16 = 14, so tick 0 goes to 336.
    const Case kCases[] = {
        {"an upbeat of a quarter grows to a half",
         2,
         {{288, 72, "a"}, {384, 74, "b"}},
         4,
         -4,
         2,
         {{192, 72, "a"}, {288, 74, "b"}}},
        {"an upbeat taken away: the empty first measure goes",
         2,
         {{288, 72, "a"}, {384, 74, "b"}},
         -4,
         -12,
         2,
         {{0, 72, "a"}, {96, 74, "b"}}},
        {"music on the bar line gets an upbeat of two sixteenths",
         1,
         {{0, 72, ""}, {192, 74, ""}},
         2,
         14,
         2,
         {{336, 72, ""}, {528, 74, ""}}},
        {"a bar line two sixteenths before the music",
         1,
         {{0, 72, ""}, {192, 74, ""}},
         -2,
         2,
         2,
         {{48, 72, ""}, {240, 74, ""}}},
        // The triplet on the beat, a sixteenth later, cannot stay triplets there.
        {"a triplet moved by a sixteenth keeps its notes in order",
         2,
         {{384, 72, ""}, {400, 74, ""}, {416, 76, ""}, {480, 77, ""}},
         -1,
         1,
         3,
         {{408, 72, ""}, {432, 74, ""}, {448, 76, ""}, {504, 77, ""}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto song = SongOf(c.measures, c.notes);
        EXPECT_EQ(MoveBarLines(*song, c.sixteenths), c.moved);
        EXPECT_EQ(song->measureCount, c.measuresAfter);
        EXPECT_EQ(NotesOf(*song), c.after);
        // The song must open with a note or a rest; a hold would have nothing before it to hold.
        EXPECT_EQ(song->cells[0].slot[0] == slot::Rest, !IsNote(song->cells[0].slot[0]));
    }
}

TEST(BarLinesTest, OrnamentsAndChordsGoWithTheMusic) {
    auto song = SongOf(2, {{288, 72, ""}, {384, 74, ""}});
    // Measure, eighth within the measure and slot: this is the note at tick 384. Moved 288 ticks
    // earlier it lies at 96, eighth 2 of measure 0.
    song->SetOrnament(1, 0, 0, true);
    // Chords are indexed by beat from the start of the song, so three beats earlier takes 3 to 0
    // and 4 to 1.
    SetFieldText(song->beatChords[3].chordA, "G7");
    SetFieldText(song->beatChords[4].chordA, "C ");
    EXPECT_EQ(MoveBarLines(*song, -4), -12);  // three beats earlier
    EXPECT_TRUE(song->HasOrnament(0, 2, 0));
    EXPECT_FALSE(song->HasOrnament(1, 0, 0));
    EXPECT_EQ(FieldText(song->beatChords[0].chordA), "G7");
    EXPECT_EQ(FieldText(song->beatChords[1].chordA), "C ");
}

TEST(BarLinesTest, ASongWithoutNotesStaysAsItIs) {
    auto song = SongOf(2, {});
    // With no notes to measure from, the call returns 0 and adds no measure, though a shift of 3
    // was asked for.
    EXPECT_EQ(MoveBarLines(*song, 3), 0);
    EXPECT_EQ(song->measureCount, 2);
}

}  // namespace
}  // namespace kotoriba
