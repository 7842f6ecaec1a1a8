/*
 * Runs the MusicXML import from text to song: a score is put together as a string, Parse reads it,
 * ImportMusicXml writes one part into a song, and the tests compare cells, heading, counts and
 * reports. Most tests go through Import, which wraps the measures in a single part named "Flute"
 * and keeps song, result and reports together. The choice of part and the mapping of metres are
 * also tested on their own, without a song.
 */
#include "import/musicxml_import.h"

#include <gtest/gtest.h>

#include "song/song_data.h"
#include "support/findings.h"
#include "support/import_fixtures.h"
#include "support/musicxml_writer.h"

namespace kotoriba {
namespace {

using namespace kotoriba::testing;

// A rest that starts with the cell. The cells after it are hold cells, since a hold prolongs a
// rest just as it does a note.
constexpr Slots kRestCell{slot::Rest, slot::Hold, slot::TwoPart};
// Nothing starts here: the note or rest from an earlier cell goes on, across a bar line too.
constexpr Slots kHoldCell{slot::Hold, slot::Hold, slot::TwoPart};
// A note that starts with the cell and lasts at least to its end. The number is the MIDI note: C5
// is 72, G4 is 67.
constexpr Slots Note(int n) { return {n, slot::Hold, slot::TwoPart}; }

// A failed read is recorded with the reader's message, yet the score is still returned: gtest's
// ASSERT macros need a function that returns void, so the test goes on with whatever was read.
MusicXmlScore Parse(const std::string& xml) {
    MusicXmlRead read =
        ReadMusicXml({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()});
    EXPECT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
    return std::move(read.score);
}

// Owns the song, so a reference taken from it is good only as long as this object lives. Tests
// therefore keep the returned value in a local before they refer to its song.
struct Imported {
    std::unique_ptr<SongData> song = SongData::CreateEmpty();
    MusicXmlImport result;
    std::vector<std::string> reports;
};

// The default of -1 names no part and leaves the choice to the import; the score built here has
// just one to take.
Imported Import(const std::string& measures, int part = -1) {
    test::Findings recorder;
    Imported imported;
    imported.result = ImportMusicXml(Parse(XmlScore({{"Flute", measures}})), part, *imported.song,
                                     recorder.reporter);
    // The recorder ends with this function, so its lines are stored in the result before it
    // returns.
    imported.reports = recorder.Lines();
    return imported;
}

// Reads cells from the start of a measure. There are two to a beat, so 6 cover a measure of three
// beats and 8 one of four.
std::vector<Slots> Cells(const SongData& song, int measure, int count) {
    std::vector<Slots> cells;
    for (int c = 0; c < count; ++c) cells.push_back(CellAt(song, measure, c));
    return cells;
}

TEST(MusicXmlImportTest, MapsMetresToSongMeasures) {
    struct Case {
        int beats, beatType;
        int songBeats, measuresPerSongMeasure;
        bool replaced;
    };
    // Lengths are counted in quarters: 3/2 is 6, while 5/8 is 2.5 and needs two measures to make
    // 5. What fits neither way, or goes beyond 8 beats, is replaced by 4 with no joining, as 9/8
    // and 9/4 are.
    const Case cases[] = {
        {4, 4, 4, 1, false}, {3, 4, 3, 1, false}, {2, 4, 2, 1, false}, {5, 4, 5, 1, false},
        {2, 2, 4, 1, false}, {3, 2, 6, 1, false}, {6, 8, 3, 1, false}, {12, 8, 6, 1, false},
        {3, 8, 3, 2, false}, {5, 8, 5, 2, false}, {9, 8, 4, 1, true},  {9, 4, 4, 1, true},
        {3, 16, 4, 1, true}, {0, 4, 4, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beats) + "/" + std::to_string(c.beatType));
        const SongMetre metre = MapMetre(c.beats, c.beatType);
        EXPECT_EQ(metre.beats, c.songBeats);
        EXPECT_EQ(metre.measuresPerSongMeasure, c.measuresPerSongMeasure);
        EXPECT_EQ(metre.replaced, c.replaced);
    }
}

TEST(MusicXmlImportTest, WritesRhythmsIntoCells) {
    struct Case {
        const char* name;
        // The first argument of XmlAttributes is the number of divisions in a quarter, and note
        // and rest lengths are counted in these. With 2 divisions, a length of 2 is a quarter and
        // fills two cells.
        std::string measures;
        int beats;
        std::vector<Slots> firstCells;  // of measure 0
        // How many notes had to leave their written time. Cases that leave it out expect the
        // rhythm to fit exactly.
        int moved = 0;
    };
    // With 3 divisions a cell is 1.5 long. The second triplet note at 1 is two thirds into cell 0,
    // the third at 2 is one third into cell 1, so they take the last and the middle slot. In the
    // 32nd case a cell is 4 divisions long: the note a quarter of the way into cell 2 goes to the
    // slot at one third, because the first slot is taken, and counts as moved.
    const Case cases[] = {
        {"a quarter and rests",
         XmlMeasure(XmlAttributes(2, 4, 4) + XmlNote("C5", 2) + XmlRest(6)),
         4,
         {Note(72), kHoldCell, kRestCell, kHoldCell, kHoldCell}},
        // The sixteenth after the beat is a straight one: a two-part cell.
        {"a dotted eighth and a sixteenth",
         XmlMeasure(XmlAttributes(4, 4, 4) + XmlNote("C5", 3) + XmlNote("D5", 1) +
                    XmlNote("E5", 4) + XmlRest(8)),
         4,
         {Note(72), {slot::Hold, 74, slot::TwoPart}, Note(76), kHoldCell, kRestCell}},
        {"triplet eighths",
         XmlMeasure(XmlAttributes(3, 4, 4) + XmlNote("C5", 1) + XmlNote("D5", 1) +
                    XmlNote("E5", 1) + XmlNote("F5", 3) + XmlRest(6)),
         4,
         {{72, slot::Hold, 74}, {slot::Hold, 76, slot::Hold}, Note(77), kHoldCell, kRestCell}},
        {"a 32nd moves to the nearest slot",
         XmlMeasure(XmlAttributes(8, 4, 4) + XmlRest(8) + XmlNote("C5", 1) + XmlNote("D5", 3) +
                    XmlNote("E5", 4) + XmlRest(16)),
         4,
         {kRestCell, kHoldCell, {72, 74, slot::Hold}, Note(76), kRestCell},
         1},
        {"6/8 in three beats",
         XmlMeasure(XmlAttributes(2, 6, 8) + XmlNote("C5", 3) + XmlNote("D5", 1) +
                    XmlNote("E5", 2)),
         3,
         {Note(72), kHoldCell, kHoldCell, Note(74), Note(76), kHoldCell}},
        {"3/8 measures in pairs",
         XmlMeasure(XmlAttributes(2, 3, 8) + XmlNote("C5", 3)) + XmlMeasure(XmlNote("D5", 3)),
         3,
         {Note(72), kHoldCell, kHoldCell, Note(74), kHoldCell, kHoldCell}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Imported imported = Import(c.measures);
        EXPECT_EQ(imported.song->beatsPerMeasure, c.beats);
        EXPECT_EQ(Cells(*imported.song, 0, static_cast<int>(c.firstCells.size())), c.firstCells);
        EXPECT_EQ(imported.result.simplified.retimed, c.moved);
        EXPECT_TRUE(imported.reports.empty());
    }
}

TEST(MusicXmlImportTest, ATieAcrossABarLineHoldsIntoTheNextMeasure) {
    // The G4 starts on the third beat, cell 4, and lasts three quarters. Its tied second half must
    // not be struck again, so measure 1 begins with hold cells instead of another Note(67).
    const Imported imported =
        Import(XmlMeasure(XmlAttributes(1, 3, 4) + XmlRest(2) +
                          XmlNote("G4", 1, "<tie type=\"start\"/>")) +
               XmlMeasure(XmlNote("G4", 2, "<tie type=\"stop\"/>") + XmlRest(1)));
    const SongData& song = *imported.song;
    EXPECT_EQ(song.measureCount, 2);
    EXPECT_EQ(Cells(song, 0, 6), (std::vector<Slots>{kRestCell, kHoldCell, kHoldCell, kHoldCell,
                                                     Note(67), kHoldCell}));
    EXPECT_EQ(Cells(song, 1, 6), (std::vector<Slots>{kHoldCell, kHoldCell, kHoldCell, kHoldCell,
                                                     kRestCell, kHoldCell}));
}

TEST(MusicXmlImportTest, APickupEndsTheFirstMeasure) {
    // The implicit measure holds one quarter where four are due. It is put on the last beat, cells
    // 6 and 7, behind a rest of three beats, so that the full measure after it begins on a bar
    // line of the song.
    const Imported imported = Import(
        XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 1), "number=\"0\" implicit=\"yes\"") +
        XmlMeasure(XmlNote("D5", 4)));
    const SongData& song = *imported.song;
    EXPECT_EQ(song.measureCount, 2);
    EXPECT_EQ(Cells(song, 0, 8), (std::vector<Slots>{kRestCell, kHoldCell, kHoldCell, kHoldCell,
                                                     kHoldCell, kHoldCell, Note(72), kHoldCell}));
    EXPECT_EQ(CellAt(song, 1, 0), Note(74));
}

