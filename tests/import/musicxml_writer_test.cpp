/*
 * Writes songs as MusicXML and checks the result from two sides. One reads the text back through
 * ReadMusicXml and ImportMusicXml and lists the differences from the song. The other parses the
 * XML directly and adds up durations, so an error that writer and reader share can still show.
 * Cases supplies songs to both, and random songs go through the first. A song has to be in
 * canonical shape before the comparison, because an imported one is. The remaining tests cover the
 * instrument, the archive's entries and saving to a file.
 */
#include "import/musicxml_writer.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <array>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "import/musicxml_import.h"
#include "import/musicxml_reader.h"
#include "song/song_data.h"
#include "song/song_edit.h"
#include "song/song_tables.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/song_cells.h"
#include "support/song_compare.h"

namespace kotoriba {
namespace {

using test::Cells;
using test::H;
using test::R;
using test::T;

// A song of cells in the shape an import gives.
std::unique_ptr<SongData> SongOf(int measures, int beats, const Cells& cells, int key = 0) {
    // A cell is half a beat with three slots. T in the third slot splits it in two, and another
    // value there makes it a triplet; H holds what came before and R rests. So {60, 62, T} is two
    // sixteenths and {64, 65, 67} is three notes in the time of an eighth.
    auto song = test::SongOfCells(measures, beats, cells, key);
    // ReadBack returns an imported song, so the original needs the same shape, or equal music
    // could be reported as different.
    Canonicalise(*song);
    return song;
}

// The status is checked with EXPECT because an ASSERT needs a function that returns void. After a
// failed read the import therefore still runs, on whatever score came back.
std::unique_ptr<SongData> ReadBack(const std::string& xml) {
    const MusicXmlRead read =
        ReadMusicXml({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()});
    EXPECT_EQ(read.status, MusicXmlStatus::Ok) << read.message << read.detail;
    auto song = SongData::CreateEmpty();
    ImportMusicXml(read.score, -1, *song, test::Discarded());
    return song;
}

void ExpectReadBackTheSame(const SongData& song, Notation notation = Notation::TozanShakuhachi) {
    const auto back = ReadBack(MusicXmlText(song, notation));
    EXPECT_EQ(test::SongDifferences(song, *back, test::SongAspects::Shown()),
              std::vector<std::string>{});
}

struct Case {
    const char* name;
    std::function<std::unique_ptr<SongData>()> song;
};

// The order matters: the test that saves to a file takes the syllables song by its index, 4, so
// new cases belong after it.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Three measures of four beats take 24 cells. The 83 in cell 7 is held into cell 8, over the
    // first bar line, and the 67 of cell 12 runs over the second into the first third of a triplet
    // in cell 17.
    cases.push_back({"sixteenths, triplets, rests and ties over the bar line", [] {
                         return SongOf(3, 4, {{60, 62, T}, {64, 65, 67}, {69, H, 71}, {72, 74, H},
                                              {H, 76, 77}, {R, 79, T},   {81, R, T},  {83, H, T},
                                              {H, H, T},   {R, 60, 62},  {64, R, 65}, {H, R, H},
                                              {67, H, T},  {H, H, T},    {H, H, T},   {H, H, T},
                                              {H, H, T},   {H, 69, 70},  {H, H, T},   {R, H, T},
                                              {72, H, T},  {H, H, T},    {H, H, T},   {H, H, T}});
                     }});
    // The note starts in cell 1 and the rest in cell 22 ends it, so it lasts 21 cells, or ten and
    // a half beats. It crosses both bar lines and has to be written in tied pieces.
    cases.push_back({"a note longer than a measure", [] {
                         Cells cells(24, {H, H, T});
                         cells[1] = {62, H, T};
                         cells[22] = {R, H, T};
                         return SongOf(3, 4, cells);
                     }});
    cases.push_back({"a one-slot rest between two notes stays", [] {
                         return SongOf(1, 2, {{60, R, T}, {62, H, T}, {64, H, R}, {65, H, T}});
                     }});
    cases.push_back({"low notes stay in their octave", [] {
                         return SongOf(1, 4,
                                       {{36, H, T},
                                        {40, H, T},
                                        {43, H, T},
                                        {47, H, T},
                                        {50, H, T},
                                        {1, H, T},
                                        {127, H, T},
                                        {H, H, T}});
                     }});
    cases.push_back({"syllables", [] {
                         auto song = SongOf(2, 4,
                                            {{60, H, T},
                                             {62, 64, T},
                                             {65, H, T},
                                             {67, 69, 71},
                                             {72, H, T},
                                             {74, H, T},
                                             {76, H, T},
                                             {77, H, T},
                                             {60, 62, T}});
                         // A position is cell and slot, so {3, 1} is the middle note of the
                         // triplet. A closing hyphen means that the word goes on, while the lone
                         // hyphen has to come back as a text of its own.
                         const std::pair<SlotPosition, const char*> syllables[] = {
                             {{0, 0}, "\x82\xb3"},          // さ
                             {{1, 0}, "\x82\xad-"},         // く- (a word goes on)
                             {{1, 1}, "\x82\xe7-"},         // ら-
                             {{2, 0}, "\x82\xb3"},          // さ (its end)
                             {{3, 0}, "-"},                 // a hyphen alone
                             {{3, 1}, "mornin-"},           // seven bytes
                             {{4, 0}, "<&>\"'"},            // XML's own characters
                             {{5, 0}, "\x89\xcc\x8e\x8c"},  // 歌詞
                             {{8, 1}, "end"},
                         };
                         for (const auto& [at, text] : syllables) SetSyllable(*song, at, text);
                         song->SetOrnament(0, 1, 0, true);  // a trill on く
                         song->SetOrnament(0, 3, 2, true);  // and on a triplet's third
                         return song;
                     }});
    cases.push_back(
        {"every chord quality, no chord and a chord inside a note", [] {
             Cells cells(48, {H, H, T});
             for (int i = 0; i < 48; i += 2)
                 cells[static_cast<std::size_t>(i)] = {60 + i / 2, H, T};
             cells[3] = {62, H, T};  // a half note from beat 2: beat 3's chord inside it
             auto song = SongOf(6, 4, cells);
             // q is the beat, the quality and, modulo 12, the root. Beats 21 to 23 are overwritten
             // below, so each quality is covered as long as the table has at most 21 entries.
             for (int q = 0; q < static_cast<int>(ChordQualities.size()); ++q) {
                 SetFieldText(song->beatChords[q].chordA, ChordSymbolText({q % 12, q}));
             }
             SetFieldText(song->beatChords[21].chordA, "Skip");
             SetFieldText(song->beatChords[22].chordA, "Skip");
             SetFieldText(song->beatChords[23].chordA, "G ");
             return song;
         }});
    cases.push_back({"the song's information", [] {
                         auto song = SongOf(1, 4, {{67, H, T}});
                         SongInformation information = InformationOf(*song);
                         information.title = "\x8d\xf7 & <song>";                    // 桜
                         information.composer = "\x93\xfa\x96\x7b\x8c\xc3\x89\x77";  // 日本古謡
                         information.lyricist = "someone \"else\"";
                         information.tempo = 340;
                         information.keyIndex = 27;
                         SetInformation(*song, information);
                         return song;
                     }});
    for (int beats = 1; beats <= 8; ++beats) {
        // beats is captured by value because the function runs after the loop has moved on. Cell 2
        // * beats - 1 is the last of the first measure, so its 65 is held over the bar line. With
        // one beat that is cell 1 again, and 65 replaces the pair set there.
        cases.push_back({"every metre", [beats] {
                             Cells cells(static_cast<std::size_t>(4 * beats), {H, H, T});
                             cells[1] = {62, 64, T};
                             cells[static_cast<std::size_t>(2 * beats - 1)] = {65, H, T};
                             return SongOf(2, beats, cells);
                         }});
    }
    for (int key = 0; key < kKeyCount; ++key) {
        // The pitches are the five black keys, which sharp and flat keys can spell differently;
        // the same numbers must come back either way.
        cases.push_back(
            {"every key", [key] {
                 return SongOf(1, 4, {{61, 63, T}, {66, 68, 70}, {R, H, T}, {73, H, T}}, key);
             }});
    }
    cases.push_back({"no measure", [] {
                         auto song = SongData::CreateEmpty();
                         song->Reset(1, 4, 0, 1, test::Discarded());
                         return song;
                     }});
    return cases;
}

TEST(MusicXmlWriter, OurReaderReadsTheSongBack) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        ExpectReadBackTheSame(*c.song());
    }
}

