/*
 * Runs whole imports: a test composes MIDI events, writes them as a file, has ImportMidiFile fill
 * a SongData and compares the cells, lyrics, chords, key and tempo it finds there, with
 * ImportResult telling what was decided on the way. A cell is an eighth, 48 ticks at 96 per
 * quarter, so 4/4 has 8 cells. Its three Slots hold a note number, -1 for a rest or -2 for going
 * on; -3 in the third marks a cell of two parts instead of a triplet. Reports land in a recorder,
 * so tests can also ask for silence.
 */
#include "import/import_pipeline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "import/karaoke_midi_file.h"
#include "midi/midi_format0.h"
#include "midi/midi_format1.h"
#include "platform/midi_output.h"
#include "song/song_data.h"
#include "song/song_file.h"
#include "song/song_render.h"
#include "song/song_tables.h"
#include "support/findings.h"
#include "support/import_fixtures.h"
#include "support/midi_writer.h"

namespace kotoriba {
namespace {

using testing::CellAt;
using testing::MidiChunk;
using testing::MidiWriter;
using testing::Slots;
using testing::TempDir;
using testing::TimedChunk;

// Reads the syllable at the cell's first slot. One on the second sixteenth is at slot 1 and needs
// LyricAt itself.
std::string LyricOf(const SongData& song, int measure, int cell) {
    return song.LyricAt(measure, cell, 0);
}

std::string ChordA(const SongData& song, int beat) {
    return std::string(FieldText(song.beatChords[beat].chordA));
}

// Holds the song, the folder and the reports for one test. Several imports in one test write the
// same file name and fill the same song, so each import has to replace what the one before left in
// the cells that are checked.
class ImportPipelineTest : public ::testing::Test {
  protected:
    // Writes a one-track file of the chunk's events (format 0, 96 per quarter) and imports it.
    ImportResult Import(const TimedChunk& chunk, int resolution = 96) {
        // Takes events at absolute ticks. Tests that need several tracks, other chunks or delta
        // times build a MidiWriter and use the overload below.
        MidiWriter writer(0, resolution);
        chunk.WriteInto(writer.AddTrack());
        return Import(writer);
    }
    ImportResult Import(const MidiWriter& writer) {
        return ImportMidiFile(writer.WriteTo(dir_.Path("song.mid")), *song_, recorder_.reporter);
    }

