/*
 * Pins down how SongData stores a score and what its operations do to it. A cell is an eighth of
 * three slots, where TwoPart in the third makes it two sixteenths and another value there makes it
 * a triplet. The helpers write raw cells into a freshly reset song, a test runs one operation, and
 * the slots are read back as a flat list. Where an operation can complain, a recorder collects its
 * messages so that their text and number can be compared.
 */
#include "song/song_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "song/song_tables.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

using slot::Hold;
using slot::Rest;
using slot::TwoPart;

// The cell is value-initialised first, so its lyrics are empty and a test sets them only where
// they matter.
SongCell Cell(std::int32_t a, std::int32_t b, std::int32_t c) {
    SongCell cell{};
    cell.slot[0] = a;
    cell.slot[1] = b;
    cell.slot[2] = c;
    return cell;
}

// Gives three values for each cell, in order and straight across measure edges. The range is not
// checked, so firstCell + count must stay within the array.
std::vector<std::int32_t> Slots(const SongData& song, int firstCell, int count) {
    std::vector<std::int32_t> out;
    for (int i = firstCell; i < firstCell + count; ++i) {
        out.insert(out.end(), std::begin(song.cells[i].slot), std::end(song.cells[i].slot));
    }
    return out;
}

// A song of one measure of beats beats whose cells are given.
std::unique_ptr<SongData> SongOf(int measures, int beats, const std::vector<SongCell>& cells) {
    // Reset has to come before the cells are copied in, because it rewrites the whole score. Cells
    // not given keep the shape Reset left: a rest at each measure's start and holds after it.
    auto song = SongData::CreateEmpty();
    song->Reset(measures, beats, 0, 0, test::Discarded());
    for (std::size_t i = 0; i < cells.size(); ++i) song->cells[i] = cells[i];
    return song;
}

TEST(SongData, CreateEmptyIsZeroMeasuresOfFourFourInC) {
    auto song = SongData::CreateEmpty();
    EXPECT_EQ(song->measureCount, 0);
    EXPECT_EQ(song->beatsPerMeasure, 4);
    EXPECT_EQ(FieldText(song->keyName), "C ");
    EXPECT_EQ(song->info.tempo, 120);
    EXPECT_EQ(song->info.carriedB, 1);
    // Cells of a created song are plain zeros; the rests and holds come only with Reset.
    EXPECT_EQ(song->cells[5].slot[0], 0);
    EXPECT_EQ(song->beatChords[0].chordA[0], 0);
}

TEST(SongData, ResetMakesEmptyMeasuresAndTonicChords) {
    auto song = SongData::CreateEmpty();
    song->Reset(2, 4, 0, 0, test::Discarded());
    for (int i = 0; i < kMaxCells; ++i) {
        SCOPED_TRACE(i);
        // Every eighth cell starts a measure, beyond the song as well.
        const std::int32_t first = i % 8 == 0 ? Rest : Hold;
        EXPECT_EQ(Slots(*song, i, 1), (std::vector<std::int32_t>{first, Hold, TwoPart}));
    }
    // Two measures of four beats give beats 0 to 7 the tonic chord, and the array beyond them is
    // filled with dashes.
    for (int beat = 0; beat < kMaxBeats; ++beat) {
        EXPECT_EQ(FieldText(song->beatChords[beat].chordA), beat < 8 ? "C " : "----") << beat;
        EXPECT_EQ(song->beatChords[beat].chordB[0], 0);
    }

    // Key 15 is A minor. With three beats a measure has six cells, so cell 6 now starts a measure
    // and cell 4 lies inside one; only beats 0 to 2 carry the chord.
    song->Reset(1, 3, 15, 7, test::Discarded());
    EXPECT_EQ(FieldText(song->keyName), "Am");
    EXPECT_EQ(song->formatWord, 7);
    EXPECT_EQ(FieldText(song->beatChords[2].chordA), "Am");
    EXPECT_EQ(FieldText(song->beatChords[3].chordA), "----");
    EXPECT_EQ(song->cells[6].slot[0], Rest);
    EXPECT_EQ(song->cells[4].slot[0], Hold);
}