// Songs of random notes, rests, triplets, ties, syllables and chords, in the
// shape an import gives them.
TEST(MusicXmlWriter, RandomSongsReadBackTheSame) {
    // The standard fixes the sequence of mt19937, so this seed gives the same draws on each run.
    // An added or moved call to random changes the songs after it.
    std::mt19937 random(28);
    for (int round = 0; round < 300; ++round) {
        const int beats = 1 + static_cast<int>(random() % 8);
        const int measures = 1 + static_cast<int>(random() % 6);
        auto song = NewSong(beats, measures, static_cast<int>(random() % kKeyCount));
        auto value = [&] {
            // Out of ten draws four hold, one rests and five strike a pitch from 48 to 87.
            const unsigned r = random() % 10;
            return r < 4 ? H : r < 5 ? R : 48 + static_cast<int>(random() % 40);
        };
        for (int c = 0; c < song->CellsInSong(); ++c) {
            SongCell& cell = song->cells[c];
            cell.slot[0] = value();
            cell.slot[1] = value();
            cell.slot[2] = random() % 4 == 0 ? value() : T;
            for (int s = 0; s < 2; ++s) {
                if (IsNote(cell.slot[s]) && random() % 3 == 0)
                    SetFieldText(cell.lyric[s], random() % 2 ? "la" : "li-");
            }
        }
        for (int b = 0; b < song->BeatsInSong(); ++b) {
            if (random() % 3 == 0) {
                // Elements in braces are evaluated from left to right, so the root is drawn before
                // the quality whatever the compiler.
                SetFieldText(song->beatChords[b].chordA,
                             ChordSymbolText({static_cast<int>(random() % 12),
                                              static_cast<int>(random() % ChordQualities.size())}));
            }
        }
        Canonicalise(*song);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectReadBackTheSame(*song);
    }
}

