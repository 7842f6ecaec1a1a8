// kotoriba-tool convert as a user runs it: every kind of score in, a song
// file or MusicXML out, read back as the program reads it.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "import/musicxml_import.h"
#include "import/musicxml_reader.h"
#include "song/song_file.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/musicxml_writer.h"
#include "support/song_compare.h"
#include "support/song_writer.h"
#include "tool/tool_run.h"

namespace kotoriba {
namespace {

namespace fs = std::filesystem;
using testing::Tool;
using testing::ToolRun;

// Resolves the sample under KOTORIBA_TEST_SOURCE_DIR. Without that variable the path is relative
// to the working directory, so the tests then have to run from the folder that holds samples.
fs::path Sample(const char* name) {
    const char* source = std::getenv("KOTORIBA_TEST_SOURCE_DIR");
    return fs::path(source ? source : ".") / "samples" / name;
}

// The song a file gives the program: a song file read, a score imported.
std::unique_ptr<SongData> SongIn(const fs::path& path) {
    if (!IsMusicXmlPath(path)) return LoadFromFile(path, 32, 4, 0, test::Discarded());
    auto song = SongData::CreateEmpty();
    const MusicXmlRead read = ReadMusicXmlFile(path);
    // EXPECT and not ASSERT, because a gtest ASSERT can only return from a void function. A failed
    // read is recorded with its message and the import still runs on whatever score was read.
    EXPECT_EQ(read.status, MusicXmlStatus::Ok) << read.message;
    ImportMusicXml(read.score, -1, *song, test::Discarded());
    return song;
}

// A melody on channel 1 and another on channel 3, with lyrics on the first.
fs::path TwoMelodies(const testing::TempDir& dir) {
    // Format 1 with 96 ticks to the quarter note, so the tempo and time signature get a track of
    // their own ahead of the two melodies. The first melody is 12 notes of 96 ticks, 1152 in all,
    // on pitches 62 to 66. Each lyric comes at delta 0 just before its note, so both fall on the
    // same tick.
    testing::MidiWriter midi(1, 96);
    midi.AddTrack().Tempo(0, 600000).TimeSignature(0, 3, 2).EndOfTrack();
    auto& first = midi.AddTrack();  // each track whole before the next: AddTrack moves them
    for (int i = 0; i < 12; ++i) {
        first.Lyric(0, i % 2 ? "ra" : "sa")
            .NoteOn(0, 0, 62 + i % 5, 100)
            .NoteOff(96, 0, 62 + i % 5);
    }
    first.EndOfTrack();
    auto& second = midi.AddTrack();
    // Each pass writes two notes of 48 ticks, so the 12 passes also come to 1152 ticks and both
    // melodies end together. The pitches run from 70 to 74, apart from the first melody's, and
    // channel index 2 is what the command line calls channel 3. An import of the wrong channel
    // therefore gives other cells.
    for (int i = 0; i < 12; ++i) {
        second.NoteOn(0, 2, 74 - i % 4, 90).NoteOff(48, 2, 74 - i % 4).NoteOn(0, 2, 70, 90);
        second.NoteOff(48, 2, 70);
    }
    second.EndOfTrack();
    return midi.WriteTo(dir.Path("two.mid"));
}

// Sends each of the four inputs through each of the three formats, then converts the result once
// more into again.ksd. The checks close the chain: the first output is compared with the second,
// and the second with what the tool shows of the original input.
TEST(ConvertCommand, EveryScoreInEveryFormatOut) {
    testing::TempDir dir;
    const fs::path score = dir.Path("score.musicxml");
    {
        // The inner block closes the stream at its end, so the whole score is on disk before the
        // tool, a separate reader, opens it.
        std::ofstream out(score);
        out << testing::XmlScore(
            {{"Flute", testing::XmlMeasure(testing::XmlAttributes(2, 2, 4) +
                                           testing::XmlNote("E5", 1, testing::XmlLyric("la")) +
                                           testing::XmlNote("D5", 1) + testing::XmlNote("C5", 2))}},
            "<work><work-title>t</work-title></work>");
    }
    const fs::path inputs[] = {Sample("sakura.ksd"), Sample("sakura.mid"), TwoMelodies(dir), score};
    for (const fs::path& in : inputs) {
        for (const char* extension : {".ksd", ".musicxml", ".mxl"}) {
            SCOPED_TRACE(in.filename().string() + " to " + extension);
            // sakura.ksd and sakura.mid share a stem, so the second of them writes over the
            // sakura-out files of the first. A conversion therefore has to replace an existing
            // output as well as create a new one; again.ksd is replaced on each later pass too.
            const fs::path out = dir.Path(in.stem().string() + "-out" + extension);
            const ToolRun run = Tool("convert " + in.string() + " " + out.string());
            ASSERT_EQ(run.status, 0) << run.out;
            EXPECT_TRUE(run.json()["written"].toBool());
            // Adding 1 to the pointer skips the dot, so ".mxl" is compared as "mxl".
            EXPECT_EQ(run.json()["format"].toString().toStdString(), std::string(extension + 1));
            // What the program reads from the new file is what it reads from the old.
            const ToolRun shown = Tool(
                std::string(in.extension() == ".ksd" ? "song-dump " : "import ") + in.string());
            ASSERT_EQ(shown.status, 0);
            const auto written = SongIn(out);
            EXPECT_EQ(written->measureCount, shown.json()["measureCount"].toInt());
            const ToolRun again =
                Tool("convert " + out.string() + " " + dir.Path("again.ksd").string());
            ASSERT_EQ(again.status, 0) << again.out;
            const auto song = SongIn(dir.Path("again.ksd"));
            // Comparing with an empty list, and not just testing for emptiness, makes gtest print
            // the differences when there are some.
            EXPECT_EQ(test::SongDifferences(*written, *song, test::SongAspects::Shown()),
                      std::vector<std::string>{});
            const QJsonArray cells = shown.json()["cells"].toArray();
            // The sizes must agree before the loop, which uses the song's cell count to index the
            // JSON array.
            ASSERT_EQ(cells.size(), song->CellsInSong());
            for (int c = 0; c < song->CellsInSong(); ++c) {
                for (int s = 0; s < 3; ++s) {
                    ASSERT_EQ(song->cells[c].slot[s], cells[c].toArray()[s].toInt())
                        << c << " " << s;
                }
            }
        }
    }
}

// A MIDI file's import, saved as a song file, reads back as the import showed it.
TEST(ConvertCommand, AMidiImportSavedReadsBackAsTheImportShowedIt) {
    testing::TempDir dir;
    const fs::path midi = TwoMelodies(dir);
    // The channel text starts with a space because it is appended straight to the path. The empty
    // one leaves the choice of melody to the tool, in import and convert alike.
    for (const char* channel : {"", " --channel 3"}) {
        SCOPED_TRACE(channel);
        const ToolRun import = Tool("import " + midi.string() + channel);
        ASSERT_EQ(import.status, 0);
        const ToolRun convert =
            Tool("convert " + midi.string() + " " + dir.Path("song.ksd").string() + channel);
        ASSERT_EQ(convert.status, 0) << convert.out;
        const ToolRun dump = Tool("song-dump " + dir.Path("song.ksd").string());
        for (const char* key : {"measureCount", "beatsPerMeasure", "keyIndex", "keyName", "info",
                                "cells", "chords"}) {
            EXPECT_EQ(dump.json()[key], import.json()[key]) << key;
        }
    }
    // Were --channel ignored, both passes above would still agree with themselves. The two
    // channels must give different cells for those comparisons to prove anything about the option.
    EXPECT_NE(Tool("import " + midi.string()).json()["cells"],
              Tool("import " + midi.string() + " --channel 3").json()["cells"]);
}

// A song saved from an import opens wherever a song file does: the library
// lists it, export draws it and render plays it, with all its measures.
TEST(ConvertCommand, ASavedSongOpensInTheLibraryTheExportAndThePlayer) {
    testing::TempDir dir;
    fs::create_directories(dir.Path("Archive"));
    const fs::path song = dir.Path("Archive/saved.ksd");
    const ToolRun convert = Tool("convert " + Sample("sakura.mid").string() + " " + song.string());
    ASSERT_EQ(convert.status, 0) << convert.out;
    const int measures = convert.json()["measureCount"].toInt();
    // A missing measureCount reads as 0 through toInt, so a count above 0 is required first;
    // otherwise the later comparisons could pass as 0 against 0.
    ASSERT_GT(measures, 0);

    const ToolRun library = Tool("library --start " + dir.Path("").string());
    ASSERT_EQ(library.status, 0) << library.out;
    // The quotes are part of the search, so the name must stand as a complete JSON string and not
    // as the tail of a longer path.
    EXPECT_NE(library.out.find("\"saved.ksd\""), std::string::npos) << library.out;
    const ToolRun render = Tool("render " + song.string() + " " + dir.Path("saved.mid").string());
    ASSERT_EQ(render.status, 0) << render.out;
    EXPECT_EQ(render.json()["measureCount"].toInt(), measures);
#ifdef KOTORIBA_TOOL_EXPORT
    const ToolRun drawn = Tool("export " + song.string() + " " + dir.Path("saved.png").string());
    ASSERT_EQ(drawn.status, 0) << drawn.out;
    EXPECT_EQ(drawn.json()["measureCount"].toInt(), measures);
#endif
}

TEST(ConvertCommand, NothingWrittenIsAFailure) {
    testing::TempDir dir;
    const std::string sakura = Sample("sakura.ksd").string();
    // A readable MIDI file with a tempo and no note. By itself it makes convert end with status 1,
    // as the e.ksd case shows, so the status 2 of the --part and --channel 17 cases can only come
    // from the option.
    testing::MidiWriter silent(0, 96);
    silent.AddTrack().Tempo(0, 500000).EndOfTrack();
    const fs::path noMelody = silent.WriteTo(dir.Path("silent.mid"));
    const fs::path notASong = dir.Path("text.ksd");
    {
        std::ofstream out(notASong);
        out << "not a song";
    }
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        const char* out;  // the file that must not appear
    };
    // Status 2 stands for a command line that is refused, status 1 for a proper one whose work
    // fails. Each output that is checked has a name of its own, so a file left by one case can't
    // be blamed on another.
    const Case kCases[] = {
        {"no OUT", "convert " + sakura, 2, nullptr},
        {"an OUT of no format", "convert " + sakura + " " + dir.Path("x.txt").string(), 2, "x.txt"},
        {"--part of a MIDI file",
         "convert " + noMelody.string() + " " + dir.Path("a.ksd").string() + " --part 1", 2,
         "a.ksd"},
        {"--channel of a song file",
         "convert " + sakura + " " + dir.Path("b.ksd").string() + " --channel 2", 2, "b.ksd"},
        {"a channel beyond 16",
         "convert " + noMelody.string() + " " + dir.Path("c.ksd").string() + " --channel 17", 2,
         "c.ksd"},
        {"no such IN",
         "convert " + dir.Path("none.ksd").string() + " " + dir.Path("d.ksd").string(), 1, "d.ksd"},
        {"a MIDI file without a note",
         "convert " + noMelody.string() + " " + dir.Path("e.ksd").string(), 1, "e.ksd"},
        {"no song file", "convert " + notASong.string() + " " + dir.Path("f.ksd").string(), 1,
         "f.ksd"},
        {"a folder that is not there", "convert " + sakura + " " + dir.Path("none/g.mxl").string(),
         1, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Tool(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.out;
        // The JSON is examined for status 1 alone; a refused command line is held only to its
        // status and to leaving no file.
        if (c.status == 1) {
            EXPECT_FALSE(run.json()["written"].toBool());
        }
        if (c.out) {
            EXPECT_FALSE(fs::exists(dir.Path(c.out)));
        }
    }
    // Run again with stderr merged into the output, which is then searched as text: the failure
    // must give its report code and name the path that could not be written.
    const ToolRun run = Tool("convert " + sakura + " " + dir.Path("none/g.mxl").string() + " 2>&1",
                             testing::ToolStderr::Keep);
    EXPECT_NE(run.out.find("GENE01000008"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(dir.Path("none/g.mxl").string()), std::string::npos) << run.out;
}

// A full disk, a read-only folder, a FIFO, a device, a link and a kill at
// each write: rows of the hostile-output table (hostile_outputs_test.cpp).

}  // namespace
}  // namespace kotoriba