TEST(MusicXmlImportTest, TakesKeyTempoAndHeading) {
    test::Findings recorder;
    // The creators are told apart by their type, and "poet" fills the lyricist field.
    const std::string header =
        "<work><work-title>さくら</work-title></work><identification>"
        "<creator type=\"composer\">Dvořák</creator><creator type=\"poet\">日本古謡</creator>"
        "</identification>";
    // Three flats in minor make C minor. The tempo comes from the sound element inside the
    // measure, not from the header.
    const std::string measures = XmlMeasure(XmlAttributes(1, 4, 4, -3, "minor") +
                                            "<sound tempo=\"84\"/>" + XmlNote("C5", 4));
    auto song = SongData::CreateEmpty();
    ImportMusicXml(Parse(XmlScore({{"Flute", measures}}, header)), 0, *song, recorder.reporter);
    EXPECT_EQ(song->keyIndex, 25);
    EXPECT_EQ(FieldText(song->keyName), "Cm");
    EXPECT_EQ(song->info.tempo, 84);
    EXPECT_EQ(FieldText(song->info.title), "\x82\xb3\x82\xad\x82\xe7");             // さくら
    // The song's text is CP932, which has neither "ř" nor "á". Each becomes one full-width
    // question mark, two bytes long, so the name keeps its number of letters.
    EXPECT_EQ(FieldText(song->info.composer), "Dvo\x81\x48\x81\x48k");              // Dvo？？k
    EXPECT_EQ(FieldText(song->info.lyricist), "\x93\xfa\x96\x7b\x8c\xc3\x97\x77");  // 日本古謡
}

