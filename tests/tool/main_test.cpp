// kotoriba-tool as a user runs it: each subcommand on real files, its exit
// status and the JSON it prints.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "support/midi_writer.h"
#include "support/musicxml_writer.h"
#include "support/output_fixtures.h"
#include "support/song_writer.h"
#include "tool/tool_run.h"

namespace kotoriba {
namespace {

using testing::Tool;
using testing::ToolRun;

// Reads the file in binary so that no byte is changed; a file that cannot be opened gives an empty
// string.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads the four bytes from at, the most significant first: 00 00 01 8A gives 1 * 256 + 138 = 394.
// The caller makes sure that at + 4 bytes exist, and the value has to fit a signed int.
int BigEndian32(const std::string& bytes, std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
        value = value * 256 + static_cast<unsigned char>(bytes[i]);
    return value;
}

// pdftotext spaces words as their glyphs stand.
std::string WithoutSpaces(std::string text) {
    // Line breaks stay, so words that the page sets on two lines are still not found as one.
    std::erase(text, ' ');
    return text;
}

// Gives the text up to the first newline, without it, or an empty string when the file cannot be
// read. It also serves binary files whose signature stands before their first newline byte.
std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(ToolCommands, VersionAndUsage) {
    const ToolRun version = Tool("version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the start, so this is a test for a prefix; the
    // version number after it is left open.
    EXPECT_EQ(version.out.rfind("kotoriba-tool ", 0), 0u);
    // Status 2 is a usage error: no command, an unknown command, or a command without the file it
    // needs. Status 1 is kept for commands that were well formed but failed.
    EXPECT_EQ(Tool("").status, 2);
    EXPECT_EQ(Tool("no-such-command").status, 2);
    EXPECT_EQ(Tool("midi-dump").status, 2);
    EXPECT_EQ(Tool("--version").out, version.out);
}

// --help is on stdout with status 0 and names every command and every value,
// in English here and in Japanese where the locale names no language.
TEST(ToolCommands, HelpNamesEveryCommandAndValue) {
    ::setenv("LANGUAGE", "en", 1);
    // The tool inherits this process's environment, so the LANGUAGE set above reaches each of
    // these runs.
    for (const char* spelling : {"--help", "-h", "help"}) {
        SCOPED_TRACE(spelling);
        const ToolRun help = Tool(spelling);
        EXPECT_EQ(help.status, 0);
        // The trailing spaces are part of the match: "N  " is not found where a single space
        // follows the N, as it would be in running text.
        for (const char* words : {"version",
                                  "song-dump FILE",
                                  "render FILE OUT.mid",
                                  "play FILE",
                                  "midi-dump FILE",
                                  "midi-write IN OUT",
                                  "import FILE",
                                  "songs",
                                  "fetch-song KEY OUT",
                                  "library",
                                  "fit FILE",
                                  "--midi-out DEV",
                                  "DEV ",
                                  "synth",
                                  "wav:FILE",
                                  "record:FILE",
                                  "N  ",
                                  "0 shakuhachi",
                                  "K  ",
                                  "SF2",
                                  "URL",
                                  "exit status"}) {
            EXPECT_NE(help.out.find(words), std::string::npos) << words;
        }
    }
    ::setenv("LANGUAGE", "", 1);
    ::setenv("LC_ALL", "C", 1);
    // An empty LANGUAGE and the C locale leave the tool with no language to follow. Both variables
    // are removed right after this run, so that later tests in the same process do not inherit
    // them.
    const ToolRun japanese = Tool("--help");
    ::unsetenv("LC_ALL");
    ::unsetenv("LANGUAGE");
    EXPECT_EQ(japanese.out.rfind("使い方: kotoriba-tool", 0), 0u);
    for (const char* words :
         {"fetch-song KEY OUT", "0 尺八 (琴古流)", "終了コード", "--midi-out DEV"}) {
        EXPECT_NE(japanese.out.find(words), std::string::npos) << words;
    }
}

// A command that could not do what was asked ends with status 1: a file that
// is no MIDI file or no song, a playback that played no note.
TEST(ToolCommands, StatusOneWhenNothingWasDone) {
    testing::TempDir dir;
    // The bytes do not begin with MThd, the mark of a MIDI file's header.
    const testing::Bytes noise = {0x3A, 0x91, 0x07, 0xEE, 0x12, 0x00, 0x5C, 0xB3};
    const std::string mid = testing::WriteBytes(dir.Path("random-bytes.mid"), noise).string();
    // 100 bytes end far before the offsets where a song file keeps its texts and trailer, so this
    // cannot be read as a song.
    const std::string ksd =
        testing::WriteBytes(dir.Path("random-bytes.ksd"), testing::Bytes(100, 0x5C)).string();
    auto writer = test::SongImageWriter::FullFile();
    // One measure with one note (69) is enough for a playback that has something to play.
    writer.Trailer(1, 4, 0, 0).Cell(0, 69, -2, -3);
    const std::string song = writer.WriteFile("one-note.ksd").string();
    const std::string record = "record:" + dir.Path("record.txt").string();
    // Each row runs on its own and expects an exact status. The last two play the same song, once
    // with no device and once into a record, which shows that the 1 comes from the device and not
    // from the song.
    const struct {
        const char* name;
        std::string arguments;
        int status;
    } cases[] = {
        {"midi-dump of no MIDI file", "midi-dump " + mid, 1},
        {"midi-write of no MIDI file", "midi-write " + mid + " " + dir.Path("o.mid").string(), 1},
        {"import of no MIDI file", "import " + mid, 1},
        {"play of no MIDI file", "play " + mid + " --midi-out " + record, 1},
        {"song-dump of no song", "song-dump " + ksd, 1},
        {"song-dump of no song image", "song-dump " + ksd + " --download", 1},
        {"render of no song", "render " + ksd + " " + dir.Path("o.mid").string(), 1},
        {"fit of no song", "fit " + ksd, 1},
        {"play of no song", "play " + ksd + " --midi-out " + record, 1},
        {"play without a sound device", "play " + song + " --midi-out none", 1},
        {"play of a song", "play " + song + " --tempo 340 --midi-out " + record, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tool(c.arguments).status, c.status);
    }
}

// The tool's own words follow the locale (LANGUAGE, then LC_ALL); its JSON
// stays the same in every language.
TEST(ToolCommands, MessagesFollowTheLocaleAndTheJsonDoesNot) {
    // A locale for LC_ALL, the whole message expected for a missing file, and the start of the
    // usage text expected when fit gets no file.
    struct Case {
        const char* locale;
        const char* cannotOpen;
        const char* usage;
    };
    // The German row shows the fallback: a language the tool has no words for gets English, while
    // a locale without a language gets Japanese.
    const Case kCases[] = {
        {"ja_JP.UTF-8", "kotoriba-tool: /no/such.ksd を開けません\n", "使い方: kotoriba-tool"},
        {"en_US.UTF-8", "kotoriba-tool: cannot open /no/such.ksd\n", "usage: kotoriba-tool"},
        {"de_DE.UTF-8", "kotoriba-tool: cannot open /no/such.ksd\n", "usage: kotoriba-tool"},
        // A locale that names no language keeps the program's own, Japanese.
        {"C", "kotoriba-tool: /no/such.ksd を開けません\n", "使い方: kotoriba-tool"},
        {"C.UTF-8", "kotoriba-tool: /no/such.ksd を開けません\n", "使い方: kotoriba-tool"},
    };
    // Holds the JSON of the first locale; each later locale has to print the same bytes.
    std::string firstJson;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.locale);
        ::setenv("LANGUAGE", "", 1);
        ::setenv("LC_ALL", c.locale, 1);
        // LANGUAGE was emptied above because it would win over LC_ALL. With stderr joined to
        // stdout, the exact comparison below also shows that nothing else was printed on either.
        const ToolRun missing = Tool("fit /no/such.ksd 2>&1", testing::ToolStderr::Keep);
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.out, c.cannotOpen);
        EXPECT_EQ(Tool("fit 2>&1", testing::ToolStderr::Keep).out.rfind(c.usage, 0), 0u);
        // The shell that runs the command expands the variable; the quotes keep a path with spaces
        // in one piece.
        const ToolRun fit = Tool("fit \"$KOTORIBA_TEST_SOURCE_DIR/samples/sakura.ksd\"");
        ASSERT_EQ(fit.status, 0);
        if (firstJson.empty()) firstJson = fit.out;
        EXPECT_EQ(fit.out, firstJson);
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LANGUAGE");
}

TEST(ToolCommands, MidiDumpPrintsTheEventsWithAbsoluteTicks) {
    testing::TempDir dir;
    testing::MidiWriter writer(0, 96);
    // Each event's first argument is the ticks since the event before it. The second note
    // therefore starts at 96 + 48 = 144 and ends 48 ticks later, while the dump gives ticks
    // counted from the start.
    writer.AddTrack()
        .Tempo(0, 500000)
        .NoteOn(0, 0, 60, 100)
        .NoteOff(96, 0, 60)
        .NoteOn(48, 0, 62, 90)
        .NoteOff(48, 0, 62)
        .EndOfTrack();
    const auto path = writer.WriteTo(dir.Path("two-notes.mid"));

    const ToolRun run = Tool("midi-dump " + path.string());
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject json = run.json();
    EXPECT_EQ(json["format"].toInt(), 0);
    EXPECT_EQ(json["state"].toString(), "Notes");
    EXPECT_TRUE(json["reports"].toArray().isEmpty());
    // A sequence in Notes holds one note event (kind 16) with its duration per note.
    const int resolution = json["resolution"].toInt();
    // The tool may count in another resolution than the file's 96, so ticks are scaled back below:
    // at 480 a quarter, tick 720 becomes 720 * 96 / 480 = 144. Zero would divide by zero.
    ASSERT_GT(resolution, 0);
    std::vector<std::tuple<int, int, int>> notes;  // tick and duration at 96 per quarter, note
    for (const QJsonValue& event : json["events"].toArray()) {
        const QJsonObject e = event.toObject();
        if (e["kind"].toInt() == 16)
            notes.emplace_back(e["tick"].toInt() * 96 / resolution,
                               e["duration"].toInt() * 96 / resolution, e["note"].toInt());
    }
    EXPECT_EQ(notes, (std::vector<std::tuple<int, int, int>>{{0, 96, 60}, {144, 48, 62}}));

    // A missing file still prints JSON: the status is 1, the format is -1 and the last report
    // tells the reason.
    const ToolRun missing = Tool("midi-dump " + dir.Path("missing.mid").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.json()["format"].toInt(), -1);
    const QJsonArray reports = missing.json()["reports"].toArray();
    // last() needs an element, so an empty list stops the test here.
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.last().toString().startsWith("GENE01000007 "));
}

