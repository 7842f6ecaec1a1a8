/*
 * Saves songs and reads them back to check that SongFileImage keeps what the reader gave.
 * LayoutCases builds images in each layout, with ordinary and damaged values, and
 * ExpectReadBackTheSame takes each through read, save, read and save again. The comparison starts
 * from the song as read, not from the source bytes, because the reader already changes some values
 * on the way in. Other tests cover moved texts, a MIDI import, ornament marks, tempo limits and
 * saving to disk.
 */
#include "song/song_file_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import/import_pipeline.h"
#include "song/song_data.h"
#include "song/song_file.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/song_compare.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

namespace fs = std::filesystem;
using slot::Hold;
using slot::Rest;
using slot::TwoPart;
using test::SongAspects;
using test::SongImageWriter;

// Reads an image from memory without a file on disk, giving its own length as the size.
std::unique_ptr<SongData> Read(const std::vector<std::uint8_t>& bytes) {
    return LoadFromFileBytes(bytes, bytes.size(), test::Discarded());
}

struct Case {
    const char* name;
    SongImageWriter file;
};

// The order counts: a later test takes the third entry by index, so new cases belong after it.
std::vector<Case> LayoutCases() {
    std::vector<Case> cases;
    auto shortCells = SongImageWriter::ShortCellsFile();
    shortCells.Trailer(2, 4, 5, 1)
        .Chord(0, "ABCDEFGH")
        .Chord(1, "G9")
        .Cell(0, 60, 0, 0, {"\x89\xcc"})  // 歌
        .Cell(1, Rest, 0, 0, {"text"})    // a rest's lyric: a text buffer
        .Cells(2, 14, Hold, 0, 0)
        .Cell(3, 62, 0, 0, {"la"});
    cases.push_back({"layout 1", shortCells});

    auto shortChords = SongImageWriter::ShortChordsFile();
    shortChords.Trailer(1, 4, 0, 15).Cell(0, 60, 62, 64, {"a", "b", "c"}).Chord(0, "G#m9");
    shortChords.Cells(1, 7, Hold, Hold, TwoPart).Chord(1, "C9");
    cases.push_back({"layout 2", shortChords});

    auto full = SongImageWriter::FullFile();
    full.Trailer(8, 3, 2, 23)
        .Chord(0, "Dm", "F ")
        .Chord(5, "A7", "")
        .Cell(0, Rest, Hold, TwoPart, {"one", "two"})         // rest lyrics: into the text buffers
        .Cell(1, 62, 64, TwoPart, {"\x82\xa0", "\x82\xa2-"})  // あ い-
        .Cell(2, Hold, 65, 67, {"", "x", "y"})
        .Cell(40, Rest, Hold, TwoPart, {"kept"})  // after the buffers' walk: stays
        .Title("\x8d\xf7")                        // 桜
        .Composer("composer")
        .Lyricist("lyricist")
        .Tempo(96)
        .InfoNumber(0, 7)
        .InfoNumber(4, -5)
        .InfoNumber(5, 9)
        .Bytes(90112 + 33, "extra")                                   // composerExtra
        .Bytes(90112 + 216, "reserved")                               // the block's reserved bytes
        .SongText("\x81\x40\x81\x40\x89\xcc \x81\x40 x\r\n  next  ")  // leading blanks: one stays
        .ChordMarks(0, 3, 4)
        .Bytes(94540, "A")
        .Bytes(95052, "B")
        .Bytes(95052 + 1024, "skipped")  // the 3072 bytes the reader passes over
        .Bytes(99148 + 22731, "C");
    cases.push_back({"layout 3, every block", full});

    // 90000 bytes end before the trailer and read as four empty measures. The next sizes stop
    // before the song text, right after it and right after the marks; the last is larger than the
    // whole layout.
    for (std::size_t size : {90000u, 90444u, 92492u, 94540u, 130000u}) {
        SongImageWriter sized(size);
        sized.Trailer(2, 4, 0, 3).Cell(0, 70, Hold, TwoPart, {"z"}).Tempo(200).SongText(" lone");
        sized.ChordMarks(1, 1, 2).Bytes(94540, "A").Title("sized");
        cases.push_back({"layout 3 of another size", sized});
    }

    auto fallback = SongImageWriter::FullFile();
    // The first reading takes its 3 measures from the information block. The saved image must
    // again read as 3, whichever place the count then comes from.
    fallback.Trailer(0, 7, 9, 2).U32(90112, 3).U32(90116, 0x00050003).U32(90120, 16).Tempo(100);
    cases.push_back({"measures from the information block", fallback});

    auto damaged = SongImageWriter::FullFile();
    // These load as 256 measures, key 0, tempo 80 and carriedC 0, and the saved image has to give
    // those repaired values.
    damaged.Trailer(300, 4, 0, 40).Tempo(20).InfoNumber(3, 500);
    damaged.Cell(0, Rest, Hold, TwoPart,
                 {"\xcc"
                  "freed"});  // an emptied buffer
    cases.push_back({"damaged values", damaged});

    auto slow = SongImageWriter::FullFile();
    // 30 and, below, 340 are the outermost tempos that the reader leaves alone, so saving must not
    // move them.
    slow.Trailer(1, 4, 0, 0).Tempo(30).Cells(0, 8, 60, Hold, TwoPart);
    cases.push_back({"the slowest tempo", slow});
    auto fast = SongImageWriter::FullFile();
    fast.Trailer(1, 4, 0, 0).Tempo(340).Cells(0, 8, 60, 61, 62);
    cases.push_back({"the fastest tempo", fast});

    auto longest = SongImageWriter::FullFile();
    // 256 measures of 4 beats with 2 cells each are 2048 cells, the most a song holds. Every
    // seventh then becomes a two-part cell with lyrics among the triplets.
    longest.Trailer(256, 4, 0, 5).Tempo(120).Cells(0, 2048, 60, 72, 84);
    for (int i = 0; i < 2048; i += 7) longest.Cell(i, 61, 73, TwoPart, {"ka", "ki"});
    cases.push_back({"every cell", longest});
    return cases;
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Compares two readings with a save between them. A value that the reader would repair or reshape
// a second time shows up as a difference here.
void ExpectReadBackTheSame(const std::vector<std::uint8_t>& file) {
    const auto read = Read(file);
    const std::vector<std::uint8_t> saved = SongFileImage(*read);
    // Whatever layout the song came from, it is saved in the full one. The size is fixed as long
    // as the song has no ornament marks.
    EXPECT_EQ(saved.size(), song_file::kWithReserved);
    const auto again = Read(saved);
    EXPECT_EQ(test::SongDifferences(*read, *again, SongAspects::File()),
              std::vector<std::string>{});
    // Saved again, the song gives the same bytes.
    EXPECT_TRUE(SongFileImage(*again) == saved);
}

TEST(SongFileWriter, EveryLayoutReadSavedAndReadGivesTheSameSong) {
    for (const Case& c : LayoutCases()) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.file.Image().size()) + " bytes");
        ExpectReadBackTheSame(c.file.Image());
    }
}