TEST(SongData, ResetClearsTextsAndInformation) {
    auto song = SongData::CreateEmpty();
    // One value of each kind is dirtied first, so that the checks after Reset can't pass on bytes
    // that were zero all along.
    SetFieldText(song->songText, "abc");
    SetFieldText(song->info.title, "t");
    song->info.tempo = 77;
    song->textBuffers[3][0] = 'x';
    song->chordMarkA[10] = 5;
    song->Reset(4, 4, 40, 0, test::Discarded());  // a key outside the table falls back to C
    EXPECT_EQ(song->songText[0], 0);
    EXPECT_EQ(song->info.title[0], 0);
    EXPECT_EQ(song->info.tempo, 120);
    EXPECT_EQ(song->textBuffers[3][0], 0);
    EXPECT_EQ(song->chordMarkA[10], 0);
    EXPECT_EQ(song->keyIndex, 0);
    EXPECT_EQ(FieldText(song->keyName), "C ");
}

TEST(SongData, ClearScoreWithoutBeatsReportsAndKeepsTheScore) {
    test::Findings recorder;
    auto song = SongOf(1, 4, {Cell(60, Hold, TwoPart)});
    // Without beats there is no measure length to lay the rests out by, so the score must come
    // through untouched, note 60 included.
    song->beatsPerMeasure = 0;
    song->ClearScore(recorder.reporter);
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{"SGDT00000000 楽曲情報でエラーがおきました。"}));
    EXPECT_EQ(song->cells[0].slot[0], 60);
}

TEST(SongData, SetCellAndGetCellStayInsideTheArray) {
    // 256 measures of eight cells fill the array exactly: measure 255, cell 7 is index 255 * 8 + 7
    // = 2047, the last one.
    auto song = SongOf(256, 4, {});
    EXPECT_TRUE(song->SetCell(255, 7, Cell(70, Hold, TwoPart)));
    EXPECT_EQ(song->cells[2047].slot[0], 70);
    EXPECT_EQ(song->GetCell(255, 7).slot[0], 70);
    EXPECT_FALSE(song->SetCell(256, 0, Cell(71, Hold, TwoPart)));
    EXPECT_FALSE(song->SetCell(-1, 0, Cell(71, Hold, TwoPart)));
    // A read outside the array gives a cell that starts with a hold, so a caller gets a value in
    // any case and must check the position itself if it matters.
    EXPECT_EQ(song->GetCell(256, 0).slot[0], Hold);
}

