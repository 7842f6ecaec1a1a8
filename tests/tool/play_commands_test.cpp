// play --import as a user runs it: the song the window shows after importing
// a karaoke file, with or without its accompaniment, heard through the
// record device.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/midi_writer.h"
#include "tool/tool_run.h"

namespace kotoriba {
namespace {

using testing::Tool;

// The note-ons of a record file as "channel:note" (channels from 0).
std::vector<std::string> NoteOns(const std::filesystem::path& path) {
    std::vector<std::string> ons;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        long long us = 0;
        fields >> us;
        std::vector<int> bytes;
        for (std::string hex; fields >> hex;) bytes.push_back(std::stoi(hex, nullptr, 16));
        if (bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0) {
            ons.push_back(std::to_string(bytes[0] & 0x0F) + ":" + std::to_string(bytes[1]));
        }
    }
    return ons;
}

// The melody on channel 2, a bass on channel 1 and drums on channel 10.
std::filesystem::path WriteKaraokeFile(const std::filesystem::path& path,
                                       std::uint32_t microsPerQuarter = 500000) {
    testing::MidiWriter writer(0, 96);
    testing::MidiChunk& track = writer.AddTrack();
    track.Tempo(0, microsPerQuarter).TimeSignature(0, 4, 2).Program(0, 0, 33);
    track.NoteOn(0, 0, 40, 90).NoteOn(0, 9, 36, 100);
    const int melody[] = {72, 74, 76, 77, 79, 77, 76, 74};
    for (int i = 0; i < 8; ++i) {
        track.NoteOn(0, 1, melody[i], 100);
        if (i == 0) track.NoteOff(24, 9, 36);
        track.NoteOff(i == 0 ? 72 : 96, 1, melody[i]);
        if (i == 3) track.NoteOff(0, 0, 40).NoteOn(0, 0, 43, 90);
    }
    track.NoteOff(0, 0, 43).EndOfTrack();
    return writer.WriteTo(path);
}

bool AnyOnChannel(const std::vector<std::string>& ons, char channel) {
    return std::any_of(ons.begin(), ons.end(), [channel](const std::string& on) {
        return on[0] == channel && on[1] == ':';
    });
}

TEST(PlayCommand, AnImportedSongPlaysWithItsAccompanimentAsAsked) {
    testing::TempDir dir;
    const std::filesystem::path file = WriteKaraokeFile(dir.Path("karaoke.mid"));

    struct Case {
        const char* flags;
        bool melody;
        bool accompaniment;
    };
    const Case cases[] = {
        {"--import", true, false},
        {"--import --accompaniment", true, true},
        {"--import --accompaniment --mute-melody", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::filesystem::path record = dir.Path("record.txt");
        std::filesystem::remove(record);
        const auto run = Tool("play " + file.string() + " " + c.flags +
                              " --tempo 300 --midi-out record:" + record.string());
        ASSERT_EQ(run.status, 0);
        const std::vector<std::string> ons = NoteOns(record);
        auto has = [&](const std::string& on) {
            return std::find(ons.begin(), ons.end(), on) != ons.end();
        };
        EXPECT_EQ(AnyOnChannel(ons, '0'), c.melody);
        // The bass takes the melody's channel in the file; the drums keep theirs.
        EXPECT_EQ(has("1:40"), c.accompaniment);
        EXPECT_EQ(has("1:43"), c.accompaniment);
        EXPECT_EQ(has("9:36"), c.accompaniment);
    }
    // The accompaniment belongs to an imported song; muting, to the accompaniment.
    for (const char* flags : {"--accompaniment", "--import --mute-melody"}) {
        EXPECT_EQ(Tool("play " + file.string() + " " + flags + " --midi-out none").status, 2)
            << flags;
    }
}

// A karaoke file named .kar or .midi is a MIDI file as a .mid is: played as it
// stands (the file's channels, drums too), or imported with --import.
TEST(PlayCommand, KarAndMidiFilesPlayAsMidiFiles) {
    testing::TempDir dir;
    for (const char* name : {"karaoke.kar", "karaoke.MIDI"}) {
        // Quick: a file plays at its own tempo.
        const std::filesystem::path file = WriteKaraokeFile(dir.Path(name), 125000);
        for (const bool import : {false, true}) {
            SCOPED_TRACE(std::string(name) + (import ? " imported" : " as it stands"));
            const std::filesystem::path record = dir.Path("record.txt");
            std::filesystem::remove(record);
            const auto run = Tool("play " + file.string() + (import ? " --import" : "") +
                                  " --tempo 300 --midi-out record:" + record.string());
            ASSERT_EQ(run.status, 0) << run.out;
            const std::vector<std::string> ons = NoteOns(record);
            EXPECT_EQ(std::count(ons.begin(), ons.end(), "1:72"), import ? 0 : 1);
            EXPECT_EQ(std::count(ons.begin(), ons.end(), "9:36"), import ? 0 : 1);
            EXPECT_EQ(AnyOnChannel(ons, '0'), true);
        }
    }
}

}  // namespace
}  // namespace kotoriba