TEST(SongFileWriter, TheSampleSongsReadBackTheSame) {
    // The samples are found through the environment. Without the variable the test has to stop
    // here, as a path cannot be built from a null pointer.
    const char* source = std::getenv("KOTORIBA_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "samples")) {
        if (entry.path().extension() != ".ksd") continue;
        SCOPED_TRACE(entry.path().string());
        ExpectReadBackTheSame(FileBytes(entry.path()));
        ++files;
    }
    // Without this count a missing or emptied set of samples would pass with nothing checked.
    EXPECT_GE(files, 3);
}

TEST(SongFileWriter, TextsTheReaderMovesComeBackWhereTheyWere) {
    const SongImageWriter full = LayoutCases()[2].file;
    const auto read = Read(full.Image());
    ASSERT_EQ(std::string(read->textBuffers[0].data()), "one");
    // "one" takes 3 of the lyric's 8 bytes. The first of its five zeros ends buffer 0 and the
    // other four end buffers 1 to 4, so "two" begins in buffer 5.
    ASSERT_EQ(std::string(read->textBuffers[5].data()), "two");  // after four empty ones
    EXPECT_EQ(read->LyricAt(6, 4, 0), "kept");  // cell 40 of 3/4: measure 6, cell 4
    EXPECT_EQ(FieldText(read->songText), " \x89\xcc x\r\n next");
    const auto again = Read(SongFileImage(*read));
    // The reader drops a single leading blank and makes one of two. The text begins with one blank
    // after reading, so the image needs more than that one for it to come back.
    EXPECT_EQ(FieldText(again->songText), FieldText(read->songText));
    EXPECT_EQ(std::string(again->textBuffers[5].data()), "two");
}