TEST(SongData, NoteAtMeasuresTheNoteInEighths) {
    struct Case {
        const char* name;
        int beats;
        std::vector<SongCell> cells;
        int cell;
        int half;
        std::int32_t value;
        double length;
    };
    // A full cell counts 1.0 and a single slot 0.5. In the fourth case the note has 0.5 in its own
    // cell, 1.0 in the next and 0.5 in the third before 65 starts: 2.0. The first two slots of a
    // triplet cell together count 0.5 as well, not two thirds, which gives 1 + 0.5 = 1.5 in the
    // fifth case.
    const Case kCases[] = {
        {"quarter",
         4,
         {Cell(60, Hold, TwoPart), Cell(Hold, Hold, TwoPart), Cell(62, Hold, TwoPart)},
         0,
         0,
         60,
         2.0},
        {"new note in the third slot", 4, {Cell(60, Hold, 64)}, 0, 0, 60, 0.5},
        {"sixteenth", 4, {Cell(60, 62, TwoPart), Cell(64, Hold, TwoPart)}, 0, 0, 60, 0.5},
        {"second half held on",
         4,
         {Cell(60, 62, TwoPart), Cell(Hold, Hold, TwoPart), Cell(Hold, 65, TwoPart)},
         0,
         1,
         62,
         2.0},
        {"held into a triplet cell stops after its second slot",
         4,
         {Cell(60, Hold, TwoPart), Cell(Hold, Hold, 67)},
         0,
         0,
         60,
         1.5},
        // One measure of 1/4: the walk ends with the song's two cells.
        {"end of the song", 1, {Cell(60, Hold, TwoPart), Cell(Hold, Hold, TwoPart)}, 0, 0, 60, 2.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto song = SongOf(1, c.beats, c.cells);
        const NoteSpan span = song->NoteAt(0, c.cell, c.half);
        EXPECT_EQ(span.value, c.value);
        EXPECT_DOUBLE_EQ(span.lengthInEighths, c.length);
    }
}

TEST(SongData, LyricsHoldAtMostSevenBytes) {
    test::Findings recorder;
    auto song = SongOf(1, 4, {});
    song->SetLyric(0, 0, "abcdefghi", 0, recorder.reporter);  // 9 bytes: cut and reported
    song->SetLyric(0, 0, "12345678", 1, recorder.reporter);   // 8 bytes: cut silently
    song->SetLyric(0, 1, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8", 0,
                   recorder.reporter);  // あいうえお
    // Seven bytes are what a lyric may use. The text of five double-byte characters has ten; seven
    // would split the fourth, so only three characters, six bytes, are kept.
    EXPECT_EQ(song->LyricAt(0, 0, 0), "abcdefg");
    EXPECT_EQ(song->LyricAt(0, 0, 1), "1234567");
    // The cut never leaves half of a double-byte character behind.
    EXPECT_EQ(song->LyricAt(0, 1, 0), "\x82\xa0\x82\xa2\x82\xa4");
    // Two messages for three cuts: the texts of nine and ten bytes are reported, the one of eight
    // is not.
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{
                  "SGDT00000003 歌詞は６文字までです。２つの音符に分割して入力してください",
                  "SGDT00000003 歌詞は６文字までです。２つの音符に分割して入力してください"}));

    // A stored lyric without a terminator reads as its first 7 bytes.
    std::memcpy(song->cells[2].lyric[1], "ABCDEFGH", 8);
    EXPECT_EQ(song->LyricAt(0, 2, 1), "ABCDEFG");
    song->SetLyric(256, 0, "x", 0, recorder.reporter);  // outside the array: nothing happens
}

TEST(SongData, MergeRestsKeepsOneRestPerSilence) {
    // One beat a measure makes two cells, so cell 2 opens the second measure. It keeps a rest of
    // its own although the silence runs on from cell 1, whose rest becomes a hold. In the last
    // cell the second of two rests is held, and the cell stays a triplet. The arguments 0 and -1
    // take in both measures.
    auto song = SongOf(2, 1,
                       {Cell(Rest, Rest, TwoPart), Cell(Rest, Hold, TwoPart),
                        Cell(Rest, Rest, TwoPart), Cell(60, Rest, Rest)});
    song->MergeRests(0, -1);
    EXPECT_EQ(Slots(*song, 0, 4),
              (std::vector<std::int32_t>{Rest, Hold, TwoPart, Hold, Hold, TwoPart,  //
                                         Rest, Hold, TwoPart, 60, Rest, Hold}));
}

TEST(SongData, AbsorbShortRestsJoinsAOneSlotGapToTheNoteBefore) {
    // The single rests after 60 and 64 become holds, in the two-part cell and in the triplet
    // alike. The fourth cell is silent in both its slots, so it is no short gap; its two rests
    // also stay two, as joining them is not done here.
    auto song = SongOf(1, 4,
                       {Cell(60, Rest, TwoPart), Cell(62, Hold, TwoPart), Cell(64, Rest, 65),
                        Cell(Rest, Rest, TwoPart), Cell(67, Hold, TwoPart)});
    song->AbsorbShortRests();
    EXPECT_EQ(Slots(*song, 0, 5),
              (std::vector<std::int32_t>{60, Hold, TwoPart, 62, Hold, TwoPart, 64, Hold, 65, Rest,
                                         Rest, TwoPart, 67, Hold, TwoPart}));
}