    test::Findings recorder_;
    TempDir dir_;
    std::unique_ptr<SongData> song_ = SongData::CreateEmpty();
};

TEST_F(ImportPipelineTest, AQuarterNoteAtTheStart) {
    MidiWriter writer(0, 96);
    MidiChunk& track = writer.AddTrack();
    // The tempo is in microseconds per quarter: 60,000,000 / 600,000 is 100.
    track.Tempo(0, 600000);  // 100 per minute
    TimedChunk().Note(0, 0, 60, 96).End(384).WriteInto(track);
    const ImportResult result = Import(writer);
    // A chord unit is a half note, so the 384 ticks make two.
    EXPECT_EQ(result.units, 2);
    EXPECT_EQ(song_->measureCount, 1);
    EXPECT_EQ(song_->beatsPerMeasure, 4);
    EXPECT_EQ(song_->info.tempo, 100);
    EXPECT_EQ(result.melodyChannel, 0);
    EXPECT_EQ(result.roles[0], ChannelRole::Melody);
    EXPECT_EQ(result.keyName, "C");
    // The quarter note fills cells 0 and 1. The rest starts with one -1 in cell 2, and the cells
    // after it go on with -2, just as a held note would.
    const Slots kCells[] = {{60, -2, -3}, {-2, -2, -3}, {-1, -2, -3}, {-2, -2, -3},
                            {-2, -2, -3}, {-2, -2, -3}, {-2, -2, -3}, {-2, -2, -3}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(CellAt(*song_, 0, i), kCells[i]) << "cell " << i;
    // An ordinary import reports nothing.
    EXPECT_TRUE(recorder_.Lines().empty());
}

TEST_F(ImportPipelineTest, SnapsNoteStartsToSixteenthsAndTriplets) {
    struct Case {
        int tick;
        Slots cell0;
    };
    // 10 snaps down to 0, 20 up to the straight sixteenth (24), the second half of
    // a two-part cell; 16 is a triplet sixteenth and lands in slot 0 over the rest
    // before it.
    for (const Case& c : {Case{10, {60, -2, -3}}, Case{20, {-1, 60, -3}}, Case{16, {60, -2, -3}}}) {
        SCOPED_TRACE(c.tick);
        Import(TimedChunk().Note(0, c.tick, 60, 96).End(384));
        EXPECT_EQ(CellAt(*song_, 0, 0), c.cell0);
    }
}

TEST_F(ImportPipelineTest, ANoteLongerThanAMeasureEndsInARest) {
    // The note runs 116 ticks into the second measure, yet that measure starts with a rest: the
    // note is held to the bar line and no further.
    Import(TimedChunk().Note(0, 0, 60, 500).End(500));
    EXPECT_EQ(song_->measureCount, 2);
    EXPECT_EQ(CellAt(*song_, 0, 0), (Slots{60, -2, -3}));
    EXPECT_EQ(CellAt(*song_, 1, 0), (Slots{-1, -2, -3}));
}

TEST_F(ImportPipelineTest, ANoteCrossingABarLineIn34) {
    // A 3/4 measure is 288 ticks, so 768 is measure 2, cell 4. The 192 ticks are two cells before
    // the bar line and two after it, and the rest comes at cell 2 of measure 3. This shorter note
    // does go on over the bar line, unlike the one above.
    Import(TimedChunk().TimeSignature(0, 3, 2).Note(0, 768, 67, 192).End(1152));
    EXPECT_EQ(song_->beatsPerMeasure, 3);
    EXPECT_EQ(song_->measureCount, 4);
    EXPECT_EQ(CellAt(*song_, 2, 4), (Slots{67, -2, -3}));
    EXPECT_EQ(CellAt(*song_, 3, 0), (Slots{-2, -2, -3}));
    EXPECT_EQ(CellAt(*song_, 3, 2), (Slots{-1, -2, -3}));
}

TEST_F(ImportPipelineTest, MovesTheMelodyIntoTheFlutesRegister) {
    struct Case {
        std::vector<int> notes;
        NoteBounds range;
    };
    // The melody moves as a whole by octaves: 40..70 goes up 12 and 62..90 goes down 12. The third
    // melody spans 50 semitones and stays where it is.
    const Case kCases[] = {
        {{40, 55, 70}, {52, 82}},
        {{62, 75, 90}, {50, 78}},
        {{40, 65, 90}, {40, 90}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.notes.front());
        TimedChunk chunk;
        for (std::size_t i = 0; i < c.notes.size(); ++i) chunk.Note(0, i * 96, c.notes[i], 96);
        Import(chunk.End(384));
        const NoteBounds range = song_->NoteRange(-1, -1);
        EXPECT_EQ(range.low, c.range.low);
        EXPECT_EQ(range.high, c.range.high);
    }
}

TEST_F(ImportPipelineTest, KeepsTheHighestOfNotesStartingTogether) {
    Import(TimedChunk().Note(0, 0, 60, 96).Note(0, 0, 64, 96).Note(0, 96, 62, 96).End(384));
    EXPECT_EQ(CellAt(*song_, 0, 0), (Slots{64, -2, -3}));
    EXPECT_EQ(CellAt(*song_, 0, 2), (Slots{62, -2, -3}));
}

TEST_F(ImportPipelineTest, AttachesTheLyricsOfAPlainFile) {
    Import(TimedChunk()
               .Note(0, 0, 60, 96)
               .Lyric(0, "ka")
               .Note(0, 96, 62, 96)
               .Lyric(96, "^ha[ppy]")
               .Lyric(192, "xx")  // on a rest: dropped
               .Note(0, 288, 64, 96)
               .Lyric(288, "abcdefgh")
               .End(384));
    EXPECT_EQ(LyricOf(*song_, 0, 0), "ka");
    // The caret and the square brackets are marks, not part of the sung text, and go.
    EXPECT_EQ(LyricOf(*song_, 0, 2), "happy");
    EXPECT_EQ(LyricOf(*song_, 0, 4), "");
    EXPECT_EQ(LyricOf(*song_, 0, 6), "abcdefg");  // whole as far as the cell holds it
    // Lyrics in a plain file reach the cells but leave the song text empty.
    EXPECT_EQ(FieldText(song_->songText), "");
}

// Syllables in Latin script as karaoke files and songs hold them: whole as far
// as a cell's seven bytes go, without the karaoke word marks, on the note of a
// cell's second sixteenth too.
TEST_F(ImportPipelineTest, KeepsLatinSyllablesWhole) {
    Import(TimedChunk()
               .Note(0, 0, 72, 72)
               .Lyric(0, "walked")
               .Note(0, 72, 74, 24)
               .Lyric(72, " in")  // the sixteenth after a dotted eighth
               .Note(0, 96, 76, 96)
               .Lyric(96, "strength")
               .Note(0, 192, 77, 96)
               .Lyric(192, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6")  // あいうえ: three whole characters
               .End(384));
    EXPECT_EQ(song_->LyricAt(0, 0, 0), "walked");
    // Tick 72 is 24 ticks into cell 1, the second sixteenth, so the syllable is at slot 1, and its
    // leading space is gone.
    EXPECT_EQ(song_->LyricAt(0, 1, 1), "in");
    EXPECT_EQ(song_->LyricAt(0, 2, 0), "strengt");
    // Each of these characters takes two bytes. Four need eight and the cell holds seven, so the
    // text ends after six; a cut at seven would leave half a character.
    EXPECT_EQ(song_->LyricAt(0, 4, 0), "\x82\xa0\x82\xa2\x82\xa4");
    // Shortening a syllable is not reported.
    EXPECT_TRUE(recorder_.Lines().empty());
}

// A .kar file's syllables are the text events of its words track: a text
// event of another track at the first syllable's tick (a track's name written
// as text) took the first syllable's place once the tracks were merged.
TEST_F(ImportPipelineTest, AKarFileSingsTheWordsOfItsWordsTrack) {
    // MidiChunk takes delta times, unlike TimedChunk. The words come 96 ticks apart, and the
    // melody matches them with 6 ticks of silence and 90 of sound for each note after the first.
    MidiWriter writer(1, 96);
    writer.AddTrack().Tempo(0, 500000).EndOfTrack();
    writer.AddTrack().TrackName(0, "Soft Karaoke").Text(0, "@KMIDI KARAOKE FILE").EndOfTrack();
    MidiChunk& words = writer.AddTrack();
    // Texts that begin with @ are headers: @T carries the title, and neither of the two here may
    // become a syllable.
    words.TrackName(0, "Words").Text(0, "@LENGL").Text(0, "@TTwinkle");
    const char* kSyllables[] = {"\\Twin", "kle", " twin", "kle"};
    for (int i = 0; i < 4; ++i) words.Text(i == 0 ? 0 : 96, kSyllables[i]);
    words.EndOfTrack(96);
    MidiChunk& melody = writer.AddTrack();
    melody.TrackName(0, "Melody").Program(0, 0, 73).Control(0, 0, 7, 100).Control(0, 0, 10, 64);
    // This text shares tick 0 with the first syllable but stands in another track.
    melody.Text(0, "Melody");
    for (int i = 0; i < 4; ++i)
        melody.NoteOn(i == 0 ? 0 : 6, 0, 72 + i, 100).NoteOff(90, 0, 72 + i);
    melody.EndOfTrack();
    Import(writer);
    const char* kWritten[] = {"Twin", "kle", "twin", "kle"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LyricOf(*song_, 0, 2 * i), kWritten[i]) << i;
    EXPECT_EQ(FieldText(song_->info.title), "Twinkle");
    // The space before "twin" is a word break. It is kept in the song text, where the syllables
    // are joined, and dropped in the cell.
    EXPECT_EQ(FieldText(song_->songText), "Twinkle twinkle");
}

TEST_F(ImportPipelineTest, ASyllableGoesWithItsNoteWhenTheNoteIsSnapped) {
    // Played a little early or late (at 480 per quarter), each syllable on its note:
    // in the melody's track, in a track of a format 1 file beside the drums, and in
    // the karaoke lyrics chunk.
    const int kOffsets[] = {-10, 0, 12, -20, 8, -5};
    const char* kSyllables[] = {"ka", "ze", "no", "na", "ka", "ni"};
    enum class Layout { Format0, Format1, XfLyrics };
    for (Layout layout : {Layout::Format0, Layout::Format1, Layout::XfLyrics}) {
        SCOPED_TRACE(static_cast<int>(layout));
        MidiWriter writer(layout == Layout::Format1 ? 1 : 0, 480);
        TimedChunk melody;
        TimedChunk lyrics;
        TimedChunk& syllables = layout == Layout::XfLyrics ? lyrics : melody;
        for (int i = 0; i < 6; ++i) {
            const int tick = 480 + i * 480 + kOffsets[i];
            melody.Note(0, tick, 72 + i, 400);
            syllables.Lyric(tick, kSyllables[i]);
        }
        // The fourth note is played 20 ticks early, at 1900. This text at 1910 is close to it but
        // not on its start, and must neither be sung nor push out "na".
        syllables.Lyric(4 * 480 - 10, "xx");  // on no note start: dropped
        melody.End(8 * 480).WriteInto(writer.AddTrack());
        if (layout == Layout::Format1) {
            TimedChunk drums;
            // The drums are 7 ticks off the grid, so their events mix with the melody's and add
            // starts that no syllable belongs to.
            for (int i = 0; i < 16; ++i) drums.Note(9, i * 240 + 7, 42, 100);
            drums.End(8 * 480).WriteInto(writer.AddTrack());
        }
        if (layout == Layout::XfLyrics) {
            // The karaoke data follows the note track in chunks with types of their own, which is
            // why the header claims one track.
            writer.AddTrack("XFIH").Text(0, "XFhd").EndOfTrack();
            lyrics.End(8 * 480).WriteInto(writer.AddTrack("XFKM"));
            writer.ClaimTracks(1);
        }
        // A new song for each layout, so that syllables left from the one before cannot satisfy
        // the checks.
        song_ = SongData::CreateEmpty();
        Import(writer);
        for (int i = 0; i < 6; ++i) {
            // Note i belongs at tick 480 + 480 * i, and a cell is 240 ticks here: note 0 is in
            // cell 2, note 1 in cell 4.
            const int cell = 2 + 2 * i;
            SCOPED_TRACE(i);
            EXPECT_EQ(CellAt(*song_, cell / 8, cell % 8).a, 72 + i);
            EXPECT_EQ(LyricOf(*song_, cell / 8, cell % 8), kSyllables[i]);
            // The first note, played at 470, lies by its raw tick in cell 1. A syllable placed
            // without its note's correction would turn up in the cell before.
            EXPECT_EQ(LyricOf(*song_, (cell - 1) / 8, (cell - 1) % 8), "");
        }
    }
}

TEST_F(ImportPipelineTest, ADoubleStrikeMovesNoOtherSyllable) {
    // At 480 per quarter: a syllable on a note played 10 ticks early, a pitch struck
    // twice at once later in the song (the repair keeps one strike), and a late note.
    MidiWriter writer(0, 480);
    TimedChunk melody;
    melody.Note(0, 470, 72, 400).Lyric(470, "ka");
    // Once one strike is taken out, the list of notes is one shorter from here on. Matching
    // syllables to notes by position would put "no" on the wrong note.
    melody.Note(0, 1920, 74, 400).Note(0, 1920, 74, 400).Lyric(1920, "ze");
    melody.Note(0, 2890, 76, 400).Lyric(2890, "no");
    melody.End(8 * 480).WriteInto(writer.AddTrack());
    Import(writer);
    const struct {
        int cell;
        int note;
        const char* syllable;
    } kCells[] = {{1, -2, ""}, {2, 72, "ka"}, {8, 74, "ze"}, {12, 76, "no"}};
    // Cells are counted through the whole song, 8 to a measure: 1920 / 240 is cell 8, and 2890
    // belongs to cell 12, at 2880. Cell 1 shows that "ka" did not land early.
    for (const auto& c : kCells) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(CellAt(*song_, c.cell / 8, c.cell % 8).a, c.note);
        EXPECT_EQ(LyricOf(*song_, c.cell / 8, c.cell % 8), c.syllable);
    }
}

TEST_F(ImportPipelineTest, AKaraokeFileGivesSyllablesSongTextAndChords) {
    MidiWriter writer(0, 480);
    TimedChunk main;
    for (int i = 0; i < 8; ++i) main.Note(0, i * 480, 72, 480);
    main.XfChord(0, 0x31, 0).XfChord(4 * 480, 0x36, 8).XfChord(8 * 480, 0x34, 0);
    main.End(8 * 480).WriteInto(writer.AddTrack());
    writer.AddTrack("XFIH").Text(0, "XFhd").EndOfTrack();
    // The first text is a heading at the tick of the first syllable. It appears neither in cell 0
    // nor in the song text, and it must not take the place of the real syllable.
    TimedChunk()
        .Lyric(0, "<\x83\x43\x83\x93\x83\x67\x83\x8d")  // <イントロ
        .Lyric(0, "\x82\xa0")                           // あ
        .Lyric(480, "\x82\xa2/")                        // い
        .Lyric(960, "<\x82\xa4")                        // う on a new page
        .End(8 * 480)
        .WriteInto(writer.AddTrack("XFKM"));
    Import(writer.ClaimTracks(1));
    EXPECT_EQ(LyricOf(*song_, 0, 0), "\x82\xa0");
    EXPECT_EQ(LyricOf(*song_, 0, 2), "\x82\xa2");
    EXPECT_EQ(LyricOf(*song_, 0, 4), "\x82\xa4");
    // The slash after the second syllable and the < before the third together come out as two line
    // breaks. The cells hold the syllables without these marks.
    EXPECT_EQ(FieldText(song_->songText), "\x82\xa0\x82\xa2\r\n\r\n\x82\xa4");
    for (int beat = 0; beat <= 7; ++beat) EXPECT_EQ(ChordA(*song_, beat), "Am") << beat;
}

TEST_F(ImportPipelineTest, StopsAtTheLastCellOfTheSong) {
    TimedChunk chunk;
    // Quarters for 260 measures, four more than a song holds. The pitch goes round in fives, so a
    // note in the wrong measure is likely to show.
    for (int i = 0; i < 260 * 4; ++i) chunk.Note(0, i * 96, 60 + i % 5, 96);
    const ImportResult result = Import(chunk.End(260 * 384));
    EXPECT_EQ(song_->measureCount, 256);
    // The limit is reported once, not for each note left out.
    EXPECT_EQ(recorder_.Lines(),
              std::vector<std::string>{
                  "読み込める最大の小節数に達しました。ファイルを256小節以下に分割して再度、"
                  "インポートを行なってください。"});
    // Cell 6 of measure 255 is the fourth quarter there, note 255 * 4 + 3 = 1023 counted from
    // zero. 1023 % 5 is 3, so the pitch is 63.
    EXPECT_EQ(CellAt(*song_, 255, 6), (Slots{60 + 1023 % 5, -2, -3}));
    // The four measures the song cannot hold are told of.
    EXPECT_EQ(result.simplified.beyondEnd, 16);
}

TEST_F(ImportPipelineTest, FindsTheMelodyAndNamesTheChords) {
    TimedChunk chunk;
    chunk.Program(0, 0, 73).Program(1, 0, 0);
    const int melody[] = {72, 74, 76, 72, 74, 76, 77, 79, 71, 74, 77, 79, 71, 74, 77, 79};
    for (int i = 0; i < 16; ++i) chunk.Note(0, i * 48, melody[i], 48);
    for (int half = 0; half < 4; ++half) {
        const int root = half < 2 ? 48 : 43;  // C major, then G major
        // The offsets lift the triad an octave above root: 48 gives 60, 64, 67 and 43 gives 55,
        // 59, 62.
        for (int interval : {12, 16, 19}) chunk.Note(1, half * 192, root + interval, 192);
    }
    const ImportResult result = Import(chunk.End(768));
    EXPECT_EQ(result.melodyChannel, 0);
    EXPECT_EQ(result.roles[0], ChannelRole::Melody);
    EXPECT_EQ(result.roles[1], ChannelRole::Accompaniment);
    // Channel 9 has the rhythm role even though nothing sounds on it.
    EXPECT_EQ(result.roles[9], ChannelRole::Rhythm);
    EXPECT_EQ(result.units, 4);
    const char* kChords[] = {"C ", "C ", "C ", "C ", "G ", "G ", "G ", "G "};
    // Each of the four units covers two beats, so the change to G falls on beat 4, the first of
    // the second measure.
    for (int beat = 0; beat < 8; ++beat) EXPECT_EQ(ChordA(*song_, beat), kChords[beat]) << beat;
}

TEST_F(ImportPipelineTest, AChannelOverrideChoosesAnotherChannel) {
    MidiWriter writer(0, 96);
    TimedChunk().Note(0, 0, 72, 96).Note(3, 0, 65, 192).End(384).WriteInto(writer.AddTrack());
    int offered = -1;
    const ImportResult result =
        ImportMidiFile(writer.WriteTo(dir_.Path("two.mid")), *song_, recorder_.reporter,
                       [&](int& channel, const KaraokeMidiFile& file) {
                           offered = channel;
                           EXPECT_EQ(file.Resolution(), 96);
                           channel = 3;
                       });
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(result.melodyChannel, 3);
    EXPECT_EQ(CellAt(*song_, 0, 0), (Slots{65, -2, -3}));
}

TEST_F(ImportPipelineTest, OnlyDrumsGiveEmptyMeasures) {
    TimedChunk chunk;
    for (int i = 0; i < 8; ++i) chunk.Note(9, i * 96, 36, 48);
    const ImportResult result = Import(chunk.End(768));
    // Channel 0 is the answer when there is no melody, so its silence is what gets written.
    EXPECT_EQ(result.melodyChannel, 0);
    EXPECT_EQ(song_->measureCount, 2);
    EXPECT_EQ(CellAt(*song_, 0, 0), (Slots{-1, -2, -3}));
    // The rest is written anew at the start of each measure instead of going on with -2 over the
    // bar line.
    EXPECT_EQ(CellAt(*song_, 1, 0), (Slots{-1, -2, -3}));
    EXPECT_EQ(CellAt(*song_, 0, 4), (Slots{-2, -2, -3}));
}

TEST_F(ImportPipelineTest, ImportsAFormat1File) {
    MidiWriter writer(1, 96);
    // The first track holds just the tempo. Melody and tempo have to come together from different
    // tracks.
    writer.AddTrack().Tempo(0, 500000).EndOfTrack();
    TimedChunk()
        .Program(2, 0, 73)
        .Note(2, 0, 67, 96)
        .Note(2, 96, 69, 96)
        .End(384)
        .WriteInto(writer.AddTrack());
    const ImportResult result = Import(writer);
    EXPECT_EQ(result.melodyChannel, 2);
    EXPECT_EQ(CellAt(*song_, 0, 0), (Slots{67, -2, -3}));
    EXPECT_EQ(CellAt(*song_, 0, 2), (Slots{69, -2, -3}));
}

TEST_F(ImportPipelineTest, AFileThatIsNoMidiFileGivesAnEmptySong) {
    ImportMidiFile(
        testing::WriteBytes(dir_.Path("text.mid"), {'n', 'o', 't', ' ', 'M', 'I', 'D', 'I'}),
        *song_, recorder_.reporter);
    EXPECT_EQ(song_->measureCount, 0);
    // One report, and a song without measures instead of a failure the caller has to catch.
    EXPECT_EQ(recorder_.Lines().size(), 1u);
}

// A FIFO named *.mid froze the open dialog; /dev/zero never ends. Every
// reader behind the open button, the import and the tool refuses them (and
// a folder) at once, with the cannot-open report naming the path.
TEST_F(ImportPipelineTest, EveryReaderReturnsAtOnceOnFilesThatAreNoFiles) {
    const std::filesystem::path fifo = dir_.Path("fifo.mid");
    // No process writes to this pipe, and opening a FIFO to read normally waits for a writer. A
    // reader that opens it before checking what kind of file it is would hang the test rather than
    // fail it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::function<void(const std::filesystem::path&)> readers[] = {
        [this](const auto& path) { (void)MidiFormat0::Read(path, recorder_.reporter); },
        [this](const auto& path) { (void)MidiFormat1::Read(path, recorder_.reporter); },
        [this](const auto& path) { (void)ImportMidiFile(path, *song_, recorder_.reporter); },
    };
    for (const std::filesystem::path& path :
         {fifo, dir_.Path(""), std::filesystem::path("/dev/zero")}) {
        for (const auto& read : readers) {
            // Cleared before each read, so that the report seen below comes from this reader and
            // not from the one before.
            recorder_.Clear();
            read(path);
            const std::vector<std::string> lines = recorder_.Lines();
            // An assertion, because back() on an empty list below would be undefined.
            ASSERT_FALSE(lines.empty()) << path;
            EXPECT_TRUE(lines.back().starts_with("GENE01000007 ")) << path << lines.back();
            EXPECT_NE(lines.back().find(path.string()), std::string::npos) << lines.back();
        }
        EXPECT_EQ(LoadFromFile(path, 32, 4, 0, recorder_.reporter)->measureCount,
                  path == dir_.Path("") ? 4 : 32);
        EXPECT_TRUE(ReadMidiRecord(path.string()).empty());
    }
}

TEST_F(ImportPipelineTest, KeepsTheFilesBarLines) {
    struct Case {
        int numerator, power;
        // The numerator times a whole note of 384 ticks, divided by 2 to the power: 3/8 is 3 * 384
        // / 8 = 144.
        int fileMeasureTicks;
        int beats;
        int scoreMeasureOfSecondBar;  // where the file's third measure starts
        MetreFit fit;
    };
    // The score counts quarters, so 6/8 becomes 3 beats and 12/8 becomes 6. A 3/8 measure is one
    // and a half quarters; two of them share a score measure of 3 beats, and the file's third
    // measure starts score measure 1.
    const Case kCases[] = {
        {2, 2, 192, 2, 2, MetreFit::Exact},  {3, 2, 288, 3, 2, MetreFit::Exact},
        {4, 2, 384, 4, 2, MetreFit::Exact},  {6, 3, 288, 3, 2, MetreFit::Exact},
        {12, 3, 576, 6, 2, MetreFit::Exact}, {3, 3, 144, 3, 1, MetreFit::TwoMeasuresInOne},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(1 << c.power));
        const int bar = c.fileMeasureTicks;
        // The second note starts half way through the first bar and lasts one and a half bars, so
        // it ends exactly where the 76 of the third bar begins.
        const ImportResult result = Import(TimedChunk()
                                               .TimeSignature(0, c.numerator, c.power)
                                               .Note(0, 0, 72, bar / 2)
                                               .Note(0, bar / 2, 74, bar + bar / 2)
                                               .Note(0, 2 * bar, 76, bar)
                                               .End(3 * bar));
        EXPECT_EQ(song_->beatsPerMeasure, c.beats);
        EXPECT_EQ(result.metre.fit, c.fit);
        EXPECT_FALSE(result.metreChanges);
        EXPECT_EQ(CellAt(*song_, c.scoreMeasureOfSecondBar, 0).a, 76);
        // The long note goes on over the bar line it crosses.
        if (c.fit == MetreFit::Exact) {
            // With 3/8 the crossed bar line is inside score measure 0, and measure 1 starts with
            // the 76 instead, so this holds for exact fits alone.
            EXPECT_EQ(CellAt(*song_, 1, 0).a, -2);
        }
    }
}

TEST_F(ImportPipelineTest, AMetreThatDoesNotFitOrChangesIsSaid) {
    ImportResult result = Import(TimedChunk().TimeSignature(0, 9, 3).Note(0, 0, 72, 96).End(864));
    EXPECT_EQ(song_->beatsPerMeasure, 4);
    EXPECT_EQ(result.metre.fit, MetreFit::Fallback);
    // Numerator in the high byte, denominator in the low one as 8, not as the power 3 that the
    // event carries.
    EXPECT_EQ(result.timeSignature, 0x0908);

    result = Import(
        TimedChunk().TimeSignature(0, 3, 2).TimeSignature(288, 2, 2).Note(0, 0, 72, 96).End(480));
    // The first signature sets the metre for the whole song; the later change is just flagged.
    EXPECT_EQ(song_->beatsPerMeasure, 3);
    EXPECT_TRUE(result.metreChanges);
}

TEST_F(ImportPipelineTest, TakesTheTempoInEffectAtTheFirstMelodyNote) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::uint32_t>> tempos;  // tick, microseconds per quarter
        int bpm;
        bool found;
    };
    // The melody note is at tick 48. A tempo on that same tick counts and one at 96 does not,
    // unless there is none before it. 2,500,000 microseconds would be 24 per minute and is raised
    // to 30; 150,000 would be 400 and is lowered to 340. With no tempo event the song gets 120 and
    // found stays false.
    const Case kCases[] = {
        {"142 per minute", {{0, 422535}}, 142, true},
        {"none", {}, 120, false},
        {"a change after the first note is ignored", {{0, 600000}, {96, 422535}}, 100, true},
        {"a change at the first note counts", {{0, 600000}, {48, 422535}}, 142, true},
        {"only after the first note: the first one", {{96, 422535}, {192, 600000}}, 142, true},
        {"rounded", {{0, 461538}}, 130, true},  // 130.0001
        {"too slow", {{0, 2500000}}, 30, true},
        {"too fast", {{0, 150000}}, 340, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TimedChunk chunk;
        for (auto [tick, us] : c.tempos) chunk.Tempo(tick, us);
        const ImportResult result = Import(chunk.Note(0, 48, 72, 96).End(384));
        EXPECT_EQ(song_->info.tempo, c.bpm);
        EXPECT_EQ(result.tempo, c.bpm);
        EXPECT_EQ(result.fileTempo.found, c.found);
    }
}