TEST(ToolCommands, SongDumpRenderAndPlayASongFile) {
    testing::TempDir dir;
    auto writer = test::SongImageWriter::FullFile();
    writer.Trailer(2, 4, 0, 0).Title("\x82\xB3\x82\xAD\x82\xE7").Tempo(200);  // さくら
    // A measure of four beats has eight cells, so cell 8 opens the second measure. The first cell
    // also carries a syllable, written in CP932, which the dump has to give back as UTF-8.
    writer.Cell(0, 69, -2, -3, {"\x82\xB3"}).Cell(2, 71, -2, -3).Cell(8, 72, -2, -3);
    const auto song = writer.WriteFile("tool-song.ksd");

    const ToolRun dump = Tool("song-dump " + song.string());
    ASSERT_EQ(dump.status, 0) << dump.out;
    const QJsonObject json = dump.json();
    EXPECT_EQ(json["measureCount"].toInt(), 2);
    // Two measures of four beats with two cells a beat make 16 cells; the chords below come one a
    // beat, which makes 8.
    EXPECT_EQ(json["cells"].toArray().size(), 2 * 4 * 2);
    EXPECT_EQ(json["chords"].toArray().size(), 4 * 2);
    EXPECT_EQ(json["info"].toObject()["title"].toString(), QString::fromUtf8("さくら"));
    // Entry 3 of a cell is its syllable; entry 0, read in the import tests, is its note.
    EXPECT_EQ(json["cells"].toArray()[0].toArray()[3].toString(), QString::fromUtf8("さ"));

    const auto rendered = dir.Path("rendered.mid");
    const ToolRun render =
        Tool("render " + song.string() + " " + rendered.string() + " --tempo 300");
    ASSERT_EQ(render.status, 0) << render.out;
    EXPECT_TRUE(render.json()["written"].toBool());
    EXPECT_TRUE(std::filesystem::exists(rendered));

    const auto record = dir.Path("play.txt");
    // The song has 8 beats, which last about 1.4 s at 340 a minute and 2.4 s at its own 200, so
    // the faster tempo keeps the run short.
    const ToolRun play =
        Tool("play " + song.string() + " --tempo 340 --midi-out record:" + record.string());
    ASSERT_EQ(play.status, 0) << play.out;
    EXPECT_TRUE(play.json()["ended"].toBool());
    EXPECT_GT(play.json()["callbacks"].toInt(), 0);
    EXPECT_TRUE(play.json()["reports"].toArray().isEmpty());
    // f0 7e 7f 09 01 f7 is the General MIDI System On message. It has to be in the first line of
    // the record, so the synthesizer is reset before it gets a note.
    const std::string first = FirstLine(record);
    EXPECT_NE(first.find("f0 7e 7f 09 01 f7"), std::string::npos) << first;
}

