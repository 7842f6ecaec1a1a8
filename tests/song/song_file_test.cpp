/*
 * Builds song images byte by byte, has the reader turn them into songs and checks what comes out.
 * An image goes from SongImageWriter into a file and through LoadFromFile, or straight from memory
 * into FromDownload, which applies fewer clean-ups. The first tests cover the three layouts, told
 * apart by size; later ones cover values out of range, unusable files, lyrics on rests and blanks
 * in the song text. Findings collects the reported messages where a test checks them; elsewhere
 * they are discarded.
 */
#include "song/song_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "support/findings.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

using slot::Hold;
using slot::Rest;
using slot::TwoPart;
using test::SongImageWriter;

// Puts the three slots into a vector, so that one comparison covers the whole cell and a failure
// prints all its values.
std::vector<std::int32_t> SlotsOf(const SongCell& cell) {
    return {cell.slot[0], cell.slot[1], cell.slot[2]};
}

// Writes the image to a file and reads it back. The 32 measures, 4 beats and key 0 describe the
// song made when there is no file to read, so a count of 32 in a result would mean that the image
// was not used.
std::unique_ptr<SongData> Load(const SongImageWriter& writer, std::string_view name,
                               Reporter& reporter = test::Discarded()) {
    return LoadFromFile(writer.WriteFile(name), 32, 4, 0, reporter);
}

TEST(SongFile, LayoutFollowsTheSize) {
    // Only these two exact sizes select a short layout. One byte more, or no bytes at all, counts
    // as the full layout.
    EXPECT_EQ(LayoutOfSize(32780), SongFileLayout::ShortCells);
    EXPECT_EQ(LayoutOfSize(81932), SongFileLayout::ShortChords);
    EXPECT_EQ(LayoutOfSize(32781), SongFileLayout::Full);
    EXPECT_EQ(LayoutOfSize(0), SongFileLayout::Full);
}

TEST(SongFile, ShortCellsLayoutMakesTwoPartCells) {
    test::Findings recorder;
    auto writer = SongImageWriter::ShortCellsFile();
    // Two measures of 4/4 are 16 cells, two to a beat: cells 0 and 1 are set singly and the 14
    // holds fill cells 2 to 15.
    writer.Trailer(2, 4, 5, 1)
        .Chord(0, "ABCDEFGH")
        .Chord(1, "G9")
        .Cell(0, 60, 0, 0, {"\x89\xcc"})  // 歌
        .Cell(1, Rest, 0, 0)
        .Cells(2, 14, Hold, 0, 0);
    auto song = Load(writer, "short-cells.ksd", recorder.reporter);
    EXPECT_EQ(song->measureCount, 2);
    EXPECT_EQ(song->beatsPerMeasure, 4);
    EXPECT_EQ(song->formatWord, 5);
    EXPECT_EQ(song->keyIndex, 1);
    EXPECT_EQ(FieldText(song->keyName), "G ");
    // The image stores 0 in the second and third slots; the reader puts Hold and TwoPart there
    // instead.
    EXPECT_EQ(SlotsOf(song->cells[0]), (std::vector<std::int32_t>{60, Hold, TwoPart}));
    EXPECT_EQ(SlotsOf(song->cells[1]), (std::vector<std::int32_t>{Rest, Hold, TwoPart}));
    EXPECT_EQ(song->LyricAt(0, 0, 0), "\x89\xcc");
    EXPECT_EQ(FieldText(song->beatChords[0].chordA), "ABCDEFG");  // the 8th byte is dropped
    EXPECT_EQ(song->beatChords[0].chordB[0], 0);
    EXPECT_EQ(FieldText(song->beatChords[1].chordA), "Gadd9");
    EXPECT_EQ(song->info.tempo, 120);  // short layouts have no information block
    // The note fills both halves of cell 0 and the rest in cell 1 ends it, which makes one eighth.
    EXPECT_EQ(song->NoteAt(0, 0, 0).lengthInEighths, 1.0);
    EXPECT_TRUE(recorder.Lines().empty());
}