// Twelve units to a quarter keep triplets whole: a 16th is 3, and in a triplet 3 * 2 / 3 = 2. A
// missing or unknown type makes at() throw, which fails the test instead of counting as 0.
int TypeLength(std::string_view type) {
    static const std::map<std::string_view, int> kLengths = {
        {"whole", 48}, {"half", 24}, {"quarter", 12}, {"eighth", 6}, {"16th", 3}};
    return kLengths.at(type);
}

// Every note's written value is its duration, and every measure is full.
TEST(MusicXmlWriter, EveryNoteIsWrittenAsTheValueItLasts) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto song = c.song();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(MusicXmlText(*song, Notation::Shinobue).c_str()));
        const int measureLength = 12 * song->beatsPerMeasure;
        int measures = 0;
        for (pugi::xml_node measure :
             document.child("score-partwise").child("part").children("measure")) {
            int total = 0;
            int open = 0;  // tuplets
            for (pugi::xml_node note : measure.children("note")) {
                const int duration = note.child("duration").text().as_int();
                total += duration;
                // A whole-measure rest lasts as long as the measure in whatever metre, so it is
                // compared with that and not with a written value.
                if (note.child("rest").attribute("measure")) {
                    EXPECT_EQ(duration, measureLength);
                    continue;
                }
                int written = TypeLength(note.child_value("type"));
                // A dotted eighth is 6 + 3 = 9 and a triplet eighth 6 * 2 / 3 = 4. One dot and the
                // ratio 3 to 2 are what this sum understands.
                if (note.child("dot")) written += written / 2;
                if (note.child("time-modification")) written = written * 2 / 3;
                EXPECT_EQ(written, duration);
                for (pugi::xml_node tuplet : note.child("notations").children("tuplet"))
                    open += std::string_view(tuplet.attribute("type").value()) == "start" ? 1 : -1;
                EXPECT_GE(open, 0);
                EXPECT_LE(open, 1);
                // The last note of a triplet has already brought open back to 0, so its own tuplet
                // mark identifies it. A note thus carries time-modification exactly when it
                // belongs to a bracket.
                EXPECT_EQ(static_cast<bool>(note.child("time-modification")),
                          open == 1 || note.child("notations").child("tuplet"));
            }
            EXPECT_EQ(open, 0);
            EXPECT_EQ(total, measureLength);
            ++measures;
        }
        // A song without measures is still written with one.
        EXPECT_EQ(measures, std::max(song->measureCount, 1));
    }
}