TEST(ToolCommands, ImportGivesTheSongAndTheAnalysis) {
    testing::TempDir dir;
    testing::MidiWriter writer(0, 96);
    auto& track = writer.AddTrack();
    // The tempo is in microseconds a quarter: 60000000 / 422535 gives the 142 expected below. The
    // denominator is a power of two, so 6 and 3 mean 6/8, a measure as long as 3 quarters.
    track.Tempo(0, 422535).TimeSignature(0, 6, 3);
    // Sixteen quarters, back to back, on the notes 67, 69 and 71 in turn. At 3 quarters a measure
    // they reach into a sixth measure, well over the four asked for below.
    for (int i = 0; i < 16; ++i)
        track.NoteOn(0, 0, 67 + (i % 3) * 2, 100).NoteOff(96, 0, 67 + (i % 3) * 2);
    track.EndOfTrack();
    const auto path = writer.WriteTo(dir.Path("melody.mid"));

    const ToolRun run = Tool("import " + path.string());
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject json = run.json();
    EXPECT_EQ(json["roles"].toArray().size(), 16);
    EXPECT_EQ(json["melodyChannel"].toInt(), 0);
    EXPECT_GE(json["measureCount"].toInt(), 4);
    EXPECT_EQ(json["cells"].toArray()[0].toArray()[0].toInt(), 67);
    EXPECT_FALSE(json["key"].toString().isEmpty());
    // The metre, tempo and key the import chose.
    EXPECT_EQ(json["tempo"].toInt(), 142);
    const QJsonObject metre = json["metre"].toObject();
    EXPECT_EQ(metre["beats"].toInt(), 3);
    EXPECT_EQ(metre["timeSignature"].toString(), "6/8");
    EXPECT_EQ(metre["fit"].toString(), "exact");
    EXPECT_FALSE(metre["changes"].toBool());
}