TEST(SongFile, ShortChordsLayoutKeepsTripletCellsAndSpellsAddedNinths) {
    auto writer = SongImageWriter::ShortChordsFile();
    writer.Trailer(1, 4, 0, 15).Cell(0, 60, 62, 64, {"a", "b", "c"});
    const char* chords[] = {"G9", "G#9", "G#m9", "Cm9"};
    for (int beat = 0; beat < 4; ++beat) writer.Chord(beat, chords[beat]);
    writer.Chord(4, "C9");  // beyond the song: left as it is
    auto song = Load(writer, "short-chords.ksd");
    EXPECT_EQ(SlotsOf(song->cells[0]), (std::vector<std::int32_t>{60, 62, 64}));
    EXPECT_EQ(song->LyricAt(0, 0, 1), "b");
    EXPECT_EQ(FieldText(song->cells[0].lyric[2]), "c");
    EXPECT_EQ(FieldText(song->keyName), "Am");
    // Three of the names gain "add" before the 9, but "G#m9", with both a sharp and a minor sign,
    // stays as stored. One measure of four beats ends at beat 3, so beat 4 is not respelled
    // either.
    const char* expected[] = {"Gadd9", "G#add9", "G#m9", "Cmadd9", "C9"};
    for (int beat = 0; beat < 5; ++beat) {
        EXPECT_EQ(FieldText(song->beatChords[beat].chordA), expected[beat]) << beat;
    }
}

TEST(SongFile, FullLayoutReadsEveryBlock) {
    auto writer = SongImageWriter::FullFile();
    // The bytes written by offset mark block edges: 'A' is the first byte of reservedA and 'B' the
    // last of reservedB's 1024. Of the 4096 bytes from 95052 only those 1024 are kept, so
    // reservedC starts at 99148.
    writer.Trailer(8, 3, 2, 23)
        .Chord(5, "Dm", "F ")
        .Cell(7, 67, Hold, TwoPart)
        .Title("\x89\xcc\x82\xcc\x91\xe8")  // 歌の題
        .Composer("comp")
        .Lyricist("lyr")
        .Tempo(96)
        .InfoNumber(3, 100)
        .InfoNumber(4, -9)
        .SongText("words")
        .ChordMarks(5, 3, 4)
        .Bytes(94540, "A")
        .Bytes(95052 + 1023, "B")
        .Bytes(95052 + 1024, "X")  // skipped part of the block
        .Bytes(99148 + 22731, "C");
    auto song = Load(writer, "full.ksd");
    EXPECT_EQ(song->measureCount, 8);
    EXPECT_EQ(song->beatsPerMeasure, 3);
    EXPECT_EQ(song->formatWord, 2);
    EXPECT_EQ(FieldText(song->keyName), "Dm");
    EXPECT_EQ(FieldText(song->beatChords[5].chordA), "Dm");
    EXPECT_EQ(FieldText(song->beatChords[5].chordB), "F ");
    EXPECT_EQ(SlotsOf(song->cells[7]), (std::vector<std::int32_t>{67, Hold, TwoPart}));
    EXPECT_EQ(FieldText(song->info.title), "\x89\xcc\x82\xcc\x91\xe8");
    EXPECT_EQ(FieldText(song->info.composer), "comp");
    EXPECT_EQ(FieldText(song->info.lyricist), "lyr");
    EXPECT_EQ(song->info.tempo, 96);
    EXPECT_EQ(song->info.carriedC, 100);
    EXPECT_EQ(song->info.carriedD, -9);
    EXPECT_EQ(FieldText(song->songText), "words");
    EXPECT_EQ(song->chordMarkA[5], 3);
    EXPECT_EQ(song->chordMarkB[5], 4);
    EXPECT_EQ(song->reservedA[0], 'A');
    EXPECT_EQ(song->reservedB[1023], 'B');
    EXPECT_EQ(song->reservedC[22731], 'C');
    EXPECT_EQ(song->sourcePath, (test::SongTestFolder() / "full.ksd").string());
}

