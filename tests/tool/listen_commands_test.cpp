// listen as a user runs it: takes made here and a take the real synthesizer
// plays with pitch bends, each judged note by note against its song.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/midi_writer.h"
#include "support/song_writer.h"
#include "support/take_synth.h"
#include "tool/tool_run.h"

namespace kotoriba {
namespace {

using testing::Tool;
using testing::ToolRun;

constexpr int kBpm = 100;
constexpr double kBeatMs = 600;
const std::vector<int> kSong = {62, 64, 65, 67, 69, 67, 65, 64, 62, 64, 65, 67};
constexpr std::size_t kWrong = 5, kLeftOut = 9;

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The take's truth: cents off and onset (ms from the start of the file) per
// note; the wrong note is played a semitone up, the left-out one not at all.
struct Truth {
    std::vector<double> cents;
    std::vector<double> onsetsMs;
};

void ExpectListened(const QJsonObject& json, const Truth& truth, int key, int wrongBy = 1) {
    const QJsonArray notes = json["notes"].toArray();
    ASSERT_EQ(notes.size(), static_cast<qsizetype>(kSong.size()));
    int centsRight = 0, onsetsRight = 0, counted = 0;
    for (std::size_t i = 0; i < kSong.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        const QJsonObject note = notes[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(note["index"].toInt(), static_cast<int>(i));
        EXPECT_EQ(note["measure"].toInt(), static_cast<int>(i / 4) + 1);
        EXPECT_EQ(note["note"].toInt(), kSong[i] + key);
        EXPECT_EQ(note["written"].toInt(), kSong[i]);
        if (i == kLeftOut) {
            EXPECT_TRUE(note["heard"].isNull());
            EXPECT_TRUE(note["cents"].isNull());
            EXPECT_TRUE(note["onsetMs"].isNull());
            EXPECT_EQ(note["verdict"].toString(), "missed");
            continue;
        }
        if (i == kWrong) {
            EXPECT_EQ(note["heard"].toInt(), kSong[i] + key + wrongBy);
            EXPECT_EQ(note["verdict"].toString(), "wrong");
            continue;
        }
        ++counted;
        EXPECT_EQ(note["heard"].toInt(), kSong[i] + key);
        centsRight += std::abs(note["cents"].toDouble() - truth.cents[i]) <= 10;
        onsetsRight += std::abs(note["onsetMs"].toDouble() - truth.onsetsMs[i]) <= 40;
        EXPECT_NEAR(note["onsetMs"].toDouble(), note["expectedMs"].toDouble(), 40);
    }
    EXPECT_GE(centsRight * 10, counted * 9);
    EXPECT_GE(onsetsRight * 10, counted * 9);
    const QJsonObject summary = json["summary"].toObject();
    EXPECT_EQ(summary["notes"].toInt(), static_cast<int>(kSong.size()));
    EXPECT_EQ(summary["wrong"].toInt(), 1);
    EXPECT_EQ(summary["missed"].toInt(), 1);
    EXPECT_FALSE(summary["cleanPass"].toBool());
    EXPECT_EQ(summary["measures"].toArray().size(), 3);
}

// A breathy, vibrato-laden take of the song, moved by key, at bpm, starting
// leadSeconds into the file.
Truth WriteTake(const std::filesystem::path& path, int key, int bpm, double leadSeconds, int rate,
                int channels, test::TakeFormat format) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> off(-35, 35);
    Truth truth;
    std::vector<test::PlayedNote> melody;
    for (std::size_t i = 0; i < kSong.size(); ++i) {
        truth.cents.push_back(off(random));
        truth.onsetsMs.push_back(leadSeconds * 1000 + static_cast<double>(i) * 60000.0 / bpm);
        melody.push_back({kSong[i] + key + (i == kWrong ? 1.0 : 0.0), 1, truth.cents.back(),
                          i == kLeftOut, i % 2 ? 30.0 : 0.0});
    }
    test::SynthNote style;
    style.attackSeconds = 0.06;
    test::TakeSound sound;
    sound.sampleRate = rate;
    sound.breath = 0.3;
    const std::vector<float> samples =
        test::SynthesiseTake(test::PlayMelody(melody, bpm, leadSeconds, style), sound);
    EXPECT_TRUE(test::WriteTake(path, samples, rate, channels, format));
    return truth;
}

TEST(ListenCommands, JudgesATakeAgainstItsSong) {
    testing::TempDir dir;
    const auto song = test::WriteQuarterSong("listen.ksd", kSong, kBpm);
    const auto take = dir.Path("take.wav");
    const Truth truth = WriteTake(take, 0, kBpm, 2.4, 48000, 2, test::TakeFormat::Wav16);
    const ToolRun run = Tool("listen " + Quoted(song) + " " + Quoted(take));
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject json = run.json();
    ExpectListened(json, truth, 0);
    EXPECT_NEAR(json["summary"].toObject()["startMs"].toDouble(), 2400, 40);
    EXPECT_EQ(json["take"].toObject()["sampleRate"].toInt(), 48000);
}

TEST(ListenCommands, TakesTheTempoAndKeyItWasPlayedAt) {
    testing::TempDir dir;
    const auto song = test::WriteQuarterSong("listen.ksd", kSong, kBpm);
    const auto take = dir.Path("take.flac");
    const Truth truth = WriteTake(take, 3, 80, 0.7, 22050, 1, test::TakeFormat::Flac);
    const ToolRun run =
        Tool("listen " + Quoted(song) + " " + Quoted(take) + " --tempo 80 --key 3 --notation 0");
    ASSERT_EQ(run.status, 0) << run.out;
    ExpectListened(run.json(), truth, 3);
}

TEST(ListenCommands, RefusesWhatItCannotUse) {
    testing::TempDir dir;
    const std::string song = Quoted(test::WriteQuarterSong("refuse.ksd", {62, 64}));
    const auto take = dir.Path("take.wav");
    ASSERT_TRUE(
        test::WriteTake(take, std::vector<float>(8000, 0.0f), 8000, 1, test::TakeFormat::Wav16));
    std::ofstream(dir.Path("notes.txt")) << "not a take";
    struct Case {
        std::string arguments;
        int status;
    };
    const Case kCases[] = {
        {"", 2},
        {song, 2},
        {song + " " + Quoted(take) + " --key 13", 2},
        {song + " " + Quoted(take) + " --tempo 0", 2},
        {song + " " + Quoted(take) + " --notation 5", 2},
        {song + " " + Quoted(take) + " --tolerance 0", 2},
        {song + " " + Quoted(take) + " --loud", 2},
        {song + " " + Quoted(dir.Path("notes.txt")), 1},
        {song + " " + Quoted(dir.Path("missing.wav")), 1},
        {Quoted(dir.Path("missing.ksd")) + " " + Quoted(take), 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(Tool("listen " + c.arguments).status, c.status);
    }
    // Silence is a take in which nothing was heard.
    const ToolRun silent = Tool("listen " + song + " " + Quoted(take));
    ASSERT_EQ(silent.status, 0);
    EXPECT_EQ(silent.json()["summary"].toObject()["missed"].toInt(), 2);
}

// The song played by FluidSynth with a pitch bend before each note, on the
// shakuhachi (where its samples are in tune within a few cents) and on the
// dulcimer the taishogoto plays with: a struck note fades, and the next one,
// bent towards it, rises out of its tail.
class ListenToSynthesizer : public ::testing::TestWithParam<int> {};

TEST_P(ListenToSynthesizer, HearsThePitchBends) {
    testing::TempDir dir;
    const auto song = test::WriteQuarterSong("bent.ksd", kSong, kBpm);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> cents(-40, 40);
    testing::MidiWriter writer(0, 96);
    testing::MidiChunk& track = writer.AddTrack();
    track.Tempo(0, 600000).Program(0, 0, GetParam());
    Truth truth;
    std::uint32_t pending = 0;
    for (std::size_t i = 0; i < kSong.size(); ++i) {
        truth.cents.push_back(cents(random));
        truth.onsetsMs.push_back(static_cast<double>(i) * kBeatMs);  // from the first note
        if (i == kLeftOut) {
            pending += 96;
            continue;
        }
        const int bend = 8192 + static_cast<int>(std::lround(truth.cents.back() / 200 * 8192));
        // Played a semitone low: the shakuhachi's fall from above into it
        // passes the note written.
        const int note = kSong[i] + (i == kWrong ? -1 : 0);
        track.PitchBend(pending, 0, bend & 0x7F, bend >> 7)
            .NoteOn(0, 0, note, 90)
            .NoteOff(84, 0, note);
        pending = 12;
    }
    track.EndOfTrack(pending + 96);
    const auto midi = writer.WriteTo(dir.Path("bent.mid"));
    const auto wav = dir.Path("bent.wav");
    ASSERT_EQ(Tool("play " + Quoted(midi) + " --midi-out wav:" + Quoted(wav)).status, 0);

    const ToolRun run = Tool("listen " + Quoted(song) + " " + Quoted(wav));
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject json = run.json();
    // The first note-on comes a moment after the file starts; onsets count from it.
    const double first = json["notes"].toArray()[0].toObject()["onsetMs"].toDouble();
    EXPECT_LT(first, 60);
    for (double& onset : truth.onsetsMs) onset += first;
    ExpectListened(json, truth, 0, -1);
}

INSTANTIATE_TEST_SUITE_P(Programs, ListenToSynthesizer, ::testing::Values(77, 15));

}  // namespace
}  // namespace kotoriba