TEST(MusicXmlImportTest, AttachesSyllablesWithHyphensAndMelismas) {
    // With 2 divisions a length of 1 is one cell, so the notes start in cells 0, 2, 4, 5, 6 and 7.
    // A syllable marked "begin" gets a hyphen because its word goes on; "end" and unmarked ones
    // get none.
    const Imported imported =
        Import(XmlMeasure(XmlAttributes(2, 4, 4) + XmlNote("C5", 2, XmlLyric("Twin", "begin")) +
                          XmlNote("D5", 2, XmlLyric("kle", "end")) +
                          XmlNote("E5", 1, XmlLyric("ah")) + XmlNote("F5", 1) +
                          XmlNote("G5", 1, XmlLyric("さ")) + XmlNote("A5", 1, XmlLyric("little"))));
    const SongData& song = *imported.song;
    // The index counts cells from the start of the song, not of a measure. The lookups below stay
    // under 8 and so within measure 0.
    auto lyric = [&song](int cell) { return std::string(FieldText(song.cells[cell].lyric[0])); };
    EXPECT_EQ(lyric(0), "Twin-");
    EXPECT_EQ(lyric(2), "kle");
    EXPECT_EQ(lyric(4), "ah");
    EXPECT_EQ(lyric(5), "");  // the melisma goes on
    EXPECT_EQ(lyric(6), "\x82\xb3");
    EXPECT_EQ(lyric(7), "little");
}

