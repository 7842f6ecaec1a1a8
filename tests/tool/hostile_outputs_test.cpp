// Every command that writes a file the user keeps, sent where a writer must
// not do damage (a full disk, a read-only folder, a FIFO, a device, a
// symbolic link) and killed at each of its writes: the previous file stays
// or the new one is whole, the user reads what happened, the command exits
// non-zero when the file was not written, and nothing is left behind.
//
// A writer is one row of kWriters; a command that comes later is added as
// one more row with the shape of its file. (The window's Save writes what
// convert to .ksd writes, through the same path.)

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/midi_output.h"
#include "support/hostile_targets.h"
#include "support/midi_writer.h"
#include "support/song_servers.h"
#include "support/song_writer.h"
#include "tool/tool_run.h"

namespace kotoriba {
namespace {

namespace fs = std::filesystem;
using testing::Contents;
using testing::Hostile;
using testing::HostileTarget;
using testing::kPreviousContents;
using testing::TemporariesIn;

// What a whole file of each kind looks like.
enum class Shape { Png, Bitmap, Svg, Pdf, Midi, Wav, Record, SongImage, SongFile, MusicXml, Mxl };

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint32_t Be32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The served song image (set up with the server).
std::string g_songImage;

bool IsWhole(const std::string& bytes, Shape shape) {
    switch (shape) {
        case Shape::Png:
            return bytes.starts_with("\x89PNG\r\n\x1a\n") &&
                   bytes.ends_with("IEND\xae\x42\x60\x82");
        case Shape::Bitmap:
            return bytes.size() > 54 && bytes.starts_with("BM") && Le32(bytes, 2) == bytes.size();
        case Shape::Svg:
            return bytes.starts_with("<?xml") && bytes.ends_with("</svg>\n");
        case Shape::Pdf:
            return bytes.starts_with("%PDF-") && bytes.size() > 16 &&
                   bytes.find("%%EOF", bytes.size() - 16) != std::string::npos;
        case Shape::Midi:
            return bytes.size() > 22 && bytes.starts_with("MThd") &&
                   bytes.compare(14, 4, "MTrk") == 0 && 22 + Be32(bytes, 18) == bytes.size();
        case Shape::Wav:
            return bytes.size() > 44 && bytes.starts_with("RIFF") &&
                   Le32(bytes, 4) + 8 == bytes.size() && bytes.compare(8, 4, "WAVE") == 0;
        case Shape::Record:
            // A playback's record ends with All Sound Off on the last channel.
            return bytes.ends_with(" bf 78 00\n");
        case Shape::SongImage:
            return bytes == g_songImage;
        case Shape::SongFile:
            // The full layout, with the song's one measure in its trailer.
            return bytes.size() == 121880 && Le32(bytes, 90432) == 1;
        case Shape::MusicXml:
            return bytes.starts_with("<?xml") && bytes.ends_with("</score-partwise>\n");
        case Shape::Mxl:
            // A zip ends with its directory's end record (22 bytes, no comment).
            return bytes.starts_with("PK\x03\x04") && bytes.size() > 22 &&
                   bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") == 0;
    }
    return false;
}

struct Writer {
    const char* name;
    const char* file;  // the name of the file it writes
    Shape shape;
    // The tool's arguments writing out; inputs() holds its input files.
    std::function<std::string(const fs::path& out)> arguments;
    bool needsSoundFont = false;
    // The Archive save: the folder of out is given, and a file already there
    // under the song's name is never replaced; the song goes to "song (2).ksd".
    bool intoFolder = false;
};

struct Inputs {
    fs::path song;
    fs::path midi;
    std::string server;
};
Inputs g_inputs;

const Writer kWriters[] = {
    {"export-png", "score.png", Shape::Png,
     [](const fs::path& out) { return "export " + g_inputs.song.string() + " " + out.string(); }},
    {"export-bmp", "score.bmp", Shape::Bitmap,
     [](const fs::path& out) { return "export " + g_inputs.song.string() + " " + out.string(); }},
    {"export-svg", "score.svg", Shape::Svg,
     [](const fs::path& out) { return "export " + g_inputs.song.string() + " " + out.string(); }},
    {"export-pdf", "score.pdf", Shape::Pdf,
     [](const fs::path& out) { return "export " + g_inputs.song.string() + " " + out.string(); }},
    {"render", "song.mid", Shape::Midi,
     [](const fs::path& out) { return "render " + g_inputs.song.string() + " " + out.string(); }},
    {"midi-write", "song.mid", Shape::Midi,
     [](const fs::path& out) {
         return "midi-write " + g_inputs.midi.string() + " " + out.string();
     }},
    {"wav", "song.wav", Shape::Wav,
     [](const fs::path& out) {
         return "play " + g_inputs.song.string() + " --tempo 340 --midi-out wav:" + out.string();
     },
     true},
    {"record", "song.txt", Shape::Record,
     [](const fs::path& out) {
         return "play " + g_inputs.song.string() + " --tempo 340 --midi-out record:" + out.string();
     }},
    {"fetch-song", "song.ksd", Shape::SongImage,
     [](const fs::path& out) {
         return "fetch-song song.ksd " + out.string() + " --server " + g_inputs.server;
     }},
    {"convert-ksd", "song.ksd", Shape::SongFile,
     [](const fs::path& out) { return "convert " + g_inputs.midi.string() + " " + out.string(); }},
    {"convert-musicxml", "song.musicxml", Shape::MusicXml,
     [](const fs::path& out) { return "convert " + g_inputs.song.string() + " " + out.string(); }},
    {"convert-mxl", "song.mxl", Shape::Mxl,
     [](const fs::path& out) { return "convert " + g_inputs.song.string() + " " + out.string(); }},
    {"archive-save", "song.ksd", Shape::SongImage,
     [](const fs::path& out) {
         return "fetch-song song.ksd --archive " + out.parent_path().string() + " --server " +
                g_inputs.server;
     },
     false, true},
};

testing::ToolRun RunTool(const std::string& arguments) {
    return testing::Tool(arguments + " 2>&1", testing::ToolStderr::Keep);
}

class HostileOutputTest : public ::testing::TestWithParam<Writer> {
  protected:
    static void SetUpTestSuite() {
        dir_ = new testing::TempDir;
        auto writer = test::SongImageWriter::FullFile();
        writer.Trailer(1, 4, 0, 0).Tempo(120).Cell(0, 62, -2, -3).Cells(1, 7, -2, -2, -3);
        g_inputs.song = writer.WriteFile("hostile-output.ksd");
        testing::MidiWriter midi(0, 96);
        midi.AddTrack().Tempo(0, 500000).NoteOn(0, 0, 60, 100).NoteOff(384, 0, 60).EndOfTrack();
        g_inputs.midi = midi.WriteTo(dir_->Path("in.mid"));
        const auto image = test::SongImageWriter::Download().Trailer(4, 4, 0, 0).Image();
        g_songImage.assign(image.begin(), image.end());
        testing::WriteCatalogueFile(dir_->Path("catalogue"), "list.csv", "1,t,,song.ksd,p\r\n");
        testing::WriteCatalogueFile(dir_->Path("catalogue"), "files/song.ksd", g_songImage);
        server_ = new testing::NginxServer(dir_->Path("catalogue"));
        g_inputs.server = server_->Url();
    }
    static void TearDownTestSuite() {
        delete server_;
        delete dir_;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->Started()) << server_->ErrorLog();
        if (GetParam().needsSoundFont && !fs::exists(kDefaultSoundFont))
            GTEST_SKIP() << "no SoundFont";
    }