TEST(SongFileWriter, AMidiImportSavedReadsBackAsTheImportShowedIt) {
    testing::TempDir dir;
    testing::MidiWriter midi(1, 96);
    midi.AddTrack().Tempo(0, 250000).TimeSignature(0, 3, 2).EndOfTrack();  // 240 bpm, 3/4
    auto& melody = midi.AddTrack();
    const int notes[] = {62, 64, 66, 67, 69, 71, 73, 74};
    for (int i = 0; i < 8; ++i) {
        // Only the first event waits, 96 ticks or one beat, and the notes then follow without
        // gaps. 48 ticks are an eighth and 72 one and a half, so some notes start between eighths:
        // the third at 96 + 48 + 72 = 216, or 4.5 eighths.
        melody.Lyric(i == 0 ? 96 : 0, i % 2 ? "ra" : "sa");
        melody.NoteOn(0, 0, notes[i], 100).NoteOff(i % 3 == 0 ? 48 : 72, 0, notes[i]);
    }
    melody.EndOfTrack();
    const fs::path path = midi.WriteTo(dir.Path("melody.mid"));
    auto imported = SongData::CreateEmpty();
    ImportMidiFile(path, *imported, test::Discarded());
    // An import that brought in nothing would leave two songs without measures to compare.
    ASSERT_GT(imported->measureCount, 0);
    const auto read = Read(SongFileImage(*imported));
    // The imported song is the reference, so whatever the import rounds is not counted as a
    // difference.
    EXPECT_EQ(test::SongDifferences(*imported, *read, SongAspects::Shown()),
              std::vector<std::string>{});
}

// The layout has no place for the marks of trills and turns: they follow it,
// where its readers never look, and only when the song has one.
TEST(SongFileWriter, OrnamentMarksComeBackFromTheirOwnBlock) {
    auto song = SongData::CreateEmpty();
    song->Reset(2, 4, 0, 1, test::Discarded());
    EXPECT_EQ(SongFileImage(*song).size(), song_file::kWithReserved);
    song->cells[0].slot[0] = 60;
    song->cells[5] = {{62, 64, 65}, {}};
    // One mark sits on the first slot of a two-part cell and one on the last slot of a triplet;
    // slot 1 of cell 5 stays unmarked to show that marks are kept by slot.
    song->SetOrnament(0, 0, 0, true);
    song->SetOrnament(0, 5, 2, true);
    const std::vector<std::uint8_t> image = SongFileImage(*song);
    EXPECT_EQ(image.size(), song_file::kWithOrnaments);
    const auto read = Read(image);
    EXPECT_TRUE(read->HasOrnament(0, 0, 0));
    EXPECT_TRUE(read->HasOrnament(0, 5, 2));
    EXPECT_FALSE(read->HasOrnament(0, 5, 1));
    EXPECT_EQ(test::SongDifferences(*song, *read, SongAspects::File()), std::vector<std::string>{});
    // The block is read only behind its signature, and only on notes.
    std::vector<std::uint8_t> other = image;
    other[song_file::kOrnamentsOffset] = 'X';
    EXPECT_FALSE(Read(other)->HasOrnament(0, 0, 0));
    auto onRest = SongData::CreateEmpty();
    onRest->Reset(1, 4, 0, 1, test::Discarded());
    // Set directly in the field, without SetOrnament, on a cell that holds no note.
    onRest->ornaments[0] = 7;
    EXPECT_FALSE(Read(SongFileImage(*onRest))->HasOrnament(0, 0, 0));
}

TEST(SongFileWriter, ATempoNoSongFileHoldsIsSavedAtTheNearestItHolds) {
    auto song = SongData::CreateEmpty();
    song->Reset(1, 4, 0, 1, test::Discarded());
    // The reader would turn 10, 29 and 400 into 80, so the writer has to bring them to the nearer
    // limit first: 30, 30 and 340.
    for (const auto& [tempo, saved] : {std::pair{10, 30}, {29, 30}, {400, 340}, {200, 200}}) {
        song->info.tempo = tempo;
        EXPECT_EQ(Read(SongFileImage(*song))->info.tempo, saved) << tempo;
    }
}

TEST(SongFileWriter, SaveReplacesTheFileOrLeavesItAsItWas) {
    testing::TempDir dir;
    auto song = SongData::CreateEmpty();
    song->Reset(3, 4, 1, 1, test::Discarded());
    song->cells[0].slot[0] = 67;
    const fs::path path = dir.Path("song.ksd");
    {
        // The stream closes at the end of this block, so the old content is on disk before the
        // save replaces it.
        std::ofstream old(path);
        old << "previous";
    }
    FileFailure failure;
    ASSERT_TRUE(SaveSongFile(path, *song, &failure)) << failure.Describe();
    EXPECT_EQ(FileBytes(path), SongFileImage(*song));
    EXPECT_EQ(LoadFromFile(path, 32, 4, 0, test::Discarded())->cells[0].slot[0], 67);
    // The song is the only entry in the folder, so a successful save leaves no helper file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path("")), fs::directory_iterator()), 1);

    const fs::path missing = dir.Path("no folder/song.ksd");
    // The folder does not exist, so the save must fail, name the path it was given and carry the
    // system's error number.
    EXPECT_FALSE(SaveSongFile(missing, *song, &failure));
    EXPECT_EQ(failure.path, missing);
    EXPECT_NE(failure.errorNumber, 0);
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace kotoriba
