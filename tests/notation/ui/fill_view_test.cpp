/*
 * Checks how the cells of a song become the items and pictures on a page of the score view. The
 * fixture holds an empty song and a view of offscreen cells. A test resets the song to a number of
 * measures, sets a few cells, calls Fill and reads back items, held notes, measure numbers or
 * pixels. Song has to come before Set, since it resets the song. Positions and lengths count
 * sixteenths from the start of a measure, and one song cell covers two of them.
 */
#include "notation/ui/fill_view.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <limits>
#include <memory>
#include <vector>

#include "controls/gui_test_app.h"
#include "notation/ui/score_view.h"
#include "song/song_data.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

constexpr std::int32_t kHold = slot::Hold;
// Goes in a cell's third slot to say that the cell has two parts; a note there instead makes it a
// triplet.
constexpr std::int32_t kTwo = slot::TwoPart;

class FillViewTest : public ::testing::Test {
  protected:
    FillViewTest() : song_(SongData::CreateEmpty()) {
        view_.AddNotationTable(NotationTableOf(Notation::TozanShakuhachi));
        // Tables are numbered in the order they were added, so 0 is the Tozan table, the only one
        // here.
        view_.LoadNotation(0);
        for (int i = 0; i < kScoreCellCount; ++i) {
            controls_.push_back(std::make_unique<OffscreenControl>(&parent_));
            view_.AddCell(*controls_.back(), CellRectFor(LayoutDirection::Vertical, i));
        }
    }

    // measures of 4/4, every cell held except the rest at each measure start.
    void Song(int measures) { song_->Reset(measures, 4, 0, 0, test::Discarded()); }
    // With the defaults a cell starts one note and holds it through its second sixteenth: Set(0,
    // 6, 62) starts 62 at position 12. A failed ASSERT_TRUE returns from Set only; the test itself
    // runs on, marked as failed.
    void Set(int measure, int cell, std::int32_t a, std::int32_t b = kHold, std::int32_t c = kTwo) {
        SongCell value{};
        value.slot[0] = a;
        value.slot[1] = b;
        value.slot[2] = c;
        ASSERT_TRUE(song_->SetCell(measure, cell, value));
    }

    // The part of a CellItem that most tests compare, leaving out lyric and ornament; the stream
    // operator makes a failed comparison readable.
    struct Item {
        int position, note, length;
        friend bool operator==(const Item&, const Item&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Item& i) {
            return out << "{" << i.position << ", " << i.note << ", " << i.length << "}";
        }
    };
    std::vector<Item> ItemsOf(int cell) const {
        std::vector<Item> items;
        for (const CellItem& i : view_.Items(cell)) items.push_back({i.position, i.note, i.length});
        return items;
    }

    void Fill(const PageSettings& page = {}) {
        // Several tests fill the same view again with other settings, so each fill starts from a
        // cleared view.
        ClearView(view_);
        FillView(view_, *song_, page);
    }

    // Members are destroyed in reverse order: the view goes before the controls it was given, and
    // the controls before the parent widget, which would otherwise delete its children itself.
    QWidget parent_;
    std::vector<std::unique_ptr<OffscreenControl>> controls_;
    ScoreView view_;
    std::unique_ptr<SongData> song_;
};

TEST_F(FillViewTest, HeldNoteAcrossABarLineIsDrawnOnceWithItsLength) {
    Song(2);
    Set(0, 0, 60);
    Set(0, 6, 62);      // the last beat of measure 0 ...
    Set(1, 0, kHold);   // ... held through the first beat of measure 1
    Set(1, 2, 64, 65);  // two sixteenths
    Set(1, 4, slot::Rest);
    Fill();
    // Note 62 starts at 12 and has 4 sixteenths left in this measure; the 4 held in the next make
    // 8, all counted where the note starts.
    EXPECT_EQ(ItemsOf(0), (std::vector<Item>{{0, 60, 12}, {12, 62, 8}}));
    // 65 starts on the second sixteenth of cell 2, at position 5, and sounds up to the rest in
    // cell 4, at position 8, hence 3.
    EXPECT_EQ(ItemsOf(1), (std::vector<Item>{{4, 64, 1}, {5, 65, 3}, {8, -1, 8}}));
    EXPECT_TRUE(ItemsOf(2).empty());
    // The next measure knows what still sounds into it (numbered notation
    // goes on there with a dash).
    EXPECT_EQ(view_.HeldInto(1).note, 62);
    EXPECT_EQ(view_.HeldInto(1).length, 4);
    // A length of 0 means that nothing sounds into the measure.
    EXPECT_EQ(view_.HeldInto(0).length, 0);
}

TEST_F(FillViewTest, NoteFromThePreviousPageIsNotDrawnButGoesOn) {
    Song(66);
    Set(63, 6, 62);
    Set(64, 0, kHold);
    Set(64, 2, 67);
    Set(65, 0, 69);
    Fill({.firstMeasure = 0});
    // Measure 63 is the last of the 64 on this page, yet the length still counts the 4 sixteenths
    // that sound on the next page.
    EXPECT_EQ(ItemsOf(63), (std::vector<Item>{{0, -1, 12}, {12, 62, 8}}));
    Fill({.firstMeasure = 64, .keyShift = 2});
    // Cell 0 now shows measure 64. Its first beat belongs to the held 62 and gets no item; 67 + 2
    // = 69 starts at position 4 and lasts 12, until measure 65 brings a new note.
    EXPECT_EQ(ItemsOf(0), (std::vector<Item>{{4, 69, 12}}));
    EXPECT_EQ(view_.HeldInto(0).note, 64);  // moved by the key as the notes are
    EXPECT_EQ(view_.HeldInto(0).length, 4);
    Fill({.firstMeasure = 64});
    EXPECT_EQ(ItemsOf(0), (std::vector<Item>{{4, 67, 12}}));
    EXPECT_EQ(ItemsOf(1), (std::vector<Item>{{0, 69, 16}}));
    EXPECT_TRUE(ItemsOf(2).empty());  // past the end of the song
}