// --channel N (1-16) imports that channel as the melody; anything else is a usage error.
TEST(ToolCommands, ImportTakesTheChannelAsked) {
    testing::TempDir dir;
    testing::MidiWriter writer(0, 96);
    auto& track = writer.AddTrack();
    // Channel 0 moves over 72, 73 and 74 while channel 1 repeats 50. Both notes of a step end
    // together, since the second note-off comes 0 ticks after the first.
    for (int i = 0; i < 8; ++i)
        track.NoteOn(0, 0, 72 + i % 3, 100)
            .NoteOn(0, 1, 50, 100)
            .NoteOff(96, 0, 72 + i % 3)
            .NoteOff(0, 1, 50);
    track.EndOfTrack();
    const std::string path = writer.WriteTo(dir.Path("two.mid")).string();
    struct Case {
        const char* args;
        int status;
        int melodyChannel;
    };
    // The option counts channels from 1 and the JSON from 0, so --channel 2 gives melodyChannel 1.
    // The 0 in the rows with status 2 is not compared.
    const Case cases[] = {{"", 0, 0},
                          {" --channel 2", 0, 1},
                          {" --channel 1", 0, 0},
                          {" --channel 0", 2, 0},
                          {" --channel 17", 2, 0},
                          {" --channel x", 2, 0},
                          {" --channel", 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool("import " + path + c.args);
        // Stops before the JSON is read when the status is not the expected one.
        ASSERT_EQ(run.status, c.status) << run.out;
        if (c.status == 0) {
            EXPECT_EQ(run.json()["melodyChannel"].toInt(), c.melodyChannel);
        }
    }
}

TEST(ToolCommands, ImportTakesAMusicXmlScoreAndItsParts) {
    testing::TempDir dir;
    const std::string header =
        "<work><work-title>Kojo no Tsuki</work-title></work><identification>"
        "<creator type=\"composer\">Taki Rentaro</creator></identification>";
    const std::string attributes = testing::XmlAttributes(1, 4, 4);
    // The piano comes first but the flute is the part expected without --part, so taking the first
    // part of the score would fail the test.
    const std::string xml =
        testing::XmlScore({{"Piano", testing::XmlMeasure(attributes + testing::XmlNote("C6", 4))},
                           {"Flute", testing::XmlMeasure(attributes + testing::XmlNote("A4", 4))}},
                          header);
    const auto path = dir.Path("moon.musicxml");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the tool opens it.
    std::ofstream(path) << xml;

    const ToolRun chosen = Tool("import " + path.string());
    ASSERT_EQ(chosen.status, 0) << chosen.out;
    QJsonObject json = chosen.json();
    // Parts count from 1, so 2 is the flute, and its A4 arrives unmoved as note 69.
    EXPECT_EQ(json["part"].toInt(), 2);
    EXPECT_EQ(json["parts"].toArray().size(), 2);
    EXPECT_EQ(json["info"].toObject()["title"].toString(), "Kojo no Tsuki");
    EXPECT_EQ(json["info"].toObject()["composer"].toString(), "Taki Rentaro");
    EXPECT_EQ(json["cells"].toArray()[0].toArray()[0].toInt(), 69);

    const ToolRun first = Tool("import " + path.string() + " --part 1");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.json()["part"].toInt(), 1);
    // C6 is note 84, and 84 - 12 = 72.
    EXPECT_EQ(first.json()["cells"].toArray()[0].toArray()[0].toInt(), 72);  // an octave down

    // Asking for a part the score does not have is a usage error, status 2; a score that cannot be
    // parsed is a failure, status 1.
    EXPECT_EQ(Tool("import " + path.string() + " --part 3").status, 2);
    const auto broken = dir.Path("broken.xml");
    // The elements are never closed, so the parser fails at the end of the file.
    std::ofstream(broken) << "<score-partwise><part-list>";
    const ToolRun refused = Tool("import " + broken.string());
    EXPECT_EQ(refused.status, 1);
    // The XML parser's words, then the plain message.
    const QJsonArray reports = refused.json()["reports"].toArray();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].toString().startsWith(QStringLiteral("XML: "))) << refused.out;
    EXPECT_EQ(
        reports[1].toString(),
        QStringLiteral("MusicXML ファイルを読み込めません（XML の書き方に誤りがあります）。"));
}

