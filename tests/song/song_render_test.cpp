/*
 * Checks the walk from song cells to rendered notes, and the tempo conversion, without writing a
 * file. MeasureOf builds a one-measure song from a few cells, and RenderSongNotes turns it into
 * events whose first field is the distance from the start of the event before. Rests are events
 * too, with note and velocity 0, so the delta after a rest counts from the rest. The walk also
 * changes the song it is given, since invalid slots are repaired in place.
 */
#include "song/song_render.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/findings.h"

namespace kotoriba {
namespace {

using slot::Hold;
using slot::Rest;
using slot::TwoPart;

struct Slots {
    std::int32_t a, b, c;
};

// One measure of beats beats: the given cells, then held cells to its end.
std::unique_ptr<SongData> MeasureOf(int beats, const std::vector<Slots>& cells) {
    auto song = SongData::CreateEmpty();
    song->Reset(1, beats, 0, 0, test::Discarded());
    // A beat is two cells. Cells past the list become holds, which lengthen the last event given;
    // list entries past the measure are not used.
    for (int i = 0; i < 2 * beats; ++i) {
        const Slots s = i < static_cast<int>(cells.size()) ? cells[i] : Slots{Hold, Hold, TwoPart};
        song->cells[i].slot[0] = s.a;
        song->cells[i].slot[1] = s.b;
        song->cells[i].slot[2] = s.c;
    }
    return song;
}

TEST(SongRender, NotesDeltasAndDurations) {
    struct Case {
        const char* name;
        int beats;
        std::vector<Slots> cells;
        std::vector<RenderedNote> notes;
    };
    // A cell lasts 480 ticks, cut into halves of 240 when its third slot is TwoPart and into
    // thirds of 160 when that slot holds a note. The duration is the full length less 120: a whole
    // note is 8 * 480 = 3840 ticks and gives 3720, a third gives 40. Holds are added before the
    // 120 comes off, so a note held over three halves lasts 720 - 120 = 600.
    const Case kCases[] = {
        {"a whole note", 4, {{60, Hold, TwoPart}}, {{0, 60, 64, 3720}}},
        {"eighths",
         1,
         {{60, Hold, TwoPart}, {62, Hold, TwoPart}},
         {{0, 60, 64, 360}, {480, 62, 64, 360}}},
        {"a triplet cell",
         1,
         {{60, 62, 64}, {Rest, Hold, TwoPart}},
         {{0, 60, 64, 40}, {160, 62, 64, 40}, {160, 64, 64, 40}, {160, 0, 0, 360}}},
        {"a rest, then a note in the second cell",
         1,
         {{Rest, Hold, TwoPart}, {60, Hold, TwoPart}},
         {{0, 0, 0, 360}, {480, 60, 64, 360}}},
        {"holds at the start lengthen the first note",
         1,
         {{Hold, Hold, TwoPart}, {60, Hold, TwoPart}},
         {{0, 60, 64, 840}}},
        {"a rest after a rest is a second silent event",
         1,
         {{Rest, Rest, TwoPart}, {67, Hold, TwoPart}},
         {{0, 0, 0, 120}, {240, 0, 0, 120}, {240, 67, 64, 360}}},
        {"a repeated note is a second attack",
         1,
         {{60, 60, TwoPart}, {Hold, Hold, TwoPart}},
         {{0, 60, 64, 120}, {240, 60, 64, 600}}},
        {"sixteenths",
         1,
         {{72, 74, TwoPart}, {76, 77, TwoPart}},
         {{0, 72, 64, 120}, {240, 74, 64, 120}, {240, 76, 64, 120}, {240, 77, 64, 120}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto song = MeasureOf(c.beats, c.cells);
        EXPECT_EQ(RenderSongNotes(*song), c.notes);
    }
}

TEST(SongRender, InvalidSlotValuesAreRepairedInTheSong) {
    // The repair depends on the slot: -7 and -4 become rests, but -9 in the third slot becomes
    // TwoPart, so the cell still splits into halves of 240.
    auto song = MeasureOf(1, {{-7, -4, -9}, {60, -100, TwoPart}});
    EXPECT_EQ(RenderSongNotes(*song),
              (std::vector<RenderedNote>{
                  {0, 0, 0, 120}, {240, 0, 0, 120}, {240, 60, 64, 120}, {240, 0, 0, 120}}));
    EXPECT_EQ(song->cells[0].slot[0], Rest);
    EXPECT_EQ(song->cells[0].slot[1], Rest);
    EXPECT_EQ(song->cells[0].slot[2], TwoPart);
    EXPECT_EQ(song->cells[1].slot[1], Rest);
}

TEST(SongRender, TheWalkCoversTheSongAndStaysInsideTheArrays) {
    auto empty = SongData::CreateEmpty();
    EXPECT_TRUE(RenderSongNotes(*empty).empty());

    auto full = SongData::CreateEmpty();
    full->Reset(256, 4, 0, 0, test::Discarded());
    for (SongCell& cell : full->cells) {
        cell.slot[0] = 60;
        cell.slot[1] = 62;
        cell.slot[2] = 64;
    }
    full->measureCount = 100000;  // a damaged count: the walk still ends with the arrays
    const auto notes = RenderSongNotes(*full);
    // With a note in each slot there is one event per slot, so the total shows where the walk
    // stopped.
    EXPECT_EQ(notes.size(), static_cast<std::size_t>(kMaxCells * kSlotsPerCell));
    EXPECT_EQ(notes.back(), (RenderedNote{160, 64, 64, 40}));
}

TEST(SongRender, TempoInMicrosecondsPerQuarter) {
    test::Findings recorder;
    EXPECT_EQ(TempoMicroseconds(120, recorder.reporter), 500000);
    EXPECT_EQ(TempoMicroseconds(70, recorder.reporter), 857000);
    EXPECT_EQ(TempoMicroseconds(33, recorder.reporter), 1818000);
    EXPECT_EQ(TempoMicroseconds(340, recorder.reporter), 176000);
    EXPECT_TRUE(recorder.Lines().empty());
    // Nothing has been reported up to here, so the line checked below comes from the tempo of 0
    // alone.
    EXPECT_EQ(TempoMicroseconds(0, recorder.reporter), std::nullopt);
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{"GENE01000013 テンポ変換でエラーが発生しました。"}));
}

}  // namespace
}  // namespace kotoriba