// A tune of four measures of quarters: melody on channel 0, block chords on
// channel 1 and the bass on channel 2, one chord per measure.
TimedChunk Tune(const std::vector<int>& melody, const std::vector<std::vector<int>>& chords,
                const std::vector<int>& bass) {
    // A measure is 384 ticks and melody notes are quarters, so 16 of them cover four chords. bass
    // needs at least as many entries as chords, because it is read by the same index.
    TimedChunk chunk;
    chunk.Program(0, 0, 73).Program(1, 0, 0).Program(2, 0, 33);
    for (std::size_t i = 0; i < melody.size(); ++i) chunk.Note(0, i * 96, melody[i], 96);
    for (std::size_t m = 0; m < chords.size(); ++m) {
        for (int note : chords[m]) chunk.Note(1, m * 384, note, 384);
        chunk.Note(2, m * 384, bass[m], 384);
    }
    return chunk;
}

// A bagpipe tune in A as a player plays it: A, C# and E on the beats, each
// after a high G grace (a 32nd), ending on A.
TimedChunk PipeTune() {
    TimedChunk chunk;
    chunk.Program(0, 0, 109);
    const int tune[] = {69, 73, 76, 73, 69, 71, 73, 69, 76, 73, 71, 69, 73, 76, 71, 69};
    for (int i = 0; i < 16; ++i) {
        // Each grace lasts 10 ticks and its main note starts 12 ticks after the beat, ending on
        // the next beat. The G natural at 79 is foreign to A major and sounds as often as all the
        // tune notes together.
        chunk.Note(0, i * 96, 79, 10).Note(0, i * 96 + 12, tune[i], 84);
    }
    return chunk;
}