TEST(MusicXmlImportTest, ChoosesTheDefaultPart) {
    const std::string low = XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C3", 4));
    const std::string high = XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C6", 4));
    const std::string sung = XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C4", 4, XmlLyric("la")));
    // Both lines are collected as the inside of a measure first and wrapped in XmlMeasure only
    // after the loop has added its notes. The busy line has eight eighths between E4 and G4, the
    // plain one two half notes above it.
    std::string busy = XmlAttributes(2, 4, 4), plain = XmlAttributes(2, 4, 4);
    for (int i = 0; i < 8; ++i) busy += XmlNote(i % 2 ? "E4" : "G4", 1);
    plain += XmlNote("C5", 4) + XmlNote("D5", 4);
    busy = XmlMeasure(busy);
    plain = XmlMeasure(plain);
    struct Case {
        const char* name;
        std::vector<XmlPart> parts;
        int expected;
    };
    // The wanted part is at index 1 throughout, so always taking the first part would fail. A
    // flute, by name or instrument, and a voice win although they lie three octaves below the
    // other part; height decides only where names and lyrics do not.
    const Case cases[] = {
        {"a flute by name", {{"Piano", high}, {"Alto Flute", low}}, 1},
        {"a shakuhachi by instrument", {{"Piano", high}, {"Part 2", low, "Shakuhachi"}}, 1},
        {"a voice", {{"Violin", high}, {"Voice", low}}, 1},
        {"the first part with lyrics", {{"Violin", high}, {"Soprano", sung}, {"Alto", sung}}, 1},
        {"else the highest part", {{"Cello", low}, {"Violin", high}}, 1},
        {"a plain line on top over a busy one below", {{"Part 1", busy}, {"Part 2", plain}}, 1},
        {"a flute without notes is passed over", {{"Flute", ""}, {"Violin", high}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultMusicXmlPart(Parse(XmlScore(c.parts))), c.expected);
    }
    // A score without parts has nothing to choose, and -1 says so.
    EXPECT_EQ(DefaultMusicXmlPart(MusicXmlScore{}), -1);
    // The next best is offered too: the busy line under the plain one.
    const MusicXmlPartRanking ranking =
        RankMusicXmlParts(Parse(XmlScore({{"Part 1", busy}, {"Part 2", plain}})));
    EXPECT_EQ(ranking.best, 1);
    EXPECT_EQ(ranking.runnerUp, 0);
}

// The marks of a score the import carries into the song and tells of: graces
// left out, ornaments marked "tr", notes the cells cannot hold moved but kept,
// the graces and trills a MIDI file brought in wrote as very short notes read
// as the MIDI import reads them, a title from the part's name when the score
// has none.
TEST(MusicXmlImportTest, WritesWhatTheScoreMarks) {
    // A grace has no duration element and takes no time, so the note after it still starts on the
    // beat.
    const std::string grace =
        "<note><grace/><pitch><step>E</step><octave>5</octave></pitch></note>";
    const std::string trill = "<notations><ornaments><trill-mark/></ornaments></notations>";
    // With 12 divisions to the quarter a triplet eighth is 4, a whole number. This markup states
    // the 3 in the time of 2 that the length already has.
    const std::string triplet =
        "<time-modification><actual-notes>3</actual-notes>"
        "<normal-notes>2</normal-notes></time-modification>";
    // A triplet of eighths that starts on the second sixteenth of the bar: no
    // cell holds its second and third notes where they stand.
    const std::string offTheEighth =
        XmlMeasure(XmlAttributes(12, 4, 4) + XmlRest(3) + XmlNote("D5", 4, triplet) +
                   XmlNote("E5", 4, triplet) + XmlNote("F5", 4, triplet) + XmlRest(33));
    struct Case {
        const char* name;
        std::string partName;
        std::string measures;
        // In order: graces left out, ornaments marked, notes moved, notes beyond the song's end.
        MelodySimplification simplified;
        std::vector<Slots> cells;  // the first cells of measure 0
        std::string title;
    };
    // Goes into every score of the loop as a second part. Part 0 is asked for by number, so
    // neither its notes nor its name may show up in the song.
    const std::string kPiano = XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C3", 4));
    // In the triplet off the eighth a cell is 6 divisions. The notes start at 3, 7 and 11: the
    // first fits the half of cell 0, the others move to 6 and 12, the starts of cells 1 and 2, and
    // the rest at 15 takes the half of cell 2. A length of 1 in 32 divisions is a 128th and is
    // dropped as a grace; eight 32nds in turn become one D5 with a mark.
    const Case kCases[] = {
        {"a grace before its note, a trill on the next",
         "Flute",
         XmlMeasure(XmlAttributes(2, 4, 4) + grace + XmlNote("D5", 4) + XmlNote("C5", 4, trill)),
         {1, 1, 0, 0},
         {Note(74), kHoldCell, kHoldCell, kHoldCell, Note(72)},
         ""},
        {"a triplet off the eighth: every note kept, two moved",
         "Flute",
         offTheEighth,
         {0, 0, 2, 0},
         {{slot::Rest, 74, slot::TwoPart}, Note(76), {77, slot::Rest, slot::TwoPart}},
         ""},
        {"an instrument's name names no tune",
         "Part 1",
         XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 4)),
         {},
         {Note(72)},
         ""},
        {"the part's name without its instrument names the tune",
         "Piccolo, Coleraine",
         XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 4)),
         {},
         {Note(72)},
         "Coleraine"},
        {"a notation program's instrument and a staff's label name no tune",
         "Grand Piano, Upper:",
         XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 4)),
         {},
         {Note(72)},
         ""},
        {"a long title may hold an instrument's word",
         "Harp, The Harp That Once",
         XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 4)),
         {},
         {Note(72)},
         "The Harp That Once"},
        {"a grace written as a 128th before the beat",
         "Voice Oohs",
         XmlMeasure(XmlAttributes(32, 4, 4) + XmlNote("D5", 31) + XmlNote("E5", 1) +
                    XmlNote("C5", 32)),
         {1, 0, 0, 0},
         {Note(74), kHoldCell, Note(72)},
         ""},
        {"a trill written out in 32nds",
         "Flute",
         XmlMeasure(XmlAttributes(8, 4, 4) + XmlNote("D5", 1) + XmlNote("E5", 1) +
                    XmlNote("D5", 1) + XmlNote("E5", 1) + XmlNote("D5", 1) + XmlNote("E5", 1) +
                    XmlNote("D5", 1) + XmlNote("E5", 1) + XmlNote("C5", 8)),
         {0, 1, 0, 0},
         {Note(74), kHoldCell, Note(72)},
         ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto song = SongData::CreateEmpty();
        const MusicXmlImport result =
            ImportMusicXml(Parse(XmlScore({{c.partName, c.measures}, {"Piano", kPiano}})), 0, *song,
                           test::Discarded());
        EXPECT_EQ(result.simplified, c.simplified);
        EXPECT_EQ(Cells(*song, 0, static_cast<int>(c.cells.size())), c.cells);
        EXPECT_EQ(FieldText(song->info.title), c.title);
    }
    // Relies on the grace and trill case being first in the table. The dropped grace leaves no
    // mark on the D5 in cell 0; the trill marks the C5 on the third beat, cell 4.
    auto song = SongData::CreateEmpty();
    ImportMusicXml(Parse(XmlScore({{"Flute", kCases[0].measures}})), 0, *song, test::Discarded());
    EXPECT_FALSE(song->HasOrnament(0, 0, 0));
    EXPECT_TRUE(song->HasOrnament(0, 4, 0));
    // Takes the last entry of the table, which must remain the written-out trill: a case added
    // after it would be the one checked here.
    ImportMusicXml(Parse(XmlScore({{"Flute", kCases[std::size(kCases) - 1].measures}})), 0, *song,
                   test::Discarded());
    EXPECT_TRUE(song->HasOrnament(0, 0, 0));
    // Four voices named alike (a MIDI file's program): the name is no title.
    const std::string choir = XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 4));
    ImportMusicXml(Parse(XmlScore({{"Choir Aahs", choir}, {"Choir Aahs", choir}})), 0, *song,
                   test::Discarded());
    EXPECT_EQ(FieldText(song->info.title), "");
}