TEST(SongData, NormaliseCellsGivesTheCanonicalShape) {
    struct Case {
        const char* name;
        int beats;
        std::vector<SongCell> cells;
        std::vector<std::int32_t> expected;
    };
    // In the third case the silence already runs from the cell before, so the rest inside the
    // triplet adds nothing and the cell turns into plain holds. The last case has two cells a
    // measure: cell 2 opens the second measure, and its hold becomes a rest because the triplet
    // before it ended silent.
    const Case kCases[] = {
        {"three rests become one two-part rest",
         4,
         {Cell(60, Hold, TwoPart), Cell(Rest, Rest, Rest)},
         {60, Hold, TwoPart, Rest, Hold, TwoPart}},
        {"rest with two holds becomes two-part",
         4,
         {Cell(60, Hold, TwoPart), Cell(Rest, Hold, Hold)},
         {60, Hold, TwoPart, Rest, Hold, TwoPart}},
        {"a rest in the middle of a held triplet after a rest starts the cell",
         4,
         {Cell(Rest, Hold, TwoPart), Cell(Hold, Rest, Hold)},
         {Rest, Hold, TwoPart, Hold, Hold, TwoPart}},
        {"a measure after a three-part cell that ends in silence starts with a rest",
         1,
         {Cell(60, Hold, TwoPart), Cell(60, Rest, Hold), Cell(Hold, Hold, TwoPart)},
         {60, Hold, TwoPart, 60, Rest, Hold, Rest, Hold, TwoPart}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto song = SongOf(2, c.beats, c.cells);
        song->NormaliseCells();
        // Only the cells the case gave are compared; the rest of the two measures is left out.
        EXPECT_EQ(Slots(*song, 0, static_cast<int>(c.cells.size())), c.expected);
    }
}

TEST(SongData, NoteRangeCoversTheGivenMeasures) {
    // Each measure has two cells, so 55 and 80 belong to measure 1 and 90 to measure 2.
    auto song = SongOf(3, 1,
                       {Cell(60, 72, TwoPart), Cell(Hold, Hold, TwoPart), Cell(55, Hold, 80),
                        Cell(Rest, Hold, TwoPart), Cell(90, Hold, TwoPart)});
    const NoteBounds all = song->NoteRange(-1, -1);
    EXPECT_EQ(all.low, 55);
    EXPECT_EQ(all.high, 90);
    // The end measure is not included: with it, 55 would be the lowest note and 80 the highest.
    const NoteBounds first = song->NoteRange(0, 1);
    EXPECT_EQ(first.low, 60);
    EXPECT_EQ(first.high, 72);
    // A range without notes gives low above high, 128 and -1, both just outside the MIDI notes.
    // Callers have to test for this before they use the bounds.
    const NoteBounds none = song->NoteRange(5, 9);
    EXPECT_EQ(none.low, 128);
    EXPECT_EQ(none.high, -1);
}

TEST(SongData, TransposeFoldsIntoTheMidiRange) {
    struct Case {
        std::int32_t note;
        int semitones;
        std::int32_t expected;
    };
    // A note that leaves 0 to 127 comes back by whole octaves, so it keeps its pitch name: 127 + 1
    // = 128 gives 116, and 0 - 25 = -25 goes up through -13 and -1 to 11.
    const Case kCases[] = {{60, 2, 62}, {120, 12, 120}, {5, -12, 5}, {127, 1, 116}, {0, -25, 11}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.note * 1000 + c.semitones);
        // The rest in the second slot checks that only notes are moved and the marker values stay
        // as they are.
        auto song = SongOf(1, 4, {Cell(c.note, Rest, TwoPart)});
        song->Transpose(c.semitones, false);
        EXPECT_EQ(Slots(*song, 0, 1), (std::vector<std::int32_t>{c.expected, Rest, TwoPart}));
    }

    // With the flag set, only a note that has a syllable moves. The lyric of index 1 belongs to
    // slot 1, so 62 becomes 63 while 60 and 64 stay.
    auto song = SongOf(1, 4, {Cell(60, 62, 64)});
    SetFieldText(song->cells[0].lyric[1], "a");
    song->Transpose(1, true);
    EXPECT_EQ(Slots(*song, 0, 1), (std::vector<std::int32_t>{60, 63, 64}));
}