TEST_F(ImportPipelineTest, FindsMinorAndMajorKeys) {
    struct Case {
        const char* name;
        TimedChunk chunk;
        const char* key;
    };
    // E A C E G C A E: the notes of A minor, C major, E minor and G major alike.
    TimedChunk ambiguous;
    const int kAmbiguous[] = {64, 69, 72, 76, 67, 72, 69, 64};
    for (int i = 0; i < 8; ++i) ambiguous.Note(0, i * 96, kAmbiguous[i], 96);
    // Copies taken before any signature is added: the three cases share their notes, and the key
    // signature alone makes the difference.
    TimedChunk inAMinor = ambiguous;
    TimedChunk inAMajor = ambiguous;
    const Case kCases[] = {
        {"A minor over Am, Dm and E7",
         Tune({69, 72, 76, 69, 74, 77, 81, 77, 76, 68, 71, 74, 72, 71, 69, 69},
              {{57, 60, 64}, {57, 62, 65}, {56, 59, 62, 64}, {57, 60, 64}}, {45, 38, 40, 45}),
         "Am"},
        {"D minor over Dm, Gm, A7",
         Tune({62, 65, 69, 62, 67, 70, 74, 70, 69, 61, 64, 67, 65, 64, 62, 62},
              {{57, 62, 65}, {55, 58, 62}, {57, 61, 64, 67}, {57, 62, 65}}, {38, 43, 45, 38}),
         "Dm"},
        {"C major over C, F, G7",
         Tune({72, 76, 79, 72, 77, 81, 77, 72, 74, 71, 74, 77, 76, 74, 72, 72},
              {{55, 60, 64}, {57, 60, 65}, {55, 59, 62, 65}, {55, 60, 64}}, {48, 41, 43, 48}),
         "C"},
        {"E minor by the notes alone", ambiguous, "Em"},
        {"a key signature the notes allow", inAMinor.KeySignature(0, 0, 1), "Am"},
        {"a key signature the notes contradict", inAMajor.KeySignature(0, 3, 0), "Em"},
        {"a pipe tune in A: its high G graces tell no key", PipeTune(), "A"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The cases are const and End adds to the chunk, so each import works on a copy.
        TimedChunk chunk = c.chunk;
        const ImportResult result = Import(chunk.End(1536));
        EXPECT_EQ(result.keyName, c.key);
        // The key named in the result must also be the one the song itself points to.
        EXPECT_EQ(KeyTable[song_->keyIndex].name, c.key);
    }
}

// The note starts (ticks at 96 per quarter) and pitches the song plays.
std::vector<std::pair<int, int>> PlayedOnsets(SongData& song) {
    std::vector<std::pair<int, int>> onsets;
    int time = 0;
    for (const RenderedNote& n : RenderSongNotes(song)) {
        // Every event's delta counts, also those of note ends, which have velocity 0. Skipping
        // them before this sum would make all later starts too early.
        time += n.delta;
        // Multiplying before dividing keeps the integer result exact for places such as an eighth:
        // kRenderResolution / 2 gives 48.
        if (n.velocity > 0) onsets.push_back({time * 96 / kRenderResolution, n.note});
    }
    return onsets;
}

TEST_F(ImportPipelineTest, SixteenthRhythmsKeepTheirCellsAndTimes) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> notes;  // start tick, note; each lasts to the next
        std::vector<Slots> cells;                // the first cells of measure 0
        int gap = 0;                             // each note ends this much early
    };
    const Case kCases[] = {
        // The short rests a detached note leaves stay out of the cells' rhythm.
        {"detached: a dotted eighth and a sixteenth",
         {{0, 72}, {72, 74}, {96, 76}},
         {{72, -2, -3}, {-2, 74, -3}, {76, -2, -3}},
         2},
        {"detached: two sixteenths",
         {{0, 72}, {24, 74}, {48, 76}},
         {{72, 74, -3}, {76, -2, -3}},
         3},
        {"two sixteenths", {{0, 72}, {24, 74}, {48, 76}}, {{72, 74, -3}, {76, -2, -3}}},
        {"a dotted eighth and a sixteenth",
         {{0, 72}, {72, 74}, {96, 76}},
         {{72, -2, -3}, {-2, 74, -3}, {76, -2, -3}}},
        {"a sixteenth rest and a sixteenth", {{24, 74}, {48, 76}}, {{-1, 74, -3}, {76, -2, -3}}},
        {"a triplet", {{0, 72}, {16, 74}, {32, 76}, {48, 77}}, {{72, 74, 76}, {77, -2, -3}}},
        {"a syncopated sixteenth",
         {{0, 72}, {24, 74}, {72, 76}, {96, 77}},
         {{72, 74, -3}, {-2, 76, -3}, {77, -2, -3}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TimedChunk chunk;
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            // A note lasts until the next one starts, less the gap; the last lasts a quarter. With
            // a gap of 2 the dotted eighth from 0 to 72 sounds for 70 ticks.
            const int end = i + 1 < c.notes.size() ? c.notes[i + 1].first : c.notes[i].first + 96;
            chunk.Note(0, c.notes[i].first, c.notes[i].second, end - c.notes[i].first - c.gap);
        }
        Import(chunk.End(384));
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(CellAt(*song_, 0, static_cast<int>(i)), c.cells[i]) << "cell " << i;
        }
        // The written song is played back, and its starts must match the file's to the tick. Cells
        // that look right but sound at other times would fail here.
        EXPECT_EQ(PlayedOnsets(*song_), c.notes);
    }
}