TEST(MusicXmlImportTest, ImportsTheChosenPartAndShiftsItsRegister) {
    test::Findings recorder;
    const std::string low = XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("G2", 4));
    const std::string high = XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 4));
    const MusicXmlScore score = Parse(XmlScore({{"Violin", high}, {"Cello", low}}));
    auto song = SongData::CreateEmpty();
    // G2 is 43, and an octave up makes 55. The result gives the part that was really used, which
    // may differ from the one asked for.
    EXPECT_EQ(ImportMusicXml(score, 1, *song, recorder.reporter).part, 1);
    EXPECT_EQ(CellAt(*song, 0, 0), Note(55));  // G2 an octave up
    // The score has no part 7, so part 0 is taken. Its note replaces the one from the import
    // before, as both write into the same song.
    EXPECT_EQ(ImportMusicXml(score, 7, *song, recorder.reporter).part, 0);
    EXPECT_EQ(CellAt(*song, 0, 0), Note(72));
}

TEST(MusicXmlImportTest, AMetreBeyondEightBeatsIsReadAsFourFour) {
    // Nine quarters in measures of four need a third measure for the last one.
    const Imported imported = Import(XmlMeasure(XmlAttributes(1, 9, 4) + XmlNote("C5", 9)));
    EXPECT_EQ(imported.song->beatsPerMeasure, 4);
    EXPECT_EQ(imported.song->measureCount, 3);
    // The import goes through with the replaced metre even though the report has the severity of
    // an error.
    EXPECT_EQ(
        imported.reports,
        std::vector<std::string>{Describe(
            {message::kMetreReplaced, Severity::Error, {std::to_string(9), std::to_string(4)}})});
}