TEST(SongFile, OptionalBlocksNeedTheirSize) {
    struct Case {
        std::size_t size;
        bool songText;
        bool marks;
    };
    // A block is read whole or not at all. At 92491 bytes the text is one byte short and stays
    // empty; at 92492 it is read. The marks need 2048 bytes more, 94540 in all, and again one byte
    // less leaves them zero.
    for (const Case& c : {Case{92491, false, false}, Case{92492, true, false},
                          Case{94539, true, false}, Case{94540, true, true}}) {
        SCOPED_TRACE(c.size);
        SongImageWriter writer(c.size);
        writer.Trailer(1, 4, 0, 0).SongText("t").ChordMarks(0, 7, 8).Bytes(94540, "A");
        auto song = Load(writer, "sized.ksd");
        EXPECT_EQ(song->songText[0], c.songText ? 't' : 0);
        EXPECT_EQ(song->chordMarkA[0], c.marks ? 7 : 0);
        EXPECT_EQ(song->chordMarkB[0], c.marks ? 8 : 0);
        // Offset 94540 is just past the end of even the largest image here, so reservedA has no
        // bytes to be filled from.
        EXPECT_EQ(song->reservedA[0], 0);
    }
}

TEST(SongFile, InformationBlockIsRepaired) {
    struct Case {
        const char* name;
        int number;  // carriedA, carriedB, tempo, carriedC
        std::int32_t stored;
        std::int32_t loaded;
    };
    const std::int32_t kFreed = static_cast<std::int32_t>(0xFEEEFEEE);
    // The cases sit on either side of each limit. Tempos from 30 to 340 stay and others become 80;
    // carriedC becomes 0 above 127 or below 0. The same freed value turns into 0 in carriedA but
    // into 1 in carriedB.
    const Case kCases[] = {
        {"tempo 20", 2, 20, 80},          {"tempo 29", 2, 29, 80},
        {"tempo 30", 2, 30, 30},          {"tempo 240", 2, 240, 240},
        {"tempo 340", 2, 340, 340},       {"tempo 341", 2, 341, 80},
        {"carriedA freed", 0, kFreed, 0}, {"carriedB freed", 1, kFreed, 1},
        {"carriedC 128", 3, 128, 0},      {"carriedC -1", 3, -1, 0},
        {"carriedC 127", 3, 127, 127},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto writer = SongImageWriter::FullFile();
        // The case's own number has to be written last, so that it replaces the ordinary value:
        // for number 2 the tempo 120 gives way to c.stored.
        writer.Trailer(1, 4, 0, 0).Tempo(120).InfoNumber(1, 1).InfoNumber(c.number, c.stored);
        auto song = Load(writer, "info.ksd");
        // Listed in the order in which InfoNumber counts, so c.number picks both the field written
        // and the field checked.
        const std::int32_t numbers[] = {song->info.carriedA, song->info.carriedB, song->info.tempo,
                                        song->info.carriedC};
        EXPECT_EQ(numbers[c.number], c.loaded);
    }
    auto writer = SongImageWriter::FullFile();
    // A lyricist that starts with byte 0xDD is loaded as empty. The literal is in two pieces
    // because a hex escape takes in every hex digit after it, and a, b and c are hex digits.
    writer.Trailer(1, 4, 0, 0)
        .Tempo(120)
        .Lyricist(
            "\xdd"
            "abc");
    EXPECT_EQ(Load(writer, "lyricist.ksd")->info.lyricist[0], 0);
}

TEST(SongFile, TrailerWithoutMeasuresFallsBackToTheInformationBlock) {
    auto writer = SongImageWriter::FullFile();
    // A measure count of 0 sends the reader to 90112 for the count, beats and key. The beats are
    // the low half of 0x00050003, so 3 and not the trailer's 7. The 5 in the high half goes
    // unused: the format word is still the trailer's 9.
    writer.Trailer(0, 7, 9, 2).U32(90112, 3).U32(90116, 0x00050003).U32(90120, 16).Tempo(100);
    auto song = Load(writer, "old-trailer.ksd");
    EXPECT_EQ(song->measureCount, 3);
    EXPECT_EQ(song->beatsPerMeasure, 3);
    EXPECT_EQ(song->keyIndex, 16);
    EXPECT_EQ(song->formatWord, 9);

    // In the short layouts the fallback position is the trailer itself.
    auto shortWriter = SongImageWriter::ShortChordsFile();
    // A negative count takes the fallback as well. It finds the same -1 again, so the count ends
    // as 0 while beats and key are kept as stored.
    shortWriter.Trailer(-1, 2, 0, 3);
    auto shortSong = Load(shortWriter, "short-old-trailer.ksd");
    EXPECT_EQ(shortSong->measureCount, 0);
    EXPECT_EQ(shortSong->beatsPerMeasure, 2);
    EXPECT_EQ(shortSong->keyIndex, 3);
}