// One cause each of a melody that a converter or a player wrote out in full;
// every fixture is a flute line over a chordal piano at 96 per quarter.
TEST_F(ImportPipelineTest, WritesWhatThePlayerReads) {
    struct Case {
        const char* name;
        std::function<void(TimedChunk&)> melody;
        std::vector<std::pair<int, Slots>> cells;  // (cell of measure 0 or 1 as 0..15, slots)
        MelodySimplification simplified;
        int upbeat = 0;
    };
    // Most melodies start with four quarters of 72, so the figure under test begins at tick 384,
    // cell 8. The counts expected after the cells are, in order, graces left out, ornaments
    // written as one note, and notes that had to take another place. The last number, where given,
    // is the upbeat in sixteenths.
    const Case kCases[] = {
        {"a grace before a downbeat: the main note stands on its beat",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             // The main note starts 12 ticks late and lasts until 576. It is written from the
             // beat, as if the grace took no time.
             c.Note(0, 384, 79, 12).Note(0, 396, 74, 180);  // a 32nd grace, the main note late
             for (int i = 6; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{8, {74, -2, -3}}},
         {1, 0, 0}},
        {"a trill over two beats is its one note held",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             // Sixteen notes of 12 ticks fill 192 ticks, which is cells 8 to 11. The first pitch,
             // 76, is the one held.
             for (int k = 0; k < 16; ++k) c.Note(0, 384 + k * 12, k % 2 == 0 ? 76 : 77, 12);
             for (int i = 6; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{8, {76, -2, -3}}, {9, {-2, -2, -3}}, {11, {-2, -2, -3}}},
         {0, 1, 0}},
        {"a triplet off the eighth keeps its notes in order",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             // The starts are 0, 24, 40 and 56 ticks after the beat. The third lies between a
             // place in cell 8 and the start of cell 9; it goes to cell 9 and the fourth follows
             // it there, so the order is kept.
             c.Note(0, 384, 74, 24).Note(0, 408, 76, 16).Note(0, 424, 77, 16).Note(0, 440, 79, 40);
             for (int i = 5; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{8, {74, 76, -3}}, {9, {77, 79, -2}}, {10, {72, -2, -3}}},
         {0, 0, 1}},
        // Eight 32nds in a quarter need eight places where two cells hold six:
        // the fewest moves in all take the last place before them and the first
        // after, and no note is left out.
        {"a run of 32nds takes the triplet places around it",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             const int run[] = {67, 69, 71, 72, 74, 76, 77, 79};
             for (int k = 0; k < 8; ++k) c.Note(0, 384 + 12 * k, run[k], 12);
             for (int i = 5; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{7, {-2, -2, 67}}, {8, {69, 71, 72}}, {9, {74, 76, 77}}, {10, {79, 72, -2}}},
         {0, 0, 6}},
        {"written 32nds before a beat stay notes",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             // These two notes are as short as the grace in the first case, but they follow a note
             // that ends where they begin and they lead to the next beat. Cell 9 turns into a
             // triplet cell to hold both.
             c.Note(0, 384, 72, 72).Note(0, 456, 74, 12).Note(0, 468, 76, 12).Note(0, 480, 77, 96);
             for (int i = 6; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{8, {72, -2, -3}}, {9, {-2, 74, 76}}, {10, {77, -2, -3}}},
         {0, 0, 1}},
        {"graces played before the beat leave the main note on it",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             // Three notes of 3 ticks each, the last ending on the beat. They sound over the end
             // of the quarter before, whose cell 7 must still read as held.
             c.Note(0, 375, 81, 3).Note(0, 378, 79, 3).Note(0, 381, 81, 3).Note(0, 384, 76, 96);
             for (int i = 5; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{7, {-2, -2, -3}}, {8, {76, -2, -3}}},
         {3, 0, 0}},
        {"a piper's grip of five graces on the beat, most of its note, leaves the note on it",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             const int grip[] = {79, 71, 76, 71, 67};
             // The five graces take 60 of the beat's 96 ticks, so the main note starts at 444,
             // inside cell 9. It has to be written in cell 8 all the same.
             for (int k = 0; k < 5; ++k) c.Note(0, 384 + 12 * k, grip[k], 11);
             c.Note(0, 444, 71, 36);
             for (int i = 5; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{8, {71, -2, -3}}, {9, {-2, -2, -3}}, {10, {72, -2, -3}}},
         {3, 1, 0}},  // its last three graces turn on the note: a mordent
        {"a roll as abc2midi plays it (note, cut, note, tap, note) is its note",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             // The five parts last 48, 12, 36, 12 and 36 ticks, 144 together, which is the length
             // of the one note written in cells 8 to 10.
             c.Note(0, 384, 76, 48).Note(0, 432, 77, 12).Note(0, 444, 76, 36);
             c.Note(0, 480, 74, 12).Note(0, 492, 76, 36).Note(0, 528, 72, 48);
             for (int i = 6; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{8, {76, -2, -3}}, {9, {-2, -2, -3}}, {10, {-2, -2, -3}}, {11, {72, -2, -3}}},
         {0, 1, 0}},
        {"a cut between two notes of one pitch parts them",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             // One cut alone does not make a roll: both notes stay, and the second is written at
             // 432, where the cut starts, not at 444.
             c.Note(0, 384, 76, 48).Note(0, 432, 79, 12).Note(0, 444, 76, 84);
             for (int i = 6; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{8, {76, -2, -3}}, {9, {76, -2, -3}}, {10, {-2, -2, -3}}},
         {1, 0, 0}},
        {"a tremolo is its one note held",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             // Twelve strikes 12 ticks apart, each with 2 ticks of silence after it, run from 384
             // to 528 and become one note of three cells.
             for (int k = 0; k < 12; ++k) c.Note(0, 384 + 12 * k, 74, 10);
             c.Note(0, 528, 72, 48);
             for (int i = 6; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{8, {74, -2, -3}}, {10, {-2, -2, -3}}, {11, {72, -2, -3}}},
         {0, 1, 0}},
        {"an upbeat of one eighth ends the first measure",
         [](TimedChunk& c) {
             c.Note(0, 0, 67, 48);
             for (int bar = 0; bar < 4; ++bar) {
                 // The first full bar starts at tick 48, while the piano below plays half notes
                 // from tick 0, so the chords give no sign of this bar line. The song is moved by
                 // seven cells, which puts the upbeat in cell 7.
                 c.Note(0, 48 + bar * 384, 72, 192).Note(0, 48 + bar * 384 + 192, 74, 96);
                 c.Note(0, 48 + bar * 384 + 288, 71, 96);
             }
         },
         {{7, {67, -2, -3}}, {8, {72, -2, -3}}},
         {},
         2},
        {"an upbeat of three eighths",
         [](TimedChunk& c) {
             c.Note(0, 0, 67, 48).Note(0, 48, 69, 48).Note(0, 96, 71, 48);
             for (int bar = 0; bar < 4; ++bar) {
                 // The bars start at 144, three eighths or six sixteenths in, so the upbeat fills
                 // cells 5 to 7.
                 c.Note(0, 144 + bar * 384, 72, 288).Note(0, 144 + bar * 384 + 288, 74, 96);
             }
         },
         {{5, {67, -2, -3}}, {7, {71, -2, -3}}, {8, {72, -2, -3}}},
         {},
         6},
        {"a rolled chord is its top note on the beat",
         [](TimedChunk& c) {
             for (int i = 0; i < 4; ++i) c.Note(0, i * 96, 72, 96);
             // The three notes start 10 ticks apart but all end at 576. That common end makes them
             // a chord and not graces before a note, so every count stays zero.
             c.Note(0, 384, 67, 192).Note(0, 394, 72, 182).Note(0, 404, 76, 172);
             for (int i = 6; i < 12; ++i) c.Note(0, i * 96, 72, 96);
         },
         {{8, {76, -2, -3}}, {9, {-2, -2, -3}}, {10, {-2, -2, -3}}, {12, {72, -2, -3}}},
         {}},
        // Notation programs write a pickup as a first measure of its own
        // length: the metre is the signature that follows it.
        {"a pickup measure of its own (1/4 before 4/4)",
         [](TimedChunk& c) {
             // The 1/4 signature covers the first 96 ticks only. The quarter before tick 96 is the
             // upbeat, four sixteenths, and stands in cells 6 and 7 of a 4/4 measure.
             c.TimeSignature(0, 1, 2).TimeSignature(96, 4, 2).Note(0, 0, 67, 96);
             for (int bar = 0; bar < 4; ++bar) {
                 c.Note(0, 96 + bar * 384, 72, 192).Note(0, 96 + bar * 384 + 192, 74, 192);
             }
         },
         {{6, {67, -2, -3}}, {8, {72, -2, -3}}, {12, {74, -2, -3}}},
         {},
         4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TimedChunk chunk;
        chunk.Program(0, 0, 73).Program(1, 0, 0);
        c.melody(chunk);
        for (int half = 0; half < 12; ++half) {
            // The triads, 48, 52 and 55, lie below all the melodies, so channel 0 stays the melody
            // and the figure under test is what gets written.
            for (int interval : {0, 4, 7}) chunk.Note(1, half * 192, 48 + interval, 192);
        }
        const ImportResult result = Import(chunk.End(12 * 192));
        EXPECT_EQ(result.melodyChannel, 0);
        EXPECT_EQ(result.simplified, c.simplified);
        EXPECT_EQ(result.upbeatSixteenths, c.upbeat);
        for (const auto& [cell, slots] : c.cells) {
            // Cells run on over the bar line: cell 8 is measure 1, cell 0.
            EXPECT_EQ(CellAt(*song_, cell / 8, cell % 8), slots) << "cell " << cell;
        }
    }
}

}  // namespace
}  // namespace kotoriba