TEST(MusicXmlWriter, OnePartWithTheInstrumentOfTheNotation) {
    const auto song = SongOf(1, 4, {{67, H, T}});
    struct Row {
        Notation notation;
        const char* name;
        int program;
    };
    for (const Row& row :
         {Row{Notation::KinkoShakuhachi, "尺八", 78}, Row{Notation::Shinobue, "篠笛", 78},
          Row{Notation::TaishogotoStandard, "大正琴", 16}}) {
        const std::string xml = MusicXmlText(*song, row.notation);
        const MusicXmlRead read =
            ReadMusicXml({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()});
        ASSERT_EQ(read.score.parts.size(), 1u);
        EXPECT_EQ(read.score.parts[0].name, row.name);
        EXPECT_EQ(read.score.parts[0].instrument, row.name);
        EXPECT_EQ(read.score.parts[0].program, row.program);
        EXPECT_EQ(read.score.software, kMusicXmlSoftware);
    }
}

// Gives the names in archive order and marks the uncompressed entries, so one comparison covers
// order, names and method. An archive that does not open gives an empty list.
std::vector<std::string> EntriesOf(const std::vector<std::uint8_t>& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the memory with the vector, which must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    std::vector<std::string> names;
    if (!archive) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        names.push_back(std::string(stat.name) +
                        (stat.comp_method == ZIP_CM_STORE ? " stored" : ""));
    }
    zip_discard(archive);
    return names;
}

TEST(MusicXmlWriter, SavedPlainAndCompressedAndReadBackFromTheFile) {
    testing::TempDir dir;
    const auto song = Cases()[4].song();
    for (const char* name : {"song.musicxml", "song.MXL"}) {
        SCOPED_TRACE(name);
        FileFailure failure;
        ASSERT_TRUE(SaveMusicXmlFile(dir.Path(name), *song, Notation::TozanShakuhachi, &failure))
            << failure.Describe();
        const MusicXmlRead read = ReadMusicXmlFile(dir.Path(name));
        ASSERT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
        auto back = SongData::CreateEmpty();
        ImportMusicXml(read.score, -1, *back, test::Discarded());
        EXPECT_EQ(test::SongDifferences(*song, *back, test::SongAspects::Shown()),
                  std::vector<std::string>{});
    }
    // The mimetype entry comes first and uncompressed, so that a program can recognise the type
    // from the first bytes of the file.
    const auto container = MxlContainer(MusicXmlText(*song, Notation::TozanShakuhachi));
    ASSERT_TRUE(container);
    EXPECT_EQ(
        EntriesOf(*container),
        (std::vector<std::string>{"mimetype stored", "META-INF/container.xml", "score.musicxml"}));
    FileFailure failure;
    // The directory none was not created, so saving has to fail and report the full path it tried.
    EXPECT_FALSE(SaveMusicXmlFile(dir.Path("none/song.mxl"), *song, Notation::Shinobue, &failure));
    EXPECT_EQ(failure.path, dir.Path("none/song.mxl"));
}

}  // namespace
}  // namespace kotoriba