TEST(SongFile, DamagedValuesStayInsideTheArrays) {
    struct Case {
        const char* name;
        std::int32_t measures;
        std::int16_t beats;
        std::int32_t key;
        std::int32_t loadedMeasures;
        std::int32_t loadedKey;
    };
    // A song holds at most 1024 beats: 1024 / 4 gives 256 measures, 1024 / 3 rounds down to 341
    // and 1024 / 8 gives 128. In the last case measures times beats does not fit in 32 bits, so
    // the limit cannot rest on a 32-bit product. A key outside the table becomes 0 and leaves the
    // measure count alone.
    const Case kCases[] = {
        {"key beyond the table", 4, 4, 30, 4, 0},
        {"negative key", 4, 4, -1, 4, 0},
        {"too many measures of 4/4", 300, 4, 1, 256, 1},
        {"too many measures of 3/4", 1000, 3, 2, 341, 2},
        {"huge measure count", 0x7FFFFFFF, 8, 0, 128, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto writer = SongImageWriter::FullFile();
        writer.Trailer(c.measures, c.beats, 0, c.key).Tempo(100);
        auto song = Load(writer, "damaged.ksd");
        EXPECT_EQ(song->measureCount, c.loadedMeasures);
        EXPECT_EQ(song->keyIndex, c.loadedKey);
        EXPECT_LE(song->BeatsInSong(), kMaxBeats);
    }
}

TEST(SongFile, ImpossibleBeatsGiveFourEmptyMeasures) {
    // Eight beats still load in the test above, so 9 is the first count beyond the upper limit; 0
    // and -3 lie below the lower one.
    for (int beats : {0, 9, -3}) {
        SCOPED_TRACE(beats);
        test::Findings recorder;
        auto writer = SongImageWriter::FullFile();
        writer.Trailer(12, static_cast<std::int16_t>(beats), 3, 5).Tempo(100).Title("t");
        auto song = Load(writer, "bad-beats.ksd", recorder.reporter);
        // The order of the messages is fixed: first the beats as read, then "time sign 0" whatever
        // they were, then the notice for the user.
        EXPECT_EQ(recorder.Lines(),
                  (std::vector<std::string>{"[" + std::to_string(beats) + "]", "time sign 0",
                                            Describe(message::kNotASongFile)}));
        // Nothing of the image is kept, neither its 12 measures nor its format word or title. Cell
        // 8 opens the second measure and shows that the new measures are filled with rests.
        EXPECT_EQ(song->measureCount, 4);
        EXPECT_EQ(song->beatsPerMeasure, 4);
        EXPECT_EQ(song->formatWord, 0);
        EXPECT_EQ(song->info.title[0], 0);
        EXPECT_EQ(SlotsOf(song->cells[8]), (std::vector<std::int32_t>{Rest, Hold, TwoPart}));
    }
}

TEST(SongFile, TruncatedAndMissingFiles) {
    test::Findings recorder;
    // Too short for a trailer: zeros everywhere, so no beats per measure.
    auto truncated = Load(SongImageWriter(90000), "truncated.ksd", recorder.reporter);
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{"[0]", "time sign 0", Describe(message::kNotASongFile)}));
    EXPECT_EQ(truncated->measureCount, 4);
    recorder.Clear();

    const auto missing = test::SongTestFolder() / "missing.ksd";
    // A missing file is no error. The song is made from the arguments, 3 beats and key 17 here,
    // without a message, and still carries the path that was asked for.
    auto song = LoadFromFile(missing, 32, 3, 17, recorder.reporter);
    EXPECT_TRUE(recorder.Lines().empty());
    EXPECT_EQ(song->measureCount, 32);
    EXPECT_EQ(song->beatsPerMeasure, 3);
    EXPECT_EQ(FieldText(song->keyName), "Bm");
    EXPECT_EQ(song->formatWord, 1);
    EXPECT_EQ(song->sourcePath, missing.string());

    // A folder reads as a file of no bytes.
    auto folder = LoadFromFile(test::SongTestFolder(), 32, 4, 0, recorder.reporter);
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{"[0]", "time sign 0", Describe(message::kNotASongFile)}));
    EXPECT_EQ(folder->measureCount, 4);
    recorder.Clear();

    // A pipe is not a song file: it gives the empty song at once instead of
    // waiting for a writer.
    const auto pipe = test::SongTestFolder() / "pipe.ksd";
    // Opening a pipe to read normally blocks until a writer opens it, and none does here. mkfifo
    // fails if the name is taken, and the test then stops, since the load would no longer be of a
    // fresh pipe.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto fromPipe = LoadFromFile(pipe, 32, 4, 0, recorder.reporter);
    EXPECT_TRUE(recorder.Lines().empty());
    EXPECT_EQ(fromPipe->measureCount, 32);
}

