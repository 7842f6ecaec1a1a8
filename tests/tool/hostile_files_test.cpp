// Files and outputs that froze or broke a command, each case named after its
// defect: kotoriba-tool run as a user runs it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "platform/atomic_file_writer.h"
#include "platform/midi_output.h"
#include "support/midi_writer.h"
#include "support/small_filesystem.h"
#include "support/song_writer.h"
#include "tool/tool_run.h"

namespace kotoriba {
namespace {

using testing::Tool;
using testing::ToolRun;

// Reads the file whole and in binary. A file that can't be opened gives an empty string, so
// comparing the result with "previous" also catches a target that was deleted.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next command starts. An existing file is replaced.
void Put(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Matches by the start of a line. Callers put a space after the code, so that "GENE01000008 "
// can't match a longer code with the same beginning. Without a reports array the answer is false.
bool HasReport(const ToolRun& run, const std::string& start) {
    for (const QJsonValue& line : run.json()["reports"].toArray()) {
        if (line.toString().toStdString().starts_with(start)) return true;
    }
    return false;
}

// One song of measures 4/4 measures of whole notes on note.
std::filesystem::path WholeNoteSong(const std::string& name, int note, int measures) {
    auto writer = test::SongImageWriter::FullFile();
    writer.Trailer(measures, 4, 0, 0).Tempo(120);
    // Each measure takes 8 cells: the note goes into the first and the other 7 start no new one.
    // For the second measure, m = 1, that is cell 8 and then cells 9 to 15. The file is written
    // under the bare name, so each caller here picks a name of its own.
    for (int m = 0; m < measures; ++m) {
        writer.Cell(8 * m, note, -2, -3);
        writer.Cells(8 * m + 1, 7, -2, -2, -3);
    }
    return writer.WriteFile(name);
}

// The note lasts 384 ticks, which at 96 to the quarter is four quarters. Format 0 has a single
// track, so the tempo goes in with the note.
std::string WholeNoteMidi(const testing::TempDir& dir) {
    testing::MidiWriter writer(0, 96);
    writer.AddTrack().Tempo(0, 500000).NoteOn(0, 0, 60, 100).NoteOff(384, 0, 60).EndOfTrack();
    return writer.WriteTo(dir.Path("whole-note.mid")).string();
}

// Files that froze or broke a command, each named after its defect: every
// command returns at once with status 1, and an output that could not be
// written is reported naming the file.
TEST(ToolCommands, HostileFiles) {
    testing::TempDir dir;
    const std::string fifo = dir.Path("fifo-named.mid").string();
    // No process ever opens the other end of this FIFO. A plain open for reading would wait for a
    // writer that never comes, which is how a command hangs on it despite the ordinary name.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string song = WholeNoteSong("hostile-song.ksd", 60, 1).string();
    const std::string missing = dir.Path("missing-folder").string();
    // Text under a score's name: the window opens an empty score in its place,
    // and a command that has nothing to work on says so by its status.
    const std::string notASong = dir.Path("letter.ksd").string();
    const std::string notAMidiFile = dir.Path("letter.mid").string();
    Put(notASong, "Dear Sir, this is a letter.\n");
    Put(notAMidiFile, "Dear Sir, this is a letter.\n");
    struct Case {
        const char* defect;
        std::string arguments;
        std::string report;  // the start of a report line, or empty
    };
    // Cases with an empty report are held to the status alone. The playbacks use --tempo 340, well
    // above the 120 stored in the song, to keep them short.
    const Case cases[] = {
        {"fifo hangs midi-dump", "midi-dump " + fifo, ""},
        {"fifo hangs midi-write", "midi-write " + fifo + " " + dir.Path("o.mid").string(), ""},
        {"fifo hangs import", "import " + fifo, ""},
        {"fifo hangs song-dump", "song-dump " + fifo, ""},
        {"fifo hangs song-dump --download", "song-dump " + fifo + " --download", ""},
        {"fifo hangs render", "render " + fifo + " " + dir.Path("o.mid").string(), ""},
        {"fifo hangs play", "play " + fifo + " --midi-out none", ""},
        {"dev zero fills memory on download", "song-dump /dev/zero --download", ""},
        {"directory aborts download", "song-dump " + dir.Path("").string() + " --download", ""},
        {"render into missing folder", "render " + song + " " + missing + "/out.mid",
         "GENE01000008"},
        {"midi-write into missing folder",
         "midi-write " + WholeNoteMidi(dir) + " " + missing + "/out.mid", "GENE01000008"},
        {"play wav into missing folder exits 0",
         "play " + song + " --tempo 340 --midi-out wav:" + missing + "/out.wav", "GENE01000008"},
        {"play record into missing folder exits 0",
         "play " + song + " --tempo 340 --midi-out record:" + missing + "/out.txt", "GENE01000008"},
        {"song-dump of no song exits 0", "song-dump " + notASong, ""},
        {"render of no song exits 0", "render " + notASong + " " + dir.Path("o.mid").string(), ""},
        {"fit of no song exits 0", "fit " + notASong, ""},
        {"play of no song exits 0", "play " + notASong + " --midi-out none", ""},
        {"midi-dump of no MIDI file exits 0", "midi-dump " + notAMidiFile, ""},
        {"midi-write of no MIDI file exits 0",
         "midi-write " + notAMidiFile + " " + dir.Path("o.mid").string(), ""},
        {"import of no MIDI file exits 0", "import " + notAMidiFile, ""},
        {"fit of no MIDI file exits 0", "fit " + notAMidiFile, ""},
        {"library of no folder exits 0", "library --start " + missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defect);
        const ToolRun run = Tool(c.arguments);
        EXPECT_EQ(run.status, 1) << run.out;
        if (!c.report.empty()) {
            EXPECT_TRUE(HasReport(run, c.report + " ")) << run.out;
            // The text stops after the dot so that one check covers out.mid, out.wav and out.txt.
            EXPECT_NE(run.out.find(missing + "/out."), std::string::npos) << run.out;
        }
    }
}

// A file beyond the reader's capacity (a valid file of a million notes) is
// refused whole by every command that reads it, with the reader's line and
// exit 1, never cut at the capacity and imported.
TEST(ToolCommands, HostileFilesBeyondCapacityAreRefusedEverywhere) {
    testing::TempDir dir;
    struct Case {
        int format;
        const char* report;
    };
    // The two formats are refused with different report codes, so both are tried. Format 1 gets
    // its tempo in a first track of its own; format 0 may hold one track only and goes without.
    for (const Case c : {Case{0, "GENE0100000A "}, Case{1, "M1DT03000019 "}}) {
        SCOPED_TRACE(c.format);
        testing::MidiWriter writer(c.format, 96);
        if (c.format == 1) writer.AddTrack().Tempo(0, 500000).EndOfTrack();
        // Taken after the last AddTrack, since adding another track would move this one and leave
        // the reference dangling.
        testing::MidiChunk& notes = writer.AddTrack();
        // A note on and a note off take 4 bytes each, one of delta time and three of message, so
        // 60000 notes come to about 480000 bytes. The size check below wants more than 0x60000,
        // which is 393216; if the file ever shrank under that, the refusals would no longer be put
        // to the test.
        for (int i = 0; i < 60000; ++i) notes.NoteOn(0, 0, 60, 100).NoteOff(1, 0, 60);
        notes.EndOfTrack();
        const auto path = testing::WriteBytes(
            dir.Path("huge-format" + std::to_string(c.format) + ".mid"), writer.Image());
        ASSERT_GT(std::filesystem::file_size(path), 0x60000u);
        for (const std::string& command :
             {"midi-dump " + path.string(), "import " + path.string(),
              "midi-write " + path.string() + " " + dir.Path("out.mid").string()}) {
            SCOPED_TRACE(command);
            const ToolRun run = Tool(command);
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_TRUE(HasReport(run, c.report)) << run.out;
            // An import cut short at the capacity would show up here as cells, even if the status
            // and the report were right.
            EXPECT_EQ(run.json()["cells"].toArray().size(), 0);
        }
        // Looked at once, after all three commands, and the name is shared by both formats: no run
        // may leave the file, so there is nothing to clear between them.
        EXPECT_FALSE(std::filesystem::exists(dir.Path("out.mid")));
        EXPECT_EQ(Tool("play " + path.string() + " --midi-out none").status, 1);
    }
}

TEST(ToolCommands, HostileOutputOnAFullDiskLeavesThePreviousFile) {
    testing::SmallFilesystem disk;
    KOTORIBA_SKIP_WITHOUT(disk);
    // The inputs go into a separate folder, away from the disk that is about to be filled, so that
    // only the outputs run out of space.
    testing::TempDir dir;
    const std::string in = WholeNoteMidi(dir);
    const auto song = WholeNoteSong("full-disk.ksd", 62, 4);
    // These must be written before Fill, while there is still room. They stand for the earlier
    // results that a failed command must leave alone.
    for (const char* name : {"midi-write.mid", "render.mid", "play.wav"})
        Put(disk.Path(name), "previous");
    disk.Fill();
    const struct {
        const char* command;
        std::string arguments;
        std::filesystem::path output;
    } cases[] = {
        {"midi-write", "midi-write " + in + " " + disk.Path("midi-write.mid").string(),
         disk.Path("midi-write.mid")},
        {"render", "render " + song.string() + " " + disk.Path("render.mid").string(),
         disk.Path("render.mid")},
        {"play",
         "play " + song.string() + " --tempo 340 --midi-out wav:" + disk.Path("play.wav").string(),
         disk.Path("play.wav")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ToolRun run = Tool(c.arguments);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_TRUE(HasReport(run, "GENE01000008 ")) << run.out;
        // The path is followed directly by the system's reason, so the report has to name the file
        // the user asked for and not a temporary one beside it.
        EXPECT_NE(run.out.find(c.output.string() + " (No space left on device)"), std::string::npos)
            << run.out;
        EXPECT_EQ(Contents(c.output), "previous");
    }
}

// The WAV of a playback killed half way is never seen: the previous one stays.
TEST(ToolCommands, KilledWavPlaybackLeavesThePreviousWav) {
    if (!std::filesystem::exists(kDefaultSoundFont)) GTEST_SKIP() << "no SoundFont";
    testing::TempDir dir;
    const auto wav = dir.Path("song.wav");
    Put(wav, "previous");
    // Eight measures, played without --tempo, stay at the song's slower 120 and leave time for the
    // kill to land in the middle.
    const std::string song = WholeNoteSong("killed.ksd", 64, 8).string();
    // Forked by hand because the test needs the process id while the playback is still running,
    // whereas Tool returns with a finished run.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the child gets here, and execl returns only on failure. _exit then ends the copy at
        // once, without running the test program's own exit handlers or flushing its buffers a
        // second time.
        const std::string device = "wav:" + wav.string();
        ::execl(KOTORIBA_TOOL_PATH, KOTORIBA_TOOL_PATH, "play", song.c_str(), "--midi-out",
                device.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The playback is under way once its temporary WAV exists beside the target.
    auto temporaryExists = [&] {
        // The prefix starts with a dot, so the "previous" song.wav already in the folder doesn't
        // count as the temporary file.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path("")))
            if (entry.path().filename().string().starts_with(".song.wav.")) return true;
        return false;
    };
    // The loop below polls every 10 ms until the temporary file appears or the child ends, since
    // waitpid with WNOHANG gives 0 while it runs. If the child ends first, that call has already
    // collected it and its exit status stays in status, which the WIFSIGNALED check then rejects.
    int status = 0;
    while (!temporaryExists() && ::waitpid(child, &status, WNOHANG) == 0) ::usleep(10000);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the playback ended before it was killed";
    EXPECT_EQ(Contents(wav), "previous");
}

// Two playbacks started at once from two processes each play their own song.
TEST(ToolCommands, TwoPlaybacksAtOnceEachPlayTheirOwnSong) {
    testing::TempDir dir;
    const int notes[] = {60, 72};
    std::FILE* runs[2];
    for (int i = 0; i < 2; ++i) {
        const auto song = WholeNoteSong("own-" + std::to_string(i) + ".ksd", notes[i], 2);
        // Output goes to /dev/null because nobody reads the pipe while the playback runs, and a
        // full pipe would block it.
        const std::string command = std::string(KOTORIBA_TOOL_PATH) + " play " + song.string() +
                                    " --tempo 340 --midi-out record:" +
                                    dir.Path("own-" + std::to_string(i) + ".txt").string() +
                                    " >/dev/null 2>&1";
        // popen returns without waiting, so the second playback starts while the first is under
        // way. The pclose calls after the loop do the waiting, and give 0 only for a clean exit.
        runs[i] = ::popen(command.c_str(), "r");
        ASSERT_NE(runs[i], nullptr);
    }
    for (std::FILE* run : runs) EXPECT_EQ(::pclose(run), 0);
    for (int i = 0; i < 2; ++i) {
        char noteOn[16];
        // 90 is the note-on status byte for the first channel and the key follows in hex, so 60 is
        // looked for as "90 3c" and 72 as "90 48".
        std::snprintf(noteOn, sizeof noteOn, "90 %02x", notes[i]);
        const std::string record = Contents(dir.Path("own-" + std::to_string(i) + ".txt"));
        EXPECT_NE(record.find(noteOn), std::string::npos) << i << record;
        // Index 1 - i picks the other playback's note. Finding it here would mean that the two
        // runs had mixed their songs or their records.
        std::snprintf(noteOn, sizeof noteOn, "90 %02x", notes[1 - i]);
        EXPECT_EQ(record.find(noteOn), std::string::npos) << i << record;
    }
}

// A second recorder into a file that is being recorded is refused, and says
// so; the first record stays its own, whole.
TEST(ToolCommands, ASecondRecorderIntoOneFileIsRefused) {
    testing::TempDir dir;
    const auto record = dir.Path("shared.txt");
    // Eight measures keep the first recording open while the second command starts and is refused.
    // Its note, 60, differs from the 72 of the other song, so any byte from the second recorder
    // can be told apart.
    const auto song = WholeNoteSong("long.ksd", 60, 8);
    const std::string command = std::string(KOTORIBA_TOOL_PATH) + " play " + song.string() +
                                " --tempo 340 --midi-out record:" + record.string() +
                                " >/dev/null 2>&1";
    std::FILE* first = ::popen(command.c_str(), "r");
    ASSERT_NE(first, nullptr);
    // The first is recording once its recording exists.
    for (int waits = 0; !std::filesystem::exists(RecordingPathOf(record)) && waits < 6000; ++waits)
        ::usleep(10000);
    // The wait gives up after 6000 turns of 10 ms, about a minute; this turns giving up into a
    // failure rather than starting the second recorder too early.
    ASSERT_TRUE(std::filesystem::exists(RecordingPathOf(record)));
    const ToolRun second = Tool("play " + WholeNoteSong("other.ksd", 72, 1).string() +
                                    " --tempo 340 --midi-out record:" + record.string() + " 2>&1",
                                testing::ToolStderr::Keep);
    EXPECT_EQ(second.status, 1) << second.out;
    EXPECT_NE(second.out.find(record.string() + " (another recording into it is under way)"),
              std::string::npos)
        << second.out;
    // Closing waits for the first playback to end, so it must come before the record is read.
    EXPECT_EQ(::pclose(first), 0);
    const std::string recorded = Contents(record);
    EXPECT_NE(recorded.find("90 3c"), std::string::npos);
    EXPECT_EQ(recorded.find("90 48"), std::string::npos);
    // The last line is a control change on channel 16 with controller 120, all sound off, and
    // value 0. Finding it at the very end shows that the first recording ran to its finish and was
    // not cut off or added to.
    EXPECT_TRUE(recorded.ends_with(" bf 78 00\n"));
}

}  // namespace
}  // namespace kotoriba
