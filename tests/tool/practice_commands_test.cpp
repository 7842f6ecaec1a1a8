// The practice commands as a user runs them: the key fit of songs built here,
// and the count-in and the tempo-ladder loop heard through the record device.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/midi_writer.h"
#include "support/song_writer.h"
#include "tool/tool_run.h"

namespace kotoriba {
namespace {

using testing::Tool;
using testing::ToolRun;

// Timing of the recorded messages: generous beside the player's own spread,
// tight beside the differences between the ladder's tempos.
constexpr double kToleranceMs = 15.0;

struct Message {
    double ms;
    int status;
    int data1;
    int data2;
};

std::vector<Message> ReadRecord(const std::filesystem::path& path) {
    std::vector<Message> messages;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        long long us = 0;
        std::vector<int> bytes;
        fields >> us;
        for (std::string hex; fields >> hex;) bytes.push_back(std::stoi(hex, nullptr, 16));
        if (bytes.size() == 3) messages.push_back({us / 1000.0, bytes[0], bytes[1], bytes[2]});
    }
    return messages;
}

bool IsOn(const Message& m, int channel) { return m.status == 0x90 + channel && m.data2 > 0; }
bool IsOff(const Message& m) {
    return (m.status & 0xF0) == 0x80 || ((m.status & 0xF0) == 0x90 && m.data2 == 0);
}

// Every note-on has its note-off by the end, and no note starts while sounding.
void ExpectEveryNoteEnded(const std::vector<Message>& messages) {
    std::map<int, int> sounding;
    for (const Message& m : messages) {
        const int key = (m.status & 0x0F) * 128 + m.data1;
        if ((m.status & 0xF0) == 0x90 && m.data2 > 0) {
            EXPECT_EQ(sounding[key], 0) << "note " << m.data1 << " restarted at " << m.ms;
            ++sounding[key];
        } else if (IsOff(m)) {
            sounding[key] = 0;
        }
    }
    for (const auto& [key, count] : sounding) EXPECT_EQ(count, 0) << "note left on: " << key;
}

TEST(PracticeCommands, FitFindsTheShiftTheFluteAndWhatStaysOut) {
    struct Case {
        const char* name;
        std::vector<int> notes;
        int notation;
        int shift;
        const char* flute;
        int outOfRange;
        int halfHole;
    };
    const Case cases[] = {
        // D F G A C: the open notes of the standard flute.
        {"as-it-stands", {62, 65, 67, 69, 72, 74}, 0, 0, "1.8", 0, 0},
        // A C D E A: +3 already fits but needs C (meri) and D# (half hole); +5
        // is D F G A D, every note open, and a 2.4 shaku flute is a fourth lower.
        {"after-a-shift", {57, 60, 62, 64, 69}, 1, 5, "2.4", 0, 0},
        // Five octaves apart: one of the two stays out whatever the shift.
        {"cannot-fit", {40, 100}, 0, 0, "", 1, 0},
        // The taishogoto has no half holes and no flute length.
        {"keyboard", {60, 61, 63}, 3, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto song = test::WriteQuarterSong(std::string(c.name) + ".ksd", c.notes);
        const ToolRun run =
            Tool("fit " + song.string() + " --notation " + std::to_string(c.notation));
        ASSERT_EQ(run.status, 0) << run.out;
        const QJsonObject json = run.json();
        if (c.outOfRange == 0) {
            EXPECT_EQ(json["shift"].toInt(), c.shift);
        }
        EXPECT_EQ(json["flute"].toString(), QString::fromUtf8(c.flute));
        EXPECT_EQ(json["outOfRange"].toInt(), c.outOfRange);
        EXPECT_EQ(json["halfHole"].toInt(), c.halfHole);
    }
    EXPECT_EQ(Tool("fit nowhere.ksd").status, 1);
    EXPECT_EQ(
        Tool("fit " + test::WriteQuarterSong("n.ksd", {62}).string() + " --notation 5").status, 2);
}

TEST(PracticeCommands, CountInClicksOneMeasureOnTheDrumChannelBeforeTheFirstNote) {
    testing::TempDir dir;
    const auto song = test::WriteQuarterSong("count-in.ksd", {62, 64, 65, 67});
    const auto record = dir.Path("count-in.txt");
    const ToolRun run =
        Tool("play " + song.string() + " --count-in --midi-out record:" + record.string());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(run.json()["countIn"].toBool());

    const std::vector<Message> messages = ReadRecord(record);
    std::vector<Message> clicks;
    std::vector<Message> notes;
    for (const Message& m : messages) {
        if (IsOn(m, 9)) clicks.push_back(m);
        if (IsOn(m, 0)) notes.push_back(m);
    }
    ASSERT_EQ(clicks.size(), 4u);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(clicks[0].data1, 75);
    EXPECT_GT(clicks[0].data2, clicks[1].data2);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(clicks[i].data1, 37);
        EXPECT_NEAR(clicks[i].ms - clicks[0].ms, 500.0 * i, kToleranceMs);
    }
    EXPECT_NEAR(notes[0].ms - clicks[0].ms, 2000.0, kToleranceMs);
    EXPECT_EQ(notes[0].data1, 62);
    ExpectEveryNoteEnded(messages);
}

TEST(PracticeCommands, LoopClimbsTheLadderWithoutAGapAtTheSeam) {
    testing::TempDir dir;
    // Measures 1-2 are never heard; 3 and 4 rise from 72 to 79.
    std::vector<int> notes = {60, 60, 60, 60, 62, 62, 62, 62};
    for (int n = 72; n < 80; ++n) notes.push_back(n);
    const auto song = test::WriteQuarterSong("loop.ksd", notes, 240);
    const auto record = dir.Path("loop.txt");
    const ToolRun run = Tool("play " + song.string() +
                             " --loop 3:4 --ladder 70:10 --midi-out record:" + record.string());
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonArray repeats = run.json()["repeats"].toArray();
    ASSERT_EQ(repeats.size(), 4);

    const std::vector<Message> messages = ReadRecord(record);
    std::vector<Message> ons;
    for (const Message& m : messages) {
        if (IsOn(m, 0)) ons.push_back(m);
    }
    ASSERT_EQ(ons.size(), 32u);
    const int percents[] = {70, 80, 90, 100};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(repeats[r].toObject()["percent"].toInt(), percents[r]);
        EXPECT_EQ(repeats[r].toObject()["tempo"].toInt(), 240 * percents[r] / 100);
        const double beatMs = 60000.0 / (240.0 * percents[r] / 100.0);
        for (int i = 0; i < 8; ++i) {
            const Message& on = ons[r * 8 + i];
            EXPECT_EQ(on.data1, 72 + i);
            // Each note, the first of the next repeat included, one beat after the one before.
            if (r * 8 + i + 1 < 32) {
                EXPECT_NEAR(ons[r * 8 + i + 1].ms - on.ms, beatMs, kToleranceMs) << "note " << i;
            }
        }
    }
    ExpectEveryNoteEnded(messages);
    EXPECT_EQ(Tool("play " + song.string() + " --loop 5:6 --midi-out none").status, 2);
    EXPECT_EQ(Tool("play " + song.string() + " --loop 4:3 --midi-out none").status, 2);
    EXPECT_EQ(Tool("play " + song.string() + " --loop 3:4 --ladder 0:5 --midi-out none").status, 2);
}

}  // namespace
}  // namespace kotoriba