TEST(SongData, SetChordWritesSymbolsAndMarks) {
    test::Findings recorder;
    auto song = SongOf(2, 4, {});
    // Root 6 and type 13 from beat 1, for three beats, with mark 2. Beats 0 and 4 are checked
    // further down to show that the run stops at both ends.
    song->SetChord(0, 1, 6, 13, 3, 2, false, recorder.reporter);  // F#m7b5 on beats 1..3
    for (int beat : {1, 2, 3}) {
        EXPECT_EQ(FieldText(song->beatChords[beat].chordA), "F#m7b5");
        EXPECT_EQ(song->chordMarkA[beat], 2);
        EXPECT_EQ(song->chordMarkB[beat], 2);  // B followed A: it follows again
    }
    EXPECT_EQ(FieldText(song->beatChords[0].chordA), "C ");
    EXPECT_EQ(FieldText(song->beatChords[4].chordA), "C ");

    // B: a symbol equal to A clears it; another symbol is stored. count is 1.
    song->SetChord(0, 2, 3, 10, 5, 4, true, recorder.reporter);
    EXPECT_EQ(FieldText(song->beatChords[2].chordB), "D#augM7");
    EXPECT_EQ(song->chordMarkB[2], 4);
    EXPECT_EQ(song->beatChords[3].chordB[0], 0);

    // Rewriting A keeps a different B on the last beat of the run only.
    SetFieldText(song->beatChords[1].chordB, "G ");
    song->chordMarkB[1] = 4;
    // The run is beats 1 and 2. Beat 1 has B mark 4 and the new mark is 3, so its G stays. The
    // next call brings mark 4, which matches, and the G goes; beat 2 also has B mark 4 but is the
    // last of the run, so its symbol survives both calls.
    song->SetChord(0, 1, 0, 1, 2, 3, false, recorder.reporter);
    EXPECT_EQ(FieldText(song->beatChords[1].chordA), "Cm");
    EXPECT_EQ(FieldText(song->beatChords[1].chordB), "G ");
    EXPECT_EQ(FieldText(song->beatChords[2].chordB), "D#augM7");  // last beat: left alone
    song->SetChord(0, 1, 0, 1, 2, 4, false,
                   recorder.reporter);  // chordMarkB equals the mark: B cleared
    EXPECT_EQ(song->beatChords[1].chordB[0], 0);
    EXPECT_EQ(FieldText(song->beatChords[2].chordB), "D#augM7");  // except on the last beat

    // Root and type -1 write Skip. Although four beats are asked for, only beat 4 gets it and beat
    // 5 keeps its chord.
    song->SetChord(1, 0, -1, -1, 4, 0, false, recorder.reporter);
    EXPECT_EQ(FieldText(song->beatChords[4].chordA), "Skip");
    EXPECT_EQ(FieldText(song->beatChords[5].chordA), "C ");
    EXPECT_TRUE(recorder.Lines().empty());

    // -1 is the only negative root with a meaning; -2 is reported.
    song->SetChord(1, 0, -2, 0, 1, 0, false, recorder.reporter);
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{"SGDT00000000 楽曲情報でエラーがおきました。"}));
}

TEST(SongData, KeysByNameAndIndex) {
    EXPECT_EQ(SongData::KeyIndexOf("Bbm"), 27);
    // An unknown name gives 0, the same as C, so the result can't tell the two apart. Case counts:
    // "am" is not found.
    EXPECT_EQ(SongData::KeyIndexOf("H"), 0);
    EXPECT_EQ(SongData::KeyIndexOf("am"), 0);
    auto song = SongData::CreateEmpty();
    song->SetKeyName(6);
    // Major key names are stored with a trailing space and minor ones without, so text compared
    // with them has to follow that.
    EXPECT_EQ(FieldText(song->keyName), "F# ");
    song->SetKeyName(29);
    EXPECT_EQ(FieldText(song->keyName), "Abm");
    EXPECT_TRUE(IsInKeyScale(15, 69));   // A in A minor
    EXPECT_TRUE(IsInKeyScale(15, 67));   // G in A minor
    EXPECT_FALSE(IsInKeyScale(15, 68));  // G# is not in the relative major
    EXPECT_FALSE(IsInKeyScale(1, 65));   // F in G major
    // Roots count semitones from C, and a flat shares its number with the sharp of the same pitch.
    // An unknown root gives -1, not 0 as for keys.
    EXPECT_EQ(ChordRootIndexOf("Ab"), 8);
    EXPECT_EQ(ChordRootIndexOf("B"), 11);
    EXPECT_EQ(ChordRootIndexOf("Fb"), -1);
}