TEST(SongFile, LyricsOfNonNotesMoveIntoTextBuffers) {
    auto writer = SongImageWriter::FullFile();
    // A lyric is 8 bytes, so cell 0 is walked as 24. After the ten letters the first zero ends
    // buffer 0, the other five zeros of lyric 1 end buffers 1 to 5, and six zeros of lyric 2 end
    // buffers 6 to 11. Cell 1 holds a note and keeps its lyric.
    writer.Trailer(1, 4, 0, 0)
        .Tempo(100)
        .Cell(0, Rest, Hold, TwoPart, {"abcdefgh", "ij"})
        .Cell(1, 60, Hold, TwoPart, {"no"})
        .Cell(2, Rest, Hold, TwoPart, {"kept"});
    auto song = Load(writer, "lyrics.ksd");
    // Lyric 0 runs on into lyric 1 (no terminator); every zero byte then ends a buffer.
    EXPECT_EQ(std::string_view(song->textBuffers[0].data()), "abcdefghij");
    EXPECT_EQ(song->cells[0].lyric[0][0], 0);
    EXPECT_EQ(song->cells[0].lyric[1][0], 0);
    EXPECT_EQ(song->LyricAt(0, 1, 0), "no");
    // The twelve buffers are used up within cell 0: cell 2 keeps its lyric.
    EXPECT_EQ(song->LyricAt(0, 2, 0), "kept");

    // Here the twelfth buffer ends with the last byte of cell 0.
    auto exact = SongImageWriter::FullFile();
    // Each lyric is four letters and four zeros and so ends four buffers: the texts land in 0, 4
    // and 8, and 3 times 4 uses up all twelve. Cell 1 must then find none left.
    exact.Trailer(1, 4, 0, 0).Tempo(100).Cell(0, Rest, Hold, TwoPart, {"abcd", "efgh", "ijkl"});
    exact.Cell(1, Rest, Hold, TwoPart, {"kept"});
    auto exactSong = Load(exact, "lyrics-exact.ksd");
    EXPECT_EQ(std::string_view(exactSong->textBuffers[0].data()), "abcd");
    EXPECT_EQ(std::string_view(exactSong->textBuffers[4].data()), "efgh");
    EXPECT_EQ(std::string_view(exactSong->textBuffers[8].data()), "ijkl");
    EXPECT_EQ(std::string_view(exactSong->textBuffers[11].data()), "");
    EXPECT_EQ(exactSong->LyricAt(0, 1, 0), "kept");

    auto freed = SongImageWriter::FullFile();
    // A rest's lyric made of 0xCC bytes is not kept as text; its buffer ends up empty.
    freed.Trailer(1, 4, 0, 0).Tempo(100).Cell(0, Rest, Hold, TwoPart, {"\xcc\xcc"});
    EXPECT_EQ(Load(freed, "freed.ksd")->textBuffers[0][0], 0);
}