TEST(MusicXmlImportTest, AChangeOfMetreIsTold) {
    const std::string change =
        "<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>";
    // The song keeps its first metre, and the notes follow each other without gaps. 4 + 3 + 3
    // quarters put the E5 at quarter 7, which is beat 4 of measure 1, cell 6.
    const Imported imported =
        Import(XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 4)) +
               XmlMeasure(change + XmlNote("D5", 3)) + XmlMeasure(XmlNote("E5", 3)));
    EXPECT_EQ(imported.song->beatsPerMeasure, 4);
    EXPECT_EQ(imported.song->measureCount, 3);  // 10 quarters
    EXPECT_EQ(CellAt(*imported.song, 1, 0), Note(74));
    EXPECT_EQ(CellAt(*imported.song, 1, 6), Note(76));  // the third score measure, a beat early
    // Both numbers belong to the 4/4 that is kept; the new 3/4 is not named.
    EXPECT_EQ(
        imported.reports,
        std::vector<std::string>{Describe(
            {message::kMetreChange, Severity::Error, {std::to_string(4), std::to_string(4)}})});
    // The same metre stated again is no change.
    const std::string again =
        "<attributes><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";
    EXPECT_TRUE(Import(XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 4)) +
                       XmlMeasure(again + XmlNote("D5", 4)))
                    .reports.empty());
}

TEST(MusicXmlImportTest, ALongScoreStopsAtTheSongsCapacity) {
    std::string measures = XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("C5", 4));
    // Makes 301 measures, 45 more than the song takes. The divisions stated in the first measure
    // hold for the later ones, so a length of 4 remains a whole measure.
    for (int i = 0; i < 300; ++i) measures += XmlMeasure(XmlNote("D5", 4));
    const Imported imported = Import(measures);
    EXPECT_EQ(imported.song->measureCount, 256);
    // Measure 255 is the last one and is still filled; what lies beyond it is left out with a
    // single report.
    EXPECT_EQ(CellAt(*imported.song, 255, 0), Note(74));
    EXPECT_EQ(imported.reports, std::vector<std::string>{Describe(message::kMeasureLimit)});
}

}  // namespace
}  // namespace kotoriba
