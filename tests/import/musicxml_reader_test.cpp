/*
 * Feeds small scores to the reader, as MusicXML text or as zip containers, and compares the score
 * that comes back. Text goes in through Read, straight from memory; tests of files write one under
 * TempPath, read it with ReadMusicXmlFile and delete it before they check the result. Table tests
 * loop over their rows under SCOPED_TRACE, so a failure names its row. Starts and lengths are in
 * quarter notes and pitches are MIDI numbers, so a written duration has to be divided by the
 * score's divisions to get the expected value.
 */
#include "import/musicxml_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/musicxml_writer.h"

namespace kotoriba {
namespace {

using namespace kotoriba::testing;

// The length goes along with the pointer, so the reader needs no closing zero. The bytes belong to
// xml, which has to outlive the call; a temporary passed as the argument does.
MusicXmlRead Read(const std::string& xml) {
    return ReadMusicXml({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()});
}

// The seed stays the same through one pass over the tests, so equal names give equal paths, and
// two files that exist together need different names. Nothing is created here: the caller writes
// the file and removes it.
std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("kotoriba-musicxml-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
}

// Start and length are in quarter notes: N(2, 1.5, 70) starts on the third beat and lasts a dotted
// quarter. Other fields stay as MusicXmlNote makes them.
MusicXmlNote N(double start, double length, int pitch) {
    MusicXmlNote note;
    note.start = start;
    note.length = length;
    note.pitch = pitch;
    return note;
}

// Leaves out lengths, lyrics and ornaments, but keeps the melody's order, so the right notes in
// another order still fail.
std::vector<std::pair<double, int>> StartsAndPitches(const MusicXmlPart& part) {
    std::vector<std::pair<double, int>> out;
    for (const MusicXmlNote& n : part.melody) out.emplace_back(n.start, n.pitch);
    return out;
}

TEST(MusicXmlReaderTest, ReadsTheMelodyOfVoiceOne) {
    struct Case {
        const char* name;
        std::string measures;
        std::vector<MusicXmlNote> melody;
    };
    const std::string attributes = XmlAttributes(2, 4, 4);
    // With two divisions to the quarter, the first row's C4 covers 0 to 1 and the rest 1 to 2, so
    // Bb4 starts at 2 and, lasting 3 / 2 = 1.5, puts F#5 at 3.5. In the tie row G4 lasts 2 up to
    // the bar line and 4 after it, which makes one note of 6. The last row transposes a written
    // D4, 62, by -2 to 60.
    Case cases[] = {
        {"notes and a rest",
         XmlMeasure(attributes + XmlNote("C4", 2) + XmlRest(2) + XmlNote("Bb4", 3) +
                    XmlNote("F#5", 1)),
         {N(0, 1, 60), N(2, 1.5, 70), N(3.5, 0.5, 78)}},
        {"a chord gives its top note",
         XmlMeasure(attributes + XmlNote("C4", 8) + XmlNote("G4", 8, "<chord/>") +
                    XmlNote("E4", 8, "<chord/>")),
         {N(0, 4, 67)}},
        {"a second voice after a backup is left out",
         XmlMeasure(attributes + XmlNote("E5", 4, "<voice>1</voice>") +
                    XmlNote("D5", 4, "<voice>1</voice>") +
                    "<backup><duration>8</duration></backup>" +
                    XmlNote("C4", 8, "<voice>2</voice>")),
         {N(0, 2, 76), N(2, 2, 74)}},
        {"a forward moves voice 1 on",
         XmlMeasure(attributes + "<forward><duration>4</duration></forward>" + XmlNote("A4", 4)),
         {N(2, 2, 69)}},
        {"grace and cue notes are left out",
         XmlMeasure(attributes +
                    "<note><grace/><pitch><step>D</step><octave>5</octave></pitch></note>" +
                    XmlNote("C5", 4) + XmlNote("G5", 4, "<cue/>")),
         {N(0, 2, 72)}},
        {"ties across a bar line join",
         XmlMeasure(attributes + XmlRest(4) + XmlNote("G4", 4, "<tie type=\"start\"/>")) +
             XmlMeasure(XmlNote("G4", 8, "<tie type=\"stop\"/>")),
         {N(2, 6, 67)}},
        {"the same pitch without a tie is struck again",
         XmlMeasure(attributes + XmlNote("G4", 4) + XmlNote("G4", 4)),
         {N(0, 2, 67), N(2, 2, 67)}},
        {"a transposing part sounds where it is written to",
         XmlMeasure("<attributes><divisions>1</divisions><transpose><chromatic>-2</chromatic>"
                    "</transpose></attributes>" +
                    XmlNote("D4", 4)),
         {N(0, 4, 60)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MusicXmlRead read = Read(XmlScore({{"Flute", c.measures}}));
        ASSERT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
        ASSERT_EQ(read.score.parts.size(), 1u);
        // Compares doubles exactly. That works because the expected times are multiples of a half,
        // which binary floating point holds without rounding; a row with triplets would lose that.
        EXPECT_EQ(read.score.parts[0].melody, c.melody);
    }
}

// What notation programs write besides the notes, one case each: the title
// where a score keeps it, a mode, the verses of a part, graces, ornaments and
// a keyboard part's two hands.
TEST(MusicXmlReaderTest, ReadsWhatNotationProgramsWrite) {
    const std::string attributes = XmlAttributes(2, 4, 4);
    auto keyOf = [](int fifths, const char* mode) {
        return XmlMeasure(XmlAttributes(2, 4, 4, fifths, mode) + XmlNote("D5", 8));
    };
    auto lyric = [](const char* number, const char* text) {
        return std::string("<lyric number=\"") + number + "\"><syllabic>single</syllabic><text>" +
               text + "</text></lyric>";
    };
    const std::string grace =
        "<note><grace/><pitch><step>D</step><octave>5</octave></pitch></note>";
    auto ornament = [](const char* mark) {
        return std::string("<notations><ornaments>") + mark + "</ornaments></notations>";
    };
    struct Case {
        const char* name;
        std::string header;
        std::string measures;
        // One function per row, since the rows look at different fields. It may index parts[0]
        // because the loop asserts that there is exactly one part before the call.
        std::function<void(const MusicXmlScore&)> check;
    };
    const Case cases[] = {
        {"the movement title", "<movement-title>Coleraine</movement-title>",
         XmlMeasure(attributes + XmlNote("C5", 8)),
         [](const MusicXmlScore& s) { EXPECT_EQ(s.title, "Coleraine"); }},
        {"the title credit",
         "<credit page=\"1\"><credit-type>subtitle</credit-type><credit-words>Jig</credit-words>"
         "</credit><credit page=\"1\"><credit-type>title</credit-type>"
         "<credit-words>The Kesh</credit-words></credit>",
         XmlMeasure(attributes + XmlNote("C5", 8)),
         [](const MusicXmlScore& s) { EXPECT_EQ(s.title, "The Kesh"); }},
        {"the work title before the others",
         "<work><work-title>Sakura</work-title></work><movement-title>No. 1</movement-title>",
         XmlMeasure(attributes + XmlNote("C5", 8)),
         [](const MusicXmlScore& s) { EXPECT_EQ(s.title, "Sakura"); }},
        {"A minor is not C", "", keyOf(0, "minor"),
         [](const MusicXmlScore& s) {
             EXPECT_EQ(s.fifths, 0);
             EXPECT_EQ(s.mode, KeyMode::Minor);
         }},
        {"D dorian is D minor", "", keyOf(0, "dorian"),
         [](const MusicXmlScore& s) {
             // A church mode becomes the major or minor key on the same tonic. D dorian is written
             // without a signature and D minor has one flat, so fifths goes from 0 to -1.
             EXPECT_EQ(s.fifths, -1);
             EXPECT_EQ(s.mode, KeyMode::Minor);
         }},
        {"A mixolydian is A major", "", keyOf(2, "mixolydian"),
         [](const MusicXmlScore& s) {
             EXPECT_EQ(s.fifths, 3);
             EXPECT_EQ(s.mode, KeyMode::Major);
         }},
        {"the first verse, whatever its number, and no direction's words", "",
         XmlMeasure(
             attributes +
             "<direction><direction-type><words>Chorus</words></direction-type></direction>" +
             XmlNote("C5", 2, lyric("2", "la") + lyric("3", "li")) +
             XmlNote("D5", 2, lyric("verse3", "lo")) + XmlNote("E5", 4, lyric("2", "lu"))),
         [](const MusicXmlScore& s) {
             // The first note offers verses 2 and 3, and 2 is taken for the part. A note without
             // that verse then stays empty: D5 has just verse3, so its text is dropped, while E5
             // has 2 again and gives lu.
             const std::vector<MusicXmlNote>& m = s.parts[0].melody;
             ASSERT_EQ(m.size(), 3u);
             EXPECT_EQ(m[0].lyric, "la");
             EXPECT_EQ(m[1].lyric, "");
             EXPECT_EQ(m[2].lyric, "lu");
         }},
        {"an elision sings two syllables on one note", "",
         XmlMeasure(attributes + XmlNote("C5", 8,
                                         "<lyric number=\"1\"><text>the</text><elision/>"
                                         "<text>end</text></lyric>")),
         [](const MusicXmlScore& s) { EXPECT_EQ(s.parts[0].melody[0].lyric, "the end"); }},
        {"graces take no time and are counted", "",
         XmlMeasure(attributes + grace + grace + XmlNote("C5", 8)),
         [](const MusicXmlScore& s) {
             EXPECT_EQ(s.parts[0].graces, 2);
             EXPECT_EQ(StartsAndPitches(s.parts[0]),
                       (std::vector<std::pair<double, int>>{{0, 72}}));
         }},
        {"a trill, a turn and a wavy line mark their notes; a tremolo does not", "",
         XmlMeasure(attributes + XmlNote("C5", 2, ornament("<trill-mark/>")) +
                    XmlNote("D5", 2, ornament("<turn/>")) +
                    XmlNote("E5", 2, ornament("<tremolo type=\"single\">3</tremolo>")) +
                    XmlNote("F5", 2, ornament("<wavy-line type=\"start\"/>"))),
         [](const MusicXmlScore& s) {
             std::vector<bool> marks;
             for (const MusicXmlNote& n : s.parts[0].melody) marks.push_back(n.ornament);
             EXPECT_EQ(marks, (std::vector<bool>{true, true, false, true}));
         }},
        {"a keyboard part is its right hand, whatever the voices are called", "",
         XmlMeasure("<attributes><divisions>2</divisions><staves>2</staves></attributes>" +
                    XmlNote("E5", 4, "<voice>1</voice><staff>1</staff>") +
                    XmlNote("D5", 4, "<voice>1</voice><staff>1</staff>") +
                    "<backup><duration>8</duration></backup>" +
                    XmlNote("C3", 2, "<voice>1</voice><staff>2</staff>") +
                    XmlNote("G3", 6, "<voice>1</voice><staff>2</staff>")),
         [](const MusicXmlScore& s) {
             // Both hands use voice 1, so the staff number has to separate them. The backup
             // returns to 0, and without that separation C3 and G3 would turn up at 0 and 1.
             EXPECT_EQ(StartsAndPitches(s.parts[0]),
                       (std::vector<std::pair<double, int>>{{0, 76}, {2, 74}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MusicXmlRead read = Read(XmlScore({{"Part", c.measures}}, c.header));
        ASSERT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
        ASSERT_EQ(read.score.parts.size(), 1u);
        c.check(read.score);
    }
}

TEST(MusicXmlReaderTest, ReadsPartsAndTheScoreHeading) {
    const std::string header =
        "<work><work-title>Sakura</work-title></work><identification>"
        "<creator type=\"composer\">Trad.</creator><creator type=\"lyricist\">Anon</creator>"
        "</identification>";
    // The first measure is marked implicit and holds one quarter of a 3/4 bar, which makes it the
    // pickup. The full bar after it brings the length to 1 + 3 = 4.
    const std::string flute =
        XmlMeasure(XmlAttributes(1, 3, 4, -3, "minor") +
                       "<direction><direction-type><metronome><beat-unit>quarter</beat-unit>"
                       "<per-minute>72</per-minute></metronome></direction-type></direction>" +
                       XmlNote("C5", 1, XmlLyric("sa")),
                   "number=\"0\" implicit=\"yes\"") +
        XmlMeasure(XmlNote("Eb5", 3, XmlLyric("ku", "begin")));
    // Its measures last as long as the flute's. Its attributes are built without a key and it has
    // no tempo mark, yet the score must keep the flute's key and tempo.
    const std::string piano = XmlMeasure(XmlAttributes(1, 3, 4) + XmlNote("C3", 1)) +
                              XmlMeasure(XmlNote("G2", 2) + XmlNote("C4", 1));
    const MusicXmlRead read =
        Read(XmlScore({{"Shakuhachi", flute, "Shakuhachi"}, {"Piano", piano}}, header));
    ASSERT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
    const MusicXmlScore& score = read.score;
    EXPECT_EQ(score.title, "Sakura");
    EXPECT_EQ(score.composer, "Trad.");
    EXPECT_EQ(score.lyricist, "Anon");
    EXPECT_EQ(score.beats, 3);
    EXPECT_EQ(score.beatType, 4);
    EXPECT_EQ(score.fifths, -3);
    EXPECT_EQ(score.mode, KeyMode::Minor);
    EXPECT_DOUBLE_EQ(score.tempo, 72);
    EXPECT_DOUBLE_EQ(score.pickup, 1);
    EXPECT_DOUBLE_EQ(score.length, 4);
    ASSERT_EQ(score.parts.size(), 2u);
    EXPECT_EQ(score.parts[0].name, "Shakuhachi");
    EXPECT_EQ(score.parts[0].instrument, "Shakuhachi");
    EXPECT_TRUE(score.parts[0].hasLyrics);
    EXPECT_EQ(score.parts[0].melody[1].lyric, "ku");
    EXPECT_EQ(score.parts[0].melody[1].syllabic, Syllabic::Begin);
    // C3 fills the pickup, so G2 starts at 1 and, lasting 2, puts C4 at 3.
    EXPECT_EQ(StartsAndPitches(score.parts[1]),
              (std::vector<std::pair<double, int>>{{0, 48}, {1, 43}, {3, 60}}));
    EXPECT_EQ(score.parts[1].low, 43);
    EXPECT_EQ(score.parts[1].high, 60);
    EXPECT_FALSE(score.parts[1].hasLyrics);
}

TEST(MusicXmlReaderTest, TempoFromASoundElement) {
    const MusicXmlRead read =
        Read(XmlScore({{"Flute", XmlMeasure(XmlAttributes(1, 4, 4) + "<sound tempo=\"96.5\"/>" +
                                            XmlNote("C5", 4))}}));
    EXPECT_DOUBLE_EQ(read.score.tempo, 96.5);
}

TEST(MusicXmlReaderTest, ReadsATimewiseScoreAsItsPartwiseForm) {
    // Here the measures enclose the parts. The second measure has no attributes, so the divisions
    // of the first must carry over: D5 and E5 last 1 each, and F5 starts at 2.
    const std::string timewise =
        "<score-timewise><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
        "</part-list><measure number=\"1\"><part id=\"P1\">" +
        XmlAttributes(1, 2, 4) + XmlNote("D5", 1) + XmlNote("E5", 1) +
        "</part></measure><measure number=\"2\"><part id=\"P1\">" + XmlNote("F5", 2) +
        "</part></measure></score-timewise>";
    const MusicXmlRead read = Read(timewise);
    ASSERT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
    ASSERT_EQ(read.score.parts.size(), 1u);
    EXPECT_EQ(StartsAndPitches(read.score.parts[0]),
              (std::vector<std::pair<double, int>>{{0, 74}, {1, 76}, {2, 77}}));
}

TEST(MusicXmlReaderTest, ReadsAnMxlContainer) {
    const std::string xml =
        XmlScore({{"Flute", XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("A4", 4))}});
    const std::filesystem::path path = TempPath("score.mxl");
    WriteZip(path, {{"META-INF/container.xml", XmlContainer("scores/song.xml")},
                    {"scores/song.xml", xml}});
    const MusicXmlRead read = ReadMusicXmlFile(path);
    // Comes before the ASSERT, since a failing one returns from the test and would leave the file
    // behind.
    std::filesystem::remove(path);
    ASSERT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
    EXPECT_EQ(StartsAndPitches(read.score.parts.at(0)),
              (std::vector<std::pair<double, int>>{{0, 69}}));
}

TEST(MusicXmlReaderTest, RefusesHostileAndBrokenFiles) {
    const std::string score =
        XmlScore({{"Flute", XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("A4", 4))}});
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> zipEntries;  // empty: plainXml
        std::string plainXml;
        MusicXmlStatus status;
    };
    // The row with a missing file also holds a readable score under another name, which must not
    // be taken in its place. The oversized entry is one byte past the limit, counted by its
    // unpacked size. The last row starts with the four bytes that open a zip entry, so it has to
    // be handled as a container and not as XML.
    const Case cases[] = {
        {"malformed XML",
         {},
         "<score-partwise><part-list></score-partwise>",
         MusicXmlStatus::BadXml},
        {"not a score", {}, "<html><body/></html>", MusicXmlStatus::NotAScore},
        {"a container naming a missing file",
         {{"META-INF/container.xml", XmlContainer("missing.xml")}, {"other.xml", score}},
         "",
         MusicXmlStatus::MissingRootFile},
        {"a zip without a container", {{"score.xml", score}}, "", MusicXmlStatus::BadContainer},
        {"an entry that inflates past the limit",
         {{"META-INF/container.xml", XmlContainer("big.xml")},
          {"big.xml", std::string(kMaxMusicXmlBytes + 1, ' ')}},
         "",
         MusicXmlStatus::TooLarge},
        {"a zip signature on garbage",
         {},
         std::string("PK\x03\x04garbage", 11),
         MusicXmlStatus::BadContainer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicXmlRead read;
        if (c.zipEntries.empty()) {
            read = Read(c.plainXml);
        } else {
            // One name serves the archive rows, because the file is removed before the next row
            // writes it.
            const std::filesystem::path path = TempPath("hostile.mxl");
            WriteZip(path, c.zipEntries);
            read = ReadMusicXmlFile(path);
            std::filesystem::remove(path);
        }
        EXPECT_EQ(read.status, c.status);
        EXPECT_FALSE(read.message.empty());
        // A coded finding, so that the edge can say it in the reader's language.
        ASSERT_TRUE(read.problem.has_value());
        EXPECT_EQ(read.problem->code.module, ErrorModule::Message);
        // The message has to be the text of the coded problem, so the two reports of a failure
        // cannot drift apart.
        EXPECT_EQ(Describe(*read.problem), read.message);
        EXPECT_TRUE(read.score.parts.empty());
        // The message is for a player; only the XML parser's words go beside it.
        EXPECT_EQ(read.detail.empty(), c.status != MusicXmlStatus::BadXml) << read.detail;
        if (c.status == MusicXmlStatus::BadXml) {
            // The malformed row closes part-list with the wrong tag. The parser's word for that
            // belongs in detail, not in the message.
            EXPECT_EQ(read.message.find("mismatch"), std::string::npos) << read.message;
        }
    }
    // Bytes that are no zip at all are not said to lack a container file.
    EXPECT_EQ(Read(std::string("PK\x03\x04garbage", 11)).message.find("container.xml"),
              std::string::npos);
}

TEST(MusicXmlReaderTest, NumbersOutOfRangeAreReadAsAbsent) {
    const auto scoreWithProgram = [](const std::string& program) {
        return "<score-partwise><part-list><score-part id=\"P1\"><part-name>Flute</part-name>"
               "<midi-instrument id=\"I1\"><midi-program>" +
               program +
               "</midi-program></midi-instrument></score-part></part-list><part id=\"P1\">" +
               XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("A4", 4)) + "</part></score-partwise>";
    };
    // MusicXML counts programs from 1 to 128, so 129 falls just outside and 0 means none. -1e30
    // and 7.7e91 are valid doubles that no int can hold, and converting one without a range check
    // first is undefined. 1e400 is past the largest double. nan fails both a less-than and a
    // greater-than test, so a check that merely rejects too small and too large would let it
    // through.
    const std::pair<const char*, int> cases[] = {
        {"74", 74}, {"0", 0}, {"129", 0}, {"-1e30", 0}, {"7.7e91", 0}, {"1e400", 0}, {"nan", 0},
    };
    for (const auto& [program, expected] : cases) {
        SCOPED_TRACE(program);
        const MusicXmlRead read = Read(scoreWithProgram(program));
        ASSERT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
        EXPECT_EQ(read.score.parts.at(0).program, expected);
    }
}

TEST(MusicXmlReaderTest, RefusesAPlainFilePastTheLimit) {
    const std::filesystem::path path = TempPath("big.musicxml");
    {
        // The inner scope closes the stream and so flushes it; the reader must not find a file
        // that is still short.
        std::ofstream out(path, std::ios::binary);
        // Spaces alone are no score, so TooLarge instead of BadXml shows that the size is judged
        // before the content.
        out << std::string(kMaxMusicXmlBytes + 10, ' ');
    }
    const MusicXmlRead read = ReadMusicXmlFile(path);
    std::filesystem::remove(path);
    EXPECT_EQ(read.status, MusicXmlStatus::TooLarge);
    EXPECT_EQ(ReadMusicXmlFile(TempPath("does-not-exist.xml")).status, MusicXmlStatus::CannotOpen);
}

TEST(MusicXmlReaderTest, NeverLoadsAnExternalEntity) {
    // The file has to exist with known text: an entity that points nowhere would give nothing
    // either way, and the checks below would prove nothing.
    const std::filesystem::path secret = TempPath("secret.txt");
    {
        std::ofstream out(secret);
        out << "SECRET";
    }
    // A document type must stand between the XML declaration and the root element, and the
    // declaration may stand only at the very start. So the declaration that XmlScore writes is cut
    // off by its length. The literal in substr has to match the helper's output; with another
    // length the cut would land inside the root tag or leave a piece of the declaration.
    const std::string xml =
        "<?xml version=\"1.0\"?><!DOCTYPE score-partwise [<!ENTITY xxe SYSTEM \"file://" +
        secret.string() + "\">]>" +
        XmlScore(
            {{"&xxe;", XmlMeasure(XmlAttributes(1, 4, 4) + XmlNote("A4", 4, XmlLyric("&xxe;")))}})
            .substr(std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n").size());
    const MusicXmlRead read = Read(xml);
    std::filesystem::remove(secret);
    // The entity is no reason to refuse the score; the file is read and its text just does not
    // appear.
    ASSERT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
    EXPECT_EQ(read.score.parts.at(0).name.find("SECRET"), std::string::npos);
    EXPECT_EQ(read.score.parts.at(0).melody.at(0).lyric.find("SECRET"), std::string::npos);
}

TEST(MusicXmlReaderTest, TakesTheThreeExtensions) {
    for (const char* path : {"a.musicxml", "b.XML", "c.Mxl"})
        EXPECT_TRUE(IsMusicXmlPath(path)) << path;
    // The last name has the right letters but no dot, so it has no extension at all.
    for (const char* path : {"a.mid", "b.ksd", "xml"}) EXPECT_FALSE(IsMusicXmlPath(path)) << path;
}

}  // namespace
}  // namespace kotoriba