TEST(SongFile, SongTextBlanksAreNormalised) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view normalised;
    };
    // A blank is a space or the two bytes 0x81 0x40. A run of them becomes one space, and blanks
    // before a line break or at the end go. At the very start one blank is lost, so a single one
    // disappears and two leave one. The last case needs a walk by characters: a plain byte search
    // would find 0x81 0x40 across two of them.
    const Case kCases[] = {
        {"mixed blanks and a line break",
         "\x81\x40\x89\xcc\x81\x40 \x8e\x8c\r\n  \x8e\x9f",  // 　歌　 詞\r\n  次
         "\x89\xcc \x8e\x8c\r\n \x8e\x9f"},
        {"two full-width blanks at the start", "\x81\x40\x81\x40\x89\xcc", " \x89\xcc"},
        {"one blank at the start", " a", "a"},
        {"blanks at the end and before a break", "a  \nb \x81\x40", "a\nb"},
        {"runs between words",
         "a   b\x81\x40\x81\x40"
         "c",
         "a b c"},
        // 0x88 0x81 is one character: its trail byte does not start a full-width blank.
        {"trail byte 0x81", "\x88\x81\x40x", "\x88\x81\x40x"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NormaliseTextBlanks(c.text), c.normalised);
    }
    auto writer = SongImageWriter::FullFile();
    // Loading applies the same rules to the song text: the double blank shrinks to one and the
    // last one goes.
    writer.Trailer(1, 4, 0, 0).Tempo(100).SongText("a  b ");
    EXPECT_EQ(FieldText(Load(writer, "text.ksd")->songText), "a b");
}

TEST(SongFile, DownloadsOfEachSize) {
    struct Case {
        std::size_t size;
        bool accepted;
        bool marks;
    };
    // A download passes with exactly 92492 bytes, or with 94540 and more, when the marks are read
    // too. 92493 lies between the two and is refused.
    for (const Case& c :
         {Case{90000, false, false}, Case{92491, false, false}, Case{92492, true, false},
          Case{92493, false, false}, Case{94540, true, true}, Case{100000, true, true}}) {
        SCOPED_TRACE(c.size);
        test::Findings recorder;
        SongImageWriter writer(c.size);
        writer.Trailer(2, 4, 0, 0).Tempo(100).ChordMarks(1, 5, 6).Cell(0, 62, Hold, TwoPart);
        auto song = FromDownload(writer.Image(), recorder.reporter);
        // A refused download gives a song of 0 measures, not the four empty ones that LoadFromFile
        // makes of an unusable file.
        EXPECT_EQ(song->measureCount, c.accepted ? 2 : 0);
        EXPECT_EQ(song->cells[0].slot[0], c.accepted ? 62 : 0);
        EXPECT_EQ(song->chordMarkA[1], c.marks ? 5 : 0);
        EXPECT_EQ(recorder.Lines().empty(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(
                recorder.Lines(),
                (std::vector<std::string>{
                    "SGDT00000004 このデータは古いデータなのでこの機能では使用できません。"}));
        }
    }
}

TEST(SongFile, DownloadIsReadWithoutTheFileCleanUps) {
    test::Findings recorder;
    auto writer = SongImageWriter::Download();
    // The ranges still hold for downloads: 400 measures become 256, key 77 becomes 0 and tempo 400
    // becomes 80. The chord name, the rest's lyric and the blanks of the text come through as
    // stored.
    writer.Trailer(400, 4, 6, 77)
        .Tempo(400)
        .Chord(0, "G9")
        .Cell(0, Rest, Hold, TwoPart, {"la"})
        .SongText("  a  b")
        .Title("song");
    auto song = FromDownload(writer.Image(), recorder.reporter);
    EXPECT_TRUE(recorder.Lines().empty());
    EXPECT_EQ(song->measureCount, 256);
    EXPECT_EQ(song->keyIndex, 0);
    EXPECT_EQ(song->formatWord, 6);
    EXPECT_EQ(song->info.tempo, 80);
    EXPECT_EQ(FieldText(song->info.title), "song");
    EXPECT_EQ(FieldText(song->beatChords[0].chordA), "G9");
    EXPECT_EQ(song->LyricAt(0, 0, 0), "la");
    EXPECT_EQ(FieldText(song->songText), "  a  b");
    EXPECT_EQ(FieldText(song->keyName), "C ");

    // An image whose measures have no beats cannot be used.
    auto noBeats = SongImageWriter::Download();
    // Zero beats bring one message and no measures here, where LoadFromFile reports three lines
    // and makes four measures.
    noBeats.Trailer(4, 0, 0, 0);
    auto empty = FromDownload(noBeats.Image(), recorder.reporter);
    EXPECT_EQ(empty->measureCount, 0);
    EXPECT_EQ(recorder.Lines().size(), 1u);
}

}  // namespace
}  // namespace kotoriba