TEST(SongData, ChordSymbolsAreReadFromTheirText) {
    struct Case {
        const char* text;
        std::optional<ChordSymbol> symbol;
        const char* written;
    };
    // The third member records that the root was spelled with a flat: Bb and A# are both root 10
    // and differ only there, which lets each be written back as it was read. A plain major chord
    // is written with a trailing space even when it was read without one.
    const Case kCases[] = {
        {"C ", ChordSymbol{0, 0}, "C "},
        {"C", ChordSymbol{0, 0}, "C "},
        {"F#m7b5", ChordSymbol{6, 13}, "F#m7b5"},
        {"Bbm", ChordSymbol{10, 1, true}, "Bbm"},
        {"Cb ", ChordSymbol{11, 0, true}, "Cb "},
        {"A#", ChordSymbol{10, 0}, "A# "},
        {"D#augM7", ChordSymbol{3, 10}, "D#augM7"},
        {"G7<b5>", ChordSymbol{7, 20}, "G7<b5>"},
        {"Skip", std::nullopt, ""},
        {"----", std::nullopt, ""},
        {"H7", std::nullopt, ""},
        {"Cmaj", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseChordSymbol(c.text), c.symbol);
        // Texts that are no chord have no symbol to write back, so only the parse is checked for
        // them.
        if (c.symbol) {
            EXPECT_EQ(ChordSymbolText(*c.symbol), c.written);
        }
    }
}

TEST(SongData, CopyMeasuresTakesARangeOfBeats) {
    auto source = SongOf(3, 2, {});
    // Two beats make four cells a measure, so source cell 4 becomes cell 0 of the copy and source
    // cell 8 becomes cell 4.
    source->cells[4] = Cell(Hold, Hold, TwoPart);  // measure 1 starts by holding on
    source->cells[5] = Cell(62, Hold, TwoPart);
    source->cells[8] = Cell(64, Hold, TwoPart);
    SetFieldText(source->beatChords[3].chordA, "Gm");
    source->chordMarkB[3] = 9;
    source->info.tempo = 99;
    source->keyIndex = 24;
    SetFieldText(source->songText, "text");

    auto copy = SongData::CopyMeasures(*source, 1, 3);
    EXPECT_EQ(copy->measureCount, 2);
    EXPECT_EQ(copy->beatsPerMeasure, 2);
    EXPECT_EQ(copy->keyIndex, 24);
    EXPECT_EQ(copy->info.tempo, 99);
    // The hold at the start of the copy has turned into a rest, since the note it held on to is
    // not in the copied range. The hold at copy cell 4 would be no different, but there 64 starts.
    EXPECT_EQ(Slots(*copy, 0, 5),
              (std::vector<std::int32_t>{Rest, Hold, TwoPart, 62, Hold, TwoPart, Hold, Hold,
                                         TwoPart, Hold, Hold, TwoPart, 64, Hold, TwoPart}));
    // Beats move in the same way: source beat 3 less the two beats of measure 0 is beat 1. The
    // chord marks go with the chords, the song text does not.
    EXPECT_EQ(FieldText(copy->beatChords[1].chordA), "Gm");
    EXPECT_EQ(copy->chordMarkB[1], 9);
    EXPECT_EQ(copy->songText[0], 0);
    EXPECT_EQ(copy->cells[8].slot[0], 0);  // beyond the copy: as created

    // The length is limited by the beats the arrays can hold, not by the three measures of the
    // source; at two beats a measure that is kMaxBeats / 2.
    auto clipped = SongData::CopyMeasures(*source, 0, 100000);
    EXPECT_EQ(clipped->measureCount, kMaxBeats / 2);
}

}  // namespace
}  // namespace kotoriba