    static testing::TempDir* dir_;
    static testing::NginxServer* server_;
};
testing::TempDir* HostileOutputTest::dir_ = nullptr;
testing::NginxServer* HostileOutputTest::server_ = nullptr;

// The Archive save keeps whatever has the song's name and saves beside it.
fs::path SecondName(const fs::path& target) { return target.parent_path() / "song (2).ksd"; }

TEST_P(HostileOutputTest, HostileTargetsAreLeftAsTheyWere) {
    const Writer& writer = GetParam();
    for (const Hostile hostile : testing::kHostileTargets) {
        SCOPED_TRACE(testing::NameOf(hostile));
        HostileTarget place(hostile, writer.file);
        if (!place.Skipped().empty()) {
            std::printf("skipped %s: %s\n", testing::NameOf(hostile), place.Skipped().c_str());
            continue;
        }
        const testing::ToolRun run = RunTool(writer.arguments(place.Target()));
        EXPECT_EQ(place.CheckUntouched(), "") << run.out;
        const bool savedBeside =
            writer.intoFolder &&
            (hostile == Hostile::Fifo || hostile == Hostile::Device || hostile == Hostile::Symlink);
        if (savedBeside) {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_TRUE(IsWhole(Contents(SecondName(place.Target())), writer.shape)) << run.out;
            if (hostile == Hostile::Symlink) {
                EXPECT_EQ(Contents(place.LinkedFile()), kPreviousContents);
            }
        } else if (hostile == Hostile::Symlink) {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_TRUE(IsWhole(Contents(place.LinkedFile()), writer.shape)) << run.out;
        } else {
            // Not written: a non-zero exit and what happened, naming the file.
            EXPECT_EQ(run.status, 1) << run.out;
            const fs::path named = writer.intoFolder ? SecondName(place.Target()) : place.Target();
            EXPECT_NE(run.out.find(named.string() + " " + testing::ExpectedReason(hostile)),
                      std::string::npos)
                << run.out;
            if (writer.intoFolder) {
                EXPECT_FALSE(fs::exists(SecondName(place.Target())));
            }
        }
    }
}

// strace kills the command at its n-th call of syscall; false when the
// command ended by itself first.
bool KilledAt(const std::string& syscall, int n, const std::string& arguments) {
    const std::string command = "strace -f -qq -o /dev/null -e trace=" + syscall +
                                " -e inject=" + syscall + ":signal=KILL:when=" + std::to_string(n) +
                                " " + KOTORIBA_TOOL_PATH + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL;
}

bool StraceWorks() { return std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") == 0; }

// Killed at every write, sync and rename of the run (at the 1st, 2nd, 3rd,
// 5th, 8th... write while it has more): afterwards the previous file or the
// whole new one, and the next run leaves no temporary file behind.
TEST_P(HostileOutputTest, AKillAtEachWriteLeavesThePreviousFileOrTheWholeNewOne) {
    const Writer& writer = GetParam();
    if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
    testing::TempDir dir;
    const fs::path out = dir.Path(writer.file);
    const std::string arguments = writer.arguments(out);
    int kills = 0;
    for (const char* syscall :
         {"write,pwrite64,writev", "fsync,fdatasync", "rename,renameat,renameat2,link,linkat"}) {
        SCOPED_TRACE(syscall);
        for (int previous = 0, n = 1; n < 1000;) {
            if (!writer.intoFolder) testing::Put(out, kPreviousContents);
            if (writer.intoFolder) fs::remove(out);
            if (!KilledAt(syscall, n, arguments)) break;
            ++kills;
            const std::string now = Contents(out);
            if (writer.intoFolder) {
                EXPECT_TRUE(!fs::exists(out) || IsWhole(now, writer.shape)) << n;
                EXPECT_FALSE(fs::exists(SecondName(out))) << n;
            } else {
                EXPECT_TRUE(now == kPreviousContents || IsWhole(now, writer.shape)) << n;
            }
            const int next = n + std::max(previous, 1);
            previous = n;
            n = next;
        }
    }
    EXPECT_GT(kills, 0);
    // The next run takes the same name and leaves nothing of the killed ones.
    if (writer.intoFolder) fs::remove(out);
    const testing::ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(IsWhole(Contents(out), writer.shape));
    EXPECT_EQ(TemporariesIn(dir.Path("")), std::vector<std::string>{});
}

// The JSON on stdout is a result too: a command whose stdout is full fails.
TEST(ToolResults, AResultThatCannotReachStdoutFailsTheCommand) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const fs::path song =
        test::SongImageWriter::FullFile().Trailer(1, 4, 0, 0).WriteFile("stdout.ksd");
    EXPECT_EQ(testing::Tool("song-dump " + song.string()).status, 0);
    EXPECT_EQ(testing::Tool("song-dump " + song.string() + " >/dev/full").status, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, HostileOutputTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& row) {
                             std::string name = row.param.name;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace kotoriba
