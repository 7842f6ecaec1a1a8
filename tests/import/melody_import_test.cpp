/*
 * Checks the way from a MIDI track to the song's cells in its two steps. BuildNoteList turns a
 * built track into pairs of length and note number, and WriteCells lays such pairs out in a song
 * that Reset has sized beforehand. The WriteCells tests start from lists written by hand, so a
 * failure there does not come from the list builder.
 */
#include "import/melody_import.h"

#include <gtest/gtest.h>

#include "song/song_data.h"
#include "support/findings.h"
#include "support/import_fixtures.h"

namespace kotoriba {
namespace {

using testing::CellAt;
using testing::Slots;
using testing::TrackBuilder;

// Ticks per quarter note. The lists count 96 to the quarter too, so at this resolution their
// lengths are the track's own ticks.
constexpr int kRes = 96;

TEST(MelodyImportTest, BuildsTheNoteList) {
    test::Findings recorder;
    struct Case {
        const char* name;
        TrackBuilder track;
        // Ticks and note number, 0 being a rest. The lengths add up to the track's end: the
        // silence from 96 to 1000 is 904 = 384 + 384 + 136.
        NoteList list;
    };
    Case cases[] = {
        {"a quarter note at the start",
         TrackBuilder().Note(0, 0, 60, 96).End(384),
         {{96, 60}, {288, 0}}},
        {"a sixteenth late",
         TrackBuilder().Note(0, 24, 60, 96).End(384),
         {{24, 0}, {96, 60}, {264, 0}}},
        {"longer than a measure keeps 384 ticks",
         TrackBuilder().Note(0, 0, 60, 500).End(500),
         {{384, 60}, {116, 0}}},
        {"a long silence is cut in measures of rest",
         TrackBuilder().Note(0, 0, 60, 96).Note(0, 1000, 62, 96).End(1096),
         {{96, 60}, {384, 0}, {384, 0}, {136, 0}, {96, 62}}},
        {"notes that touch",
         TrackBuilder().Note(0, 0, 60, 96).Note(0, 96, 62, 96).End(192),
         {{96, 60}, {96, 62}}},
        {"a controller inside a note keeps the rest after it",
         TrackBuilder().Note(0, 0, 60, 96).Control(0, 48, 1, 64).Note(0, 192, 62, 96).End(384),
         {{96, 60}, {96, 0}, {96, 62}, {96, 0}}},
        {"no notes", TrackBuilder().End(384), {{384, 0}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildNoteList(c.track.Build(), kRes, recorder.reporter), c.list);
    }
}

TEST(MelodyImportTest, NoteListAtAnotherResolution) {
    test::Findings recorder;
    // At 480 ticks to the quarter every length shrinks by five: the note from 480 to 96, the
    // remaining 1440 to 288.
    const NoteList list =
        BuildNoteList(TrackBuilder().Note(0, 0, 60, 480).End(1920).Build(), 480, recorder.reporter);
    EXPECT_EQ(list, (NoteList{{96, 60}, {288, 0}}));
}

TEST(MelodyImportTest, WarnsOnceAboutNotesBelowTheLowestOctave) {
    test::Findings recorder;
    TrackBuilder b;
    for (int i = 0; i < 5; ++i) b.Note(0, i * 96, 5, 96);
    BuildNoteList(b.End(480).Build(), kRes, recorder.reporter);
    EXPECT_EQ(
        recorder.Lines(),
        std::vector<std::string>{"ZRACFF0101B8 変換の際に音符のオクターブに異常が発生しました。"});
}

TEST(MelodyImportTest, TheListHoldsAtMost16384Entries) {
    test::Findings recorder;
    TrackBuilder b;
    // Each note is followed by 48 ticks of silence, so 9000 notes would need 18000 entries. The
    // list stops at its limit and reports that once.
    for (int i = 0; i < 9000; ++i) b.Note(0, i * 96, 60, 48);
    const NoteList list = BuildNoteList(b.End(9000 * 96).Build(), kRes, recorder.reporter);
    EXPECT_EQ(list.size(), kMaxNoteListEntries);
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{
                                    "ZRACFF010134 音符のために使用できるメモリがなくなりました！"});
}

TEST(MelodyImportTest, WritesCellsAtQuantisedPositions) {
    test::Findings recorder;
    struct Case {
        const char* name;
        NoteList list;
        // A cell is 48 ticks with three slots. -1 is a rest, -2 holds what came before, and -3 in
        // the third slot marks a cell of two halves (ticks 0 and 24); without it the slots are
        // thirds (0, 16 and 32).
        std::vector<Slots> cells;  // the first cells of measure 0
    };
    // Ticks 64 and 80 lie 16 and 32 into cell 1, so they take its second and third slots. A lone
    // note at tick 16 goes to the first slot instead.
    const Case kCases[] = {
        {"tick 0", {{96, 60}, {288, 0}}, {{60, -2, -3}, {-2, -2, -3}, {-1, -2, -3}, {-2, -2, -3}}},
        {"tick 24: the second sixteenth", {{24, 0}, {96, 60}, {264, 0}}, {{-1, 60, -3}}},
        {"ticks 64 and 80: the triplet positions",
         {{64, 0}, {16, 62}, {16, 64}, {96, 60}},
         {{-1, -2, -3}, {-2, 62, 64}}},
        {"tick 32 after 0: the third triplet", {{32, 62}, {96, 60}, {256, 0}}, {{62, -2, 60}}},
        {"tick 16: over the rest in the first slot", {{16, 0}, {96, 60}, {272, 0}}, {{60, -2, -3}}},
        {"tick 40: the third triplet", {{40, 0}, {96, 60}, {248, 0}}, {{-1, -2, 60}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto song = SongData::CreateEmpty();
        song->Reset(1, 4, 0, 1, recorder.reporter);
        EXPECT_TRUE(WriteCells(c.list, *song, recorder.reporter));
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(CellAt(*song, 0, static_cast<int>(i)), c.cells[i]) << "cell " << i;
        }
    }
}

TEST(MelodyImportTest, ANoteCrossingBarLinesHoldsIntoEveryMeasureItReaches) {
    test::Findings recorder;
    auto song = SongData::CreateEmpty();
    song->Reset(4, 3, 0, 1, recorder.reporter);
    // A note from measure 2, beat 2 into measure 3; then one from the last cell of
    // measure 0 over all of measure 1 into measure 2.
    WriteCells({{288, 0}, {288, 0}, {192, 0}, {192, 67}, {96, 0}}, *song, recorder.reporter);
    // A 3/4 measure has 288 ticks, so 768 ticks of rest end at 768 - 576 = 192, cell 4 of measure
    // 2. The note ends at 960, cell 2 of measure 3.
    EXPECT_EQ(CellAt(*song, 2, 4), (Slots{67, -2, -3}));
    EXPECT_EQ(CellAt(*song, 3, 0), (Slots{-2, -2, -3}));
    EXPECT_EQ(CellAt(*song, 3, 2), (Slots{-1, -2, -3}));

    song->Reset(4, 3, 0, 1, recorder.reporter);
    WriteCells({{240, 0}, {384, 64}, {240, 0}}, *song, recorder.reporter);
    // Tick 240 is cell 5, and the note ends at 624, 48 ticks into measure 2.
    EXPECT_EQ(CellAt(*song, 0, 5), (Slots{64, -2, -3}));
    EXPECT_EQ(CellAt(*song, 1, 0), (Slots{-2, -2, -3}));
    EXPECT_EQ(CellAt(*song, 2, 0), (Slots{-2, -2, -3}));
    EXPECT_EQ(CellAt(*song, 2, 1), (Slots{-1, -2, -3}));

    // Rests of a whole 4/4 measure in 3/4 and a rest from the middle of a measure:
    // every measure they reach starts with its rest.
    song->Reset(4, 3, 0, 1, recorder.reporter);
    WriteCells({{384, 0}, {384, 0}, {96, 60}, {384, 0}}, *song, recorder.reporter);
    EXPECT_EQ(CellAt(*song, 1, 0), (Slots{-1, -2, -3}));
    EXPECT_EQ(CellAt(*song, 2, 0), (Slots{-1, -2, -3}));
    EXPECT_EQ(CellAt(*song, 2, 4), (Slots{60, -2, -3}));
    EXPECT_EQ(CellAt(*song, 3, 0), (Slots{-1, -2, -3}));
}

TEST(MelodyImportTest, ARestAfterTheLastNoteNeedsNoCellBeyondTheSong) {
    test::Findings recorder;
    auto song = SongData::CreateEmpty();
    song->Reset(1, 4, 0, 1, recorder.reporter);
    // The gap after a detached last note goes to the next cell, which the song has not.
    EXPECT_TRUE(WriteCells({{336, 0}, {40, 60}, {8, 0}}, *song, recorder.reporter));
    // Tick 336 is 7 x 48, the last cell. The rest would start at 376, which rounds to 384, where
    // the song is over.
    EXPECT_EQ(CellAt(*song, 0, 7), (Slots{60, -2, -3}));
    EXPECT_TRUE(recorder.Lines().empty());
}

TEST(MelodyImportTest, StopsWritingAtThe2049thCell) {
    test::Findings recorder;
    auto song = SongData::CreateEmpty();
    song->Reset(256, 4, 0, 1, recorder.reporter);
    NoteList list;
    // Each entry fills one cell, and 256 measures of 8 cells make 2048. The pitches alternate, so
    // the last cell, number 2047, must hold 61.
    for (int i = 0; i < kMaxCells + 10; ++i) list.push_back({48, 60 + i % 2});
    EXPECT_FALSE(WriteCells(list, *song, recorder.reporter));
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{Describe(message::kMeasureLimit)});
    EXPECT_EQ(CellAt(*song, 255, 7), (Slots{61, -2, -3}));
    EXPECT_EQ(CellAt(*song, 0, 0), (Slots{60, -2, -3}));
}

// The notice after an import says what was written otherwise than the file
// plays it, each count in its own sentence, and nothing when all was kept.
TEST(MelodyImportTest, TheNoticeTellsTheCounts) {
    struct Case {
        MelodySimplification simplified;
        std::string notice;
    };
    // The counts are graces, ornaments, retimed notes and notes after the last measure. A zero
    // drops its sentence.
    const Case kCases[] = {
        {{}, ""},
        {{3, 0, 0, 0}, "前打音 3 個は省きました。"},
        {{0, 2, 0, 0},
         "トリル・ロール・ターンなど 2 か所は、もとの音符ひとつに「tr」を付けて書きました。"},
        {{1, 0, 4, 5},
         "前打音 1 個は省きました。マスに入らないリズムの音符 4 個は、近いリズムに直しました。"
         "最後の小節より後の音符 5 個は入りませんでした。"},
    };
    for (const Case& c : kCases) EXPECT_EQ(SimplificationNotice(c.simplified), c.notice);
}

}  // namespace
}  // namespace kotoriba