TEST_F(FillViewTest, TripletCellShowsItsFirstTwoValues) {
    Song(1);
    Set(0, 0, 60, 62, 64);
    Set(0, 1, 65);
    Fill();
    // The third value, 64, gets no item, and 65 follows at position 2 with the remaining 14
    // sixteenths.
    EXPECT_EQ(ItemsOf(0), (std::vector<Item>{{0, 60, 1}, {1, 62, 1}, {2, 65, 14}}));
}

TEST_F(FillViewTest, KeyShiftAndLyrics) {
    Song(1);
    Set(0, 0, 60);
    ASSERT_NO_FATAL_FAILURE(song_->SetLyric(0, 0, "\x82\xA0", 0, test::Discarded()));  // あ
    Set(0, 4, slot::Rest);
    Fill({.keyShift = -2, .lyricsShown = true});
    std::vector<CellItem> items = view_.Items(0);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].note, 58);
    EXPECT_STREQ(items[0].lyric.data(), "\x82\xA0");
    EXPECT_EQ(items[1].note, slot::Rest);  // rests are not shifted
    Fill({.keyShift = 0, .lyricsShown = false});
    items = view_.Items(0);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].note, 60);
    EXPECT_STREQ(items[0].lyric.data(), "");
}

TEST_F(FillViewTest, AnOrnamentMarkGoesWithItsNote) {
    Song(1);
    Set(0, 0, 60);
    Set(0, 2, 62, 64);
    song_->SetOrnament(0, 2, 1, true);  // the second sixteenth of the second beat
    Fill();
    std::vector<bool> marks;
    for (const CellItem& item : view_.Items(0)) marks.push_back(item.ornament);
    EXPECT_EQ(marks, (std::vector<bool>{false, false, true}));
}

TEST_F(FillViewTest, FillPaintsAndShowsTheCells) {
    Song(1);
    Set(0, 0, 62);
    Fill();
    const QImage& shown = controls_[0]->ShownPicture();
    ASSERT_FALSE(shown.isNull());
    bool ink = false;
    // Column 30 is the middle of the 60-pixel cell, where the first sign stands; the mask leaves
    // alpha out of the comparison.
    for (int y = 0; y < 40; ++y)
        ink |= (shown.pixel(30, y) & 0xFFFFFF) != (kCellNormalColour & 0xFFFFFF);
    EXPECT_TRUE(ink);
    ClearView(view_);
    EXPECT_TRUE(view_.Items(0).empty());
}

TEST_F(FillViewTest, FirstCellOfEachColumnShowsItsMeasureNumber) {
    Song(70);
    Fill({64, 0, true});
    // Page 2 holds measures 65 to 70: columns start at 65 and 69.
    EXPECT_EQ(view_.MeasureNumberShown(0), 65);
    EXPECT_EQ(view_.MeasureNumberShown(1), 0);
    EXPECT_EQ(view_.MeasureNumberShown(4), 69);
    EXPECT_EQ(view_.MeasureNumberShown(8), 0);  // past the song's end
    // Drawn at the cell's bottom left, where no sign goes.
    const QImage& cell = view_.CellSurface(0);
    bool ink = false;
    for (int y = cell.height() - 9; y < cell.height(); ++y) {
        for (int x = 0; x < 22; ++x) ink |= cell.pixel(x, y) != kCellNormalColour;
    }
    EXPECT_TRUE(ink);
    // Rows: the first cell of each row of eight.
    view_.SetLayoutDirection(LayoutDirection::Horizontal);
    for (int i = 0; i < view_.CellCount(); ++i)
        view_.MoveCell(i, CellRectFor(LayoutDirection::Horizontal, i));
    // The numbers follow the new layout without another Fill: cell 4 began a column but lies
    // inside a row.
    EXPECT_EQ(view_.MeasureNumberShown(0), 65);
    EXPECT_EQ(view_.MeasureNumberShown(4), 0);
    ClearView(view_);
    EXPECT_EQ(view_.MeasureNumberShown(0), 0);
}

// A damaged song file holds any 32-bit value in a slot: the shift neither
// overflows nor walks down by octaves.
TEST_F(FillViewTest, DamagedSlotValuesDrawAsNotesAtEveryKey) {
    Song(1);
    song_->cells[0].slot[0] = std::numeric_limits<std::int32_t>::max();
    // Cell 4 starts at position 8. No expectation reads its item; filling and painting it at every
    // key is the test.
    song_->cells[4].slot[0] = std::numeric_limits<std::int32_t>::min();
    for (int key = -12; key <= 12; ++key) {
        Fill({.keyShift = key});
        const std::vector<CellItem> items = view_.Items(0);
        ASSERT_FALSE(items.empty()) << key;
        EXPECT_EQ(items[0].note, ShiftedNote(std::numeric_limits<std::int32_t>::max(), key));
        // A notation table is indexed by note, so even a damaged value has to come out between 0
        // and 127.
        EXPECT_GE(items[0].note, 0);
        EXPECT_LE(items[0].note, 127);
    }
}

}  // namespace
}  // namespace kotoriba