#ifdef KOTORIBA_TOOL_EXPORT
TEST(ToolCommands, ExportDrawsASongOrAMidiFileAsAPictureOrAPdf) {
    testing::TempDir dir;
    auto writer = test::SongImageWriter::FullFile();
    // Nine measures are one more than a column or row of eight holds, so the picture needs a
    // second one.
    writer.Trailer(9, 4, 0, 0).Cell(0, 69, -2, -3).Cell(8, 72, -2, -3);
    // The texts are stored in CP932; the checks on the SVG and PDF below look for them in UTF-8.
    writer
        .Title("\x8d\x72\x8f\xe9\x82\xcc\x8c\x8e")     // 荒城の月
        .Composer("\x91\xea\x97\xf5\x91\xbe\x98\x59")  // 滝廉太郎
        .Lyricist("\x93\x79\x88\xe4\x94\xd3\x90\x89")  // 土井晩翠
        .Tempo(63);
    const auto song = writer.WriteFile("tool-export.ksd");
    testing::MidiWriter midi(0, 96);
    auto& track = midi.AddTrack();
    track.Tempo(0, 500000);
    // 160 quarters, enough measures for more than one page of the PDF.
    for (int i = 0; i < 40 * 4; ++i) {
        const int note = 67 + (i % 3) * 2;
        track.NoteOn(0, 0, note, 100).NoteOff(96, 0, note);
    }
    track.EndOfTrack();
    const auto melody = midi.WriteTo(dir.Path("melody.mid"));

    // A 9-measure song: 2 columns of 8 in Kinko, 2 rows of 8 in Shinobue.
    const auto kinko = dir.Path("kinko.png");
    const ToolRun picture =
        Tool("export " + song.string() + " " + kinko.string() + " --notation 0");
    ASSERT_EQ(picture.status, 0) << picture.out;
    EXPECT_EQ(picture.json()["format"].toString(), "png");
    EXPECT_EQ(picture.json()["width"].toInt(), 62 * 2 + 2);
    EXPECT_EQ(picture.json()["height"].toInt(), 162 * 8 + 2);
    // The PNG signature starts with the byte 0x89, so the letters are at 1 to 3; its first newline
    // byte ends the line after them.
    EXPECT_EQ(FirstLine(kinko).substr(1, 3), "PNG");
    // The capital extension has to choose the bitmap format too, and -12 is a key the command
    // accepts, while 13 is refused below.
    const ToolRun reduced = Tool("export " + song.string() + " " + dir.Path("s.BMP").string() +
                                 " --notation 2 --display reduced --key -12");
    ASSERT_EQ(reduced.status, 0) << reduced.out;
    EXPECT_EQ(reduced.json()["width"].toInt(), 130 * 8 + 2);
    EXPECT_EQ(reduced.json()["height"].toInt(), 78 * 2 + 2);
    EXPECT_EQ(FirstLine(dir.Path("s.BMP")).substr(0, 2), "BM");
    // At 300 dpi: 3.125 pixels a cell pixel, and the PNG says so.
    const ToolRun fine = Tool("export " + song.string() + " " + dir.Path("fine.png").string() +
                              " --notation 0 --dpi 300");
    ASSERT_EQ(fine.status, 0) << fine.out;
    // 62 * 2 + 2 = 126 pixels, times 3.125 is 393.75, rounded to 394.
    EXPECT_EQ(fine.json()["width"].toInt(), qRound((62 * 2 + 2) * 3.125));
    const std::string png = Contents(dir.Path("fine.png"));
    // The 8 bytes of the signature, the chunk's length (4) and the name IHDR (4) put the width at
    // 16 and the height at 20, so the two end at 24.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(BigEndian32(png, 16), fine.json()["width"].toInt());  // IHDR
    const std::size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    // The chunk's data follows its four-letter name and starts with the horizontal density: 300 /
    // 0.0254 rounds to 11811.
    EXPECT_EQ(BigEndian32(png, phys + 4), qRound(300 / 0.0254));  // pixels a metre

    // The SVG: vectors, the title as text.
    const auto svg = dir.Path("song.svg");
    const ToolRun vector = Tool("export " + song.string() + " " + svg.string());
    ASSERT_EQ(vector.status, 0) << vector.out;
    EXPECT_EQ(vector.json()["format"].toString(), "svg");
    const std::string svgText = Contents(svg);
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    // The title is found as characters, so it was not turned into outlines; the next check rules
    // out an embedded picture.
    EXPECT_NE(svgText.find("荒城の月"), std::string::npos);
    EXPECT_EQ(svgText.find("<image"), std::string::npos);

    // The PDF of the song file: its title block, page numbers and document
    // information, no pictures at all.
    const auto titled = dir.Path("titled.pdf");
    const ToolRun print =
        Tool("export " + song.string() + " " + titled.string() + " --notation 0 --paper letter");
    ASSERT_EQ(print.status, 0) << print.out;
    const auto info = test::ReadPdfInfo(titled);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "荒城の月");
    EXPECT_EQ(info->author, "滝廉太郎");
    // Letter paper is 8.5 x 11 inches, at 72 points an inch 612 x 792.
    EXPECT_EQ(info->pageSize, "612 x 792 pts (letter)");
    const auto text = test::PdfText(titled);
    ASSERT_TRUE(text);
    // These are the title, composer and lyricist, the tempo, the metre and the page number among
    // others. Spaces are dropped on both sides, so "= 63" is looked for as "=63".
    for (const char* words : {"荒城の月", "滝廉太郎", "土井晩翠", "= 63", "4/4", "1.8", "1/1"}) {
        EXPECT_NE(WithoutSpaces(*text).find(WithoutSpaces(words)), std::string::npos) << words;
    }
    const auto images = test::PdfImages(titled);
    ASSERT_TRUE(images);
    EXPECT_TRUE(images->empty());

    const auto pdf = dir.Path("melody.pdf");
    const ToolRun printed = Tool("export " + melody.string() + " " + pdf.string());
    ASSERT_EQ(printed.status, 0) << printed.out;
    const int measures = printed.json()["measureCount"].toInt();
    // With 32 measures on a page, 33 is the least that needs a second page, so the page counts
    // below test more than a single page.
    ASSERT_GE(measures, 33);
    // Adding 31 before dividing rounds up: 32 measures give 63 / 32 = 1 page, 33 give 64 / 32 = 2.
    EXPECT_EQ(printed.json()["pages"].toInt(), (measures + 31) / 32);
    EXPECT_EQ(FirstLine(pdf).substr(0, 5), "%PDF-");
    // Written over the PDF made above, so the text and picture checks that follow read the version
    // with the legend, which has one page more.
    const ToolRun legend = Tool("export " + melody.string() + " " + pdf.string() + " --legend");
    ASSERT_EQ(legend.status, 0) << legend.out;
    const int pages = (measures + 31) / 32 + 1;
    EXPECT_EQ(legend.json()["pages"].toInt(), pages);
    // Every page numbered, the legend's too; its charts are vectors as well.
    const auto numbered = test::PdfText(pdf);
    ASSERT_TRUE(numbered);
    for (int p = 1; p <= pages; ++p) {
        const std::string number = std::to_string(p) + "/" + std::to_string(pages);
        EXPECT_NE(WithoutSpaces(*numbered).find(number), std::string::npos) << number;
    }
    ASSERT_TRUE(test::PdfImages(pdf));
    EXPECT_TRUE(test::PdfImages(pdf)->empty());

    // Each row breaks one rule: an unknown format, a value out of range or not a number, an option
    // that does not go with the format (--dpi with a PDF, --paper or --legend with a PNG), or no
    // output at all.
    const std::string bad[] = {
        "export " + song.string() + " out.gif",
        "export " + song.string() + " out.png --notation 5",
        "export " + song.string() + " out.png --key 13",
        "export " + song.string() + " out.png --display big",
        "export " + song.string() + " out.png --legend",
        "export " + song.string() + " out.png --paper a4",
        "export " + song.string() + " out.pdf --dpi 300",
        "export " + song.string() + " out.png --dpi 20",
        "export " + song.string() + " out.png --dpi many",
        "export " + song.string() + " out.pdf --paper a3",
        "export " + song.string(),
    };
    for (const std::string& arguments : bad) EXPECT_EQ(Tool(arguments).status, 2) << arguments;
    // These two are well formed, so they end with 1 and not 2: the song does not exist, and then
    // the folder of the output does not.
    EXPECT_EQ(Tool("export " + dir.Path("none.ksd").string() + " out.png").status, 1);
    EXPECT_EQ(Tool("export " + song.string() + " " + dir.Path("no/out.png").string()).status, 1);
}
#endif

}  // namespace
}  // namespace kotoriba
