/*
 * Runs the score editing functions on small songs and compares the resulting cells, chords and
 * information with what is expected. A position is a cell index counted through the whole song
 * plus a slot within that cell. An edit returns true only if it changed something; a refused one
 * has to leave the song as it was. The last test takes the sample songs and checks that putting
 * them into canonical shape changes nothing, which is the shape the edits work from and give back.
 */
#include "song/song_edit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "import/import_pipeline.h"
#include "song/song_file.h"
#include "support/findings.h"
#include "support/song_cells.h"

namespace kotoriba {
namespace {

using test::Cells;
using test::CellsOf;
using test::H;
using test::R;
using test::T;

// Lets the tests here write SongOf with short cell lists; cells that are not given are rests, as
// the cursor test shows for a second measure.
std::unique_ptr<SongData> SongOf(int measures, int beats, const Cells& cells) {
    return test::SongOfCells(measures, beats, cells);
}

// A quarter 60, an eighth 62, sixteenths 64 and 66, a quarter rest, a quarter 67.
const Cells kMeasure = {{60, H, T}, {H, H, T}, {62, H, T}, {64, 66, T},
                        {R, H, T},  {H, H, T}, {67, H, T}, {H, H, T}};

// Works on its own copy of the cells, so the shared kMeasure is never altered. It replaces whole
// cells, and an index must lie within the list.
Cells With(Cells cells, std::initializer_list<std::pair<int, std::array<int, 3>>> changes) {
    for (const auto& [index, cell] : changes) cells[static_cast<std::size_t>(index)] = cell;
    return cells;
}

// Each case builds a fresh song, so no case depends on the one before it.
TEST(SongEdit, EditsChangeTheNotesAndKeepTheScoresShape) {
    struct Case {
        const char* name;
        Cells before;
        std::function<bool(SongData&)> edit;
        std::optional<Cells> after;  // none: refused, nothing changed
    };
    using P = SlotPosition;
    // The last triplet note, 64, sounds on through cell 1; the silence starts at cell 2 and fills
    // the measure.
    const Cells triplet = {{60, 62, 64}, {H, H, T}, {R, H, T}, {H, H, T},
                           {H, H, T},    {H, H, T}, {H, H, T}, {H, H, T}};
    const Case kCases[] = {
        {"a pitch", kMeasure,
         [](SongData& s) {
             return SetPitch(s, P{0, 0}, 61);
         },
         With(kMeasure, {{0, {61, H, T}}})},
        {"a pitch on a rest makes a note", kMeasure,
         [](SongData& s) {
             return SetPitch(s, P{4, 0}, 65);
         },
         With(kMeasure, {{4, {65, H, T}}})},
        {"no pitch on a hold", kMeasure,
         [](SongData& s) {
             // Cell 1 only continues the quarter 60; a pitch can be set where a note or rest
             // starts.
             return SetPitch(s, P{1, 0}, 65);
         },
         std::nullopt},
        {"the same pitch changes nothing", kMeasure,
         [](SongData& s) {
             return SetPitch(s, P{0, 0}, 60);
         },
         std::nullopt},
        {"an octave up", kMeasure,
         [](SongData& s) {
             return ShiftPitch(s, P{6, 0}, 12);
         },
         With(kMeasure, {{6, {79, H, T}}})},
        {"never beyond the notes", kMeasure,
         [](SongData& s) {
             // 67 + 61 = 128 is one past the highest note. The edit is refused, not folded down by
             // an octave as SongData::Transpose does.
             return ShiftPitch(s, P{6, 0}, 61);
         },
         std::nullopt},
        {"a rest", kMeasure,
         [](SongData& s) {
             return MakeRest(s, P{2, 0});
         },
         With(kMeasure, {{2, {R, H, T}}})},
        {"a rest after a rest is one rest", kMeasure,
         [](SongData& s) {
             // The silence already began at cell 4, so the former note 67 becomes a hold of that
             // rest and not a second one.
             return MakeRest(s, P{6, 0});
         },
         With(kMeasure, {{6, {H, H, T}}})},
        {"a quarter in two", kMeasure,
         [](SongData& s) {
             // The quarter covers two cells, so its half falls on a cell edge and the second note
             // starts in cell 1. For the eighth in the next case it falls inside the cell, on slot
             // 1.
             return SplitInTwo(s, P{0, 0});
         },
         With(kMeasure, {{1, {60, H, T}}})},
        {"an eighth in two", kMeasure,
         [](SongData& s) {
             return SplitInTwo(s, P{2, 0});
         },
         With(kMeasure, {{2, {62, 62, T}}})},
        {"no sixteenth in two", kMeasure,
         [](SongData& s) {
             return SplitInTwo(s, P{3, 0});
         },
         std::nullopt},
        {"an eighth in three", kMeasure,
         [](SongData& s) {
             return SplitInThree(s, P{2, 0});
         },
         With(kMeasure, {{2, {62, 62, 62}}})},
        {"the first eighth of a quarter in three", kMeasure,
         [](SongData& s) {
             // Only cell 0 is divided. Cell 1 keeps its hold, so the third 60 now sounds on
             // through it.
             return SplitInThree(s, P{0, 0});
         },
         With(kMeasure, {{0, {60, 60, 60}}})},
        {"no second sixteenth in three", kMeasure,
         [](SongData& s) {
             // A triplet fills a whole cell, so a note that starts on the second slot has no room
             // for one.
             return SplitInThree(s, P{3, 1});
         },
         std::nullopt},
        {"joined with the next note", kMeasure,
         [](SongData& s) {
             // 62 takes over the time of 64, the first slot of cell 3, and lasts three sixteenths;
             // 66 is left where it was.
             return JoinWithNext(s, P{2, 0});
         },
         With(kMeasure, {{3, {H, 66, T}}})},
        {"joined with the rest after it", kMeasure,
         [](SongData& s) {
             // The whole quarter rest is taken in, not just one cell: 66 grows from one sixteenth
             // to five.
             return JoinWithNext(s, P{3, 1});
         },
         With(kMeasure, {{4, {H, H, T}}})},
        {"the last note joins nothing", kMeasure,
         [](SongData& s) {
             return JoinWithNext(s, P{6, 0});
         },
         std::nullopt},
        {"an eighth held into the next cell", kMeasure,
         [](SongData& s) {
             // 62 already fills its cell, so it takes the whole next one, and both 64 and 66
             // disappear.
             return HoldIntoNextCell(s, P{2, 0});
         },
         With(kMeasure, {{3, {H, H, T}}})},
        {"a sixteenth held to its cell's end", kMeasure,
         [](SongData& s) {
             // A note that ends inside its cell first grows to the end of that cell. 64 takes the
             // place of 66 and goes no further.
             return HoldIntoNextCell(s, P{3, 0});
         },
         With(kMeasure, {{3, {64, H, T}}})},
        {"what sounds on past the held cell starts after it", kMeasure,
         [](SongData& s) {
             // 66 ends with its cell, so it takes cell 4. The rest there had two cells; the one
             // that is left needs a start of its own, or cell 5 would hold 66 on.
             return HoldIntoNextCell(s, P{3, 1});
         },
         With(kMeasure, {{4, {H, H, T}}, {5, {R, H, T}}})},
        {"nothing to hold into after the song", kMeasure,
         [](SongData& s) {
             return HoldIntoNextCell(s, P{6, 0});
         },
         std::nullopt},
        {"a quarter a cell shorter", kMeasure,
         [](SongData& s) {
             // The last cell of the note becomes silence. Nothing else moves, so the notes after
             // it keep their times.
             return ShortenByACell(s, P{0, 0});
         },
         With(kMeasure, {{1, {R, H, T}}})},
        {"an eighth loses its second sixteenth", kMeasure,
         [](SongData& s) {
             // With only one cell left, what is taken away is its second slot.
             return ShortenByACell(s, P{2, 0});
         },
         With(kMeasure, {{2, {62, R, T}}})},
        {"a sixteenth is as short as it gets", kMeasure,
         [](SongData& s) {
             return ShortenByACell(s, P{3, 0});
         },
         std::nullopt},
        {"a rest is not shortened", kMeasure,
         [](SongData& s) {
             return ShortenByACell(s, P{4, 0});
         },
         std::nullopt},
        {"triplets joined", triplet,
         [](SongData& s) {
             // 62 takes over the third slot, and with it the hold through cell 1 that belonged to
             // 64.
             return JoinWithNext(s, P{0, 1});
         },
         With(triplet, {{0, {60, 62, H}}})},
        {"a triplet joined whole is an eighth", triplet,
         [](SongData& s) {
             // The first join gives 60, a hold and 64; the second leaves one note over all three
             // slots, which is stored as a two-part cell. The && makes the case fail if either
             // join is refused.
             return JoinWithNext(s, P{0, 0}) && JoinWithNext(s, P{0, 0});
         },
         With(triplet, {{0, {60, H, T}}})},
        {"no triplet sixteenth in two", triplet, [](SongData& s) { return SplitInTwo(s, P{0, 0}); },
         std::nullopt},
        {"a triplet's last note a cell longer", triplet,
         [](SongData& s) { return HoldIntoNextCell(s, P{0, 2}); },
         With(triplet, {{2, {H, H, T}}, {3, {R, H, T}}})},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto song = SongOf(1, 4, c.before);
        const bool done = c.edit(*song);
        EXPECT_EQ(done, c.after.has_value());
        // A case without expected cells is compared with its starting cells, so an edit that
        // returns false after a partial change fails here.
        EXPECT_EQ(CellsOf(*song, 8), c.after.value_or(c.before));
    }
}

TEST(SongEdit, SyllablesGoUnderTheNotesTheScoreShows) {
    // Cell 4 is made a triplet so that there is a real note in a third slot to refuse a syllable
    // for.
    auto song = SongOf(1, 4, With(kMeasure, {{4, {60, 61, 62}}}));
    EXPECT_TRUE(SetSyllable(*song, {0, 0}, "\x82\xb3"));  // さ
    EXPECT_EQ(song->LyricAt(0, 0, 0), "\x82\xb3");
    // Seven bytes, the most a syllable may have. Eight are refused below, whereas
    // SongData::SetLyric would cut them.
    EXPECT_TRUE(SetSyllable(*song, {3, 1}, "morning"));
    EXPECT_EQ(song->LyricAt(0, 3, 1), "morning");
    EXPECT_TRUE(SetSyllable(*song, {0, 0}, ""));
    EXPECT_EQ(song->LyricAt(0, 0, 0), "");
    EXPECT_FALSE(SetSyllable(*song, {3, 1}, "morning"));     // the same
    EXPECT_FALSE(SetSyllable(*song, {4, 2}, "x"));           // a triplet's third: never shown
    EXPECT_FALSE(SetSyllable(*song, {1, 0}, "x"));           // a hold
    EXPECT_FALSE(SetSyllable(*song, {0, 0}, "mornings"));    // 8 bytes
    // Seven bytes would fit, but the last one is the first half of a double-byte character, so the
    // text is refused.
    EXPECT_FALSE(SetSyllable(*song, {0, 0}, "abcdef\x82"));  // half a character
    // The syllable is set first so that the rest has something to remove.
    SetSyllable(*song, {2, 0}, "la");
    MakeRest(*song, {2, 0});
    EXPECT_EQ(song->LyricAt(0, 2, 0), "");  // a rest has no syllable
}

TEST(SongEdit, AChordHoldsUntilTheNextOne) {
    auto song = SongOf(2, 4, {});
    for (int beat = 0; beat < 8; ++beat)
        SetFieldText(song->beatChords[beat].chordA, beat < 5 ? "C " : "G ");
    auto chords = [&] {
        std::vector<std::string> texts;
        for (int beat = 0; beat < 8; ++beat)
            texts.emplace_back(FieldText(song->beatChords[beat].chordA));
        return texts;
    };
    // The old chord C ran on to beat 4, and the new one replaces it just that far; the change to G
    // at beat 5 stays where it was.
    EXPECT_TRUE(SetBeatChord(*song, 2, "Am7"));
    EXPECT_EQ(chords(),
              (std::vector<std::string>{"C ", "C ", "Am7", "Am7", "Am7", "G ", "G ", "G "}));
    // The text is stored in the written form of the symbol, so a plain major chord gains its
    // trailing space.
    EXPECT_TRUE(SetBeatChord(*song, 6, "Bb"));
    EXPECT_EQ(chords()[6], "Bb ");
    // An empty text stands for no chord and is stored as Skip, while a text that can't be read as
    // a chord is refused.
    EXPECT_TRUE(SetBeatChord(*song, 0, ""));
    EXPECT_EQ(chords()[0], "Skip");
    EXPECT_FALSE(SetBeatChord(*song, 3, "H7"));
    EXPECT_FALSE(SetBeatChord(*song, 8, "C"));  // beyond the song
    EXPECT_FALSE(SetBeatChord(*song, 2, "Am7"));
}

TEST(SongEdit, MeasuresInsertedAndDeletedKeepWhatSoundsOverTheirEdges) {
    // A whole note 60 tied into a half note of measure 2, then 62.
    Cells cells = {{60, H, T}, {H, H, T}, {H, H, T}, {H, H, T}, {H, H, T}, {H, H, T},
                   {H, H, T},  {H, H, T}, {H, H, T}, {H, H, T}, {H, H, T}, {H, H, T},
                   {62, H, T}, {H, H, T}, {H, H, T}, {H, H, T}};
    auto song = SongOf(2, 4, cells);
    SetFieldText(song->beatChords[3].chordA, "F ");
    // The new measure takes cells 8 to 15 and moves the old second measure to cell 16. There the
    // hold has lost the note it continued, so the note 60 is written out again.
    ASSERT_TRUE(InsertMeasures(*song, 1, 1));
    EXPECT_EQ(song->measureCount, 3);
    EXPECT_EQ(CellsOf(*song, 24)[8], (std::array<int, 3>{R, H, T}));    // the new measure rests
    EXPECT_EQ(CellsOf(*song, 24)[16], (std::array<int, 3>{60, H, T}));  // the tied note again
    EXPECT_EQ(FieldText(song->beatChords[4].chordA), "F ");             // the chord before goes on
    EXPECT_EQ(FieldText(song->beatChords[8].chordA), "C ");
    EXPECT_EQ(FieldText(song->beatChords[12].chordA), "----");

    // The note that started in the first measure is deleted with it, but its tied part in the
    // remaining measure has a start of its own and survives.
    ASSERT_TRUE(DeleteMeasures(*song, 0, 2));
    EXPECT_EQ(song->measureCount, 1);
    EXPECT_EQ(CellsOf(*song, 8), (Cells{{60, H, T},
                                        {H, H, T},
                                        {H, H, T},
                                        {H, H, T},
                                        {62, H, T},
                                        {H, H, T},
                                        {H, H, T},
                                        {H, H, T}}));
    EXPECT_EQ(FieldText(song->beatChords[4].chordA), "----");
    EXPECT_FALSE(DeleteMeasures(*song, 0, 1));  // a song keeps a measure

    ASSERT_TRUE(InsertMeasures(*song, 0, 2));
    EXPECT_EQ(CellsOf(*song, 24)[16], (std::array<int, 3>{60, H, T}));
    EXPECT_EQ(FieldText(song->beatChords[0].chordA), "C ");
    // The song has three measures now: 3 + 254 = 257 is one too many for 4/4, 3 + 253 = 256 just
    // fits. After that the song is full and even one more is refused.
    EXPECT_FALSE(InsertMeasures(*song, 3, 254));  // 257 measures of 4/4
    EXPECT_TRUE(InsertMeasures(*song, 3, 253));
    EXPECT_FALSE(InsertMeasures(*song, 5, 1));
}

TEST(SongEdit, TheSongInformation) {
    auto song = SongOf(2, 4,
                       {{60, H, T},
                        {62, H, T},
                        {64, H, T},
                        {65, H, T},
                        {67, H, T},
                        {H, H, T},
                        {H, H, T},
                        {H, H, T},
                        {69, H, T},
                        {H, H, T}});
    SetFieldText(song->info.composer, "");
    // The composer field carries another text from byte 33 on. Writing the composer must change
    // only its own part and not clear the field to its end.
    std::memcpy(song->info.composer + 33, "extra", 5);
    // Edits start from the song's current information, so the fields a test doesn't set keep their
    // values.
    SongInformation information = InformationOf(*song);
    information.title = "\x8d\xf7";  // 桜
    information.composer = "someone";
    information.lyricist = "other";
    information.tempo = 84;
    information.keyIndex = 16;
    ASSERT_TRUE(SetInformation(*song, information));
    EXPECT_EQ(InformationOf(*song), information);
    EXPECT_EQ(FieldText(song->keyName), "Em");
    EXPECT_EQ(std::string_view(song->info.composer + 33, 5), "extra");  // the second text stays
    EXPECT_FALSE(SetInformation(*song, information));                   // nothing new

    // Three beats a measure: the same notes at the same times, the last measure filled.
    information.beatsPerMeasure = 3;
    // The sixteen cells of two measures need three measures of six cells, eighteen in all. Each
    // note keeps its cell index, so 69 is held over the new edge at cell 12, and the two added
    // cells, 16 and 17, are a rest.
    ASSERT_TRUE(SetInformation(*song, information));
    EXPECT_EQ(song->measureCount, 3);
    EXPECT_EQ(CellsOf(*song, 18), (Cells{{60, H, T},
                                         {62, H, T},
                                         {64, H, T},
                                         {65, H, T},
                                         {67, H, T},
                                         {H, H, T},
                                         {H, H, T},
                                         {H, H, T},
                                         {69, H, T},
                                         {H, H, T},
                                         {H, H, T},
                                         {H, H, T},
                                         {H, H, T},
                                         {H, H, T},
                                         {H, H, T},
                                         {H, H, T},
                                         {R, H, T},
                                         {H, H, T}}));
    // Loops over pointers to members, so another limited field of the same type can be added to
    // the list. Each turn spoils one field of information that is otherwise accepted.
    for (auto bad : {&SongInformation::tempo}) {
        SongInformation wrong = information;
        wrong.*bad = kMaxSongTempo + 1;
        EXPECT_FALSE(SetInformation(*song, wrong));
    }
    SongInformation longTitle = information;
    // An overlong title is refused as a whole, not cut to fit.
    longTitle.title = std::string(64, 'x');
    EXPECT_FALSE(SetInformation(*song, longTitle));
    SongInformation tooManyBeats = information;
    tooManyBeats.beatsPerMeasure = 9;
    EXPECT_FALSE(SetInformation(*song, tooManyBeats));
}

TEST(SongEdit, ANewSongIsEmptyMeasuresInItsKey) {
    // Beats come first here and measures second, the other way round from SongData::Reset. Three
    // beats by eight measures make 24 beats, so beat 23 is the last with a chord.
    const auto song = NewSong(3, 8, 15);
    EXPECT_EQ(song->measureCount, 8);
    EXPECT_EQ(song->beatsPerMeasure, 3);
    EXPECT_EQ(song->info.tempo, 120);
    EXPECT_EQ(FieldText(song->beatChords[23].chordA), "Am");
    EXPECT_EQ(FieldText(song->beatChords[24].chordA), "----");
    // The seventh cell opens the second measure and therefore has a rest of its own.
    EXPECT_EQ(CellsOf(*song, 7),
              (Cells{{R, H, T}, {H, H, T}, {H, H, T}, {H, H, T}, {H, H, T}, {H, H, T}, {R, H, T}}));
}

TEST(SongEdit, TheCursorMovesFromStartToStart) {
    auto song = SongOf(2, 4, kMeasure);
    std::vector<SlotPosition> starts;
    // NextStart gives no position after the last start, which ends the loop.
    for (std::optional<SlotPosition> p = SlotPosition{}; p; p = NextStart(*song, *p))
        starts.push_back(*p);
    // Holds are passed over, and the silent second measure counts as one start at cell 8.
    EXPECT_EQ(starts,
              (std::vector<SlotPosition>{{0, 0}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {6, 0}, {8, 0}}));
    EXPECT_EQ(PreviousStart(*song, {8, 0}), (SlotPosition{6, 0}));
    EXPECT_EQ(PreviousStart(*song, {0, 0}), std::nullopt);
    // Cell 5 lies inside the rest that began at cell 4, so any slot in it leads back there.
    EXPECT_EQ(StartAt(*song, {5, 1}), (SlotPosition{4, 0}));
    EXPECT_EQ(FirstStartOf(*song, 1), (SlotPosition{8, 0}));
    EXPECT_EQ(FirstStartOf(*song, 2), std::nullopt);
    EXPECT_EQ(MeasureOf(*song, {9, 0}), 1);
    // A quarter is two cells of two sixteenths each; 66 in slot 1 is a single one.
    EXPECT_EQ(SixteenthsOf(*song, {0, 0}), 4);
    EXPECT_EQ(SixteenthsOf(*song, {3, 1}), 1);
}

// An imported score is already in the shape every edit keeps.
TEST(SongEdit, ImportedScoresAreInTheirShapeAlready) {
    const char* source = std::getenv("KOTORIBA_TEST_SOURCE_DIR");
    // Has to stop the test here, because a path can't be built from a null pointer.
    ASSERT_NE(source, nullptr);
    int songs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / "samples")) {
        std::unique_ptr<SongData> song;
        if (entry.path().extension() == ".mid") {
            // The importer fills a song it is given, while LoadFromFile returns one of its own.
            song = SongData::CreateEmpty();
            ImportMidiFile(entry.path(), *song, test::Discarded());
        } else if (entry.path().extension() == ".ksd") {
            song = LoadFromFile(entry.path(), 32, 4, 0, test::Discarded());
        } else {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        // The cells are taken before the call, since Canonicalise works on the song in place.
        const Cells before = CellsOf(*song, song->CellsInSong());
        Canonicalise(*song);
        EXPECT_EQ(CellsOf(*song, song->CellsInSong()), before);
        ++songs;
    }
    // Without this count the test would pass on a samples directory that has no songs in it.
    EXPECT_GE(songs, 4);
}

}  // namespace
}  // namespace kotoriba
