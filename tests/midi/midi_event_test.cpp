/*
 * Checks the byte buffer inside MidiEvent: how it grows, shrinks, is copied, moved and swapped,
 * and what a bad access reports. Calls that may report take the reporter of a test::Findings,
 * whose Lines() must then match the expected messages exactly and in order. length counts the
 * valid bytes, while DataCapacity() also counts the zero bytes kept after them. The last test
 * covers the ready-made tempo and master volume events.
 */
#include "midi/midi_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/findings.h"

namespace kotoriba {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Spans the full capacity rather than length, so a lost or dirty padding byte makes a comparison
// fail.
Bytes BufferOf(const MidiEvent& e) { return Bytes(e.Data(), e.Data() + e.DataCapacity()); }

const std::string kDataError = "MUEV06000002 イベントのデータでエラーが発生しました。";

TEST(MidiEvent, DataBuffersCarryEightZeroBytes) {
    test::Findings recorder;
    MidiEvent e(12);
    EXPECT_EQ(e.channel, kNoChannel);
    EXPECT_EQ(e.delta, 12);
    EXPECT_FALSE(e.HasData());

    const std::uint8_t bytes[] = {1, 2, 3};
    e.SetData(bytes, 0);  // nothing changes
    EXPECT_FALSE(e.HasData());
    e.SetData(bytes, 3);
    EXPECT_EQ(e.length, 3);
    EXPECT_EQ(BufferOf(e), (Bytes{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}));

    e.SetByteAt(20, 9);  // grows to 21 + 8 bytes, keeping the valid ones
    EXPECT_EQ(e.DataCapacity(), 29);
    EXPECT_EQ(e.ByteAt(2, recorder.reporter), 3);
    EXPECT_EQ(e.ByteAt(20, recorder.reporter), 9);
    EXPECT_EQ(e.length, 3);

    e.Reserve(1);  // a smaller buffer keeps what fits
    // The new capacity is 1 + 8 = 9 bytes, so the byte set at index 20 is gone while the three
    // valid ones survive.
    EXPECT_EQ(BufferOf(e), (Bytes{1, 2, 3, 0, 0, 0, 0, 0, 0}));

    std::uint8_t out[8] = {};
    EXPECT_EQ(e.CopyDataTo(out, recorder.reporter), 3);
    EXPECT_EQ(out[2], 3);
    EXPECT_TRUE(recorder.Lines().empty());

    EXPECT_EQ(e.ByteAt(9, recorder.reporter), 0);  // past the buffer
    EXPECT_EQ(MidiEvent().ByteAt(0, recorder.reporter), 0);
    EXPECT_EQ(MidiEvent().CopyDataTo(out, recorder.reporter), 0);
    // One line for each of the last three reads: index 9 of a 9-byte buffer, then a byte and a
    // copy from events without data.
    EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{kDataError, kDataError, kDataError}));
}

TEST(MidiEvent, LargeDataIsKeptAndReportedEachTime) {
    test::Findings recorder;
    const Bytes big(300, 0x42);
    MidiEvent e;
    // 256 bytes is the largest size taken without a report; 300 and 257 are stored all the same.
    e.SetData(big.data(), 256, recorder.reporter);
    EXPECT_TRUE(recorder.Lines().empty());
    e.SetData(big.data(), 300, recorder.reporter);
    e.SetData(big.data(), 257, recorder.reporter);
    EXPECT_EQ(e.length, 257);
    EXPECT_EQ(e.ByteAt(256, recorder.reporter), 0x42);
    // Index 257 falls in the zero bytes after the data, inside the 265-byte buffer, so it reads 0
    // without a report.
    EXPECT_EQ(e.ByteAt(257, recorder.reporter), 0);
    const std::string line =
        "MUEV06000001 "
        "イベントのデータサイズが大きすぎます。MFiの機種依存の音色設定が含まれている場合は問題あり"
        "ません。";
    EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{line, line}));
}

TEST(MidiEvent, CopiesAreDeep) {
    test::Findings recorder;
    const Bytes big(40, 7);
    MidiEvent source(5);
    source.kind = EventKind::SysEx;
    source.channel = 3;
    source.SetData(big.data(), 40);
    MidiEvent copy;
    copy.Copy(&source, recorder.reporter);
    // Changed after the copy was made: a shared buffer would show 1 in copy.
    source.SetByteAt(0, 1);
    EXPECT_EQ(copy.ByteAt(0, recorder.reporter), 7);
    EXPECT_EQ(copy.channel, 3);
    EXPECT_EQ(copy.delta, 5);
    MidiEvent moved = std::move(copy);
    EXPECT_EQ(moved.length, 40);
    EXPECT_EQ(moved.ByteAt(39, recorder.reporter), 7);

    moved.Copy(nullptr, recorder.reporter);  // a missing event leaves the target as it was
    EXPECT_EQ(moved.length, 40);
    EXPECT_EQ(recorder.Lines(),
              std::vector<std::string>{"MDEV00000000 MidiEventでエラーが発生しました。"});
}

TEST(MidiEvent, MovesAndSwapsHandOverTheirBuffers) {
    test::Findings recorder;
    const Bytes big(40, 7);
    const std::uint8_t small[] = {0x90, 60, 100};
    MidiEvent large;
    large.SetData(big.data(), 40);
    MidiEvent other;
    other.SetData(Bytes(30, 9).data(), 30);
    MidiEvent inlined(3);
    inlined.SetData(small, 3);

    other = std::move(large);  // a heap buffer replaces another one
    EXPECT_FALSE(large.HasData());
    // The 40 valid bytes and the eight zeros give 48; nothing of the 30 bytes of 9 may remain.
    EXPECT_EQ(BufferOf(other), [&] {
        Bytes b = big;
        b.resize(48, 0);
        return b;
    }());

    std::swap(other, inlined);  // the buffers and every field change places
    EXPECT_EQ(other.delta, 3);
    EXPECT_EQ(BufferOf(other), (Bytes{0x90, 60, 100, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(inlined.length, 40);
    EXPECT_EQ(inlined.ByteAt(39, recorder.reporter), 7);

    other = inlined;  // a heap copy over a buffer held inside the event
    inlined = other;  // and over a heap buffer
    // Writing to one side after copying both ways shows that each event owns its buffer: other
    // must still read 7.
    inlined.SetByteAt(0, 1);
    EXPECT_EQ(other.ByteAt(0, recorder.reporter), 7);
    inlined = MidiEvent(4);  // an event without data frees the buffer it replaces
    EXPECT_FALSE(inlined.HasData());
    EXPECT_EQ(inlined.delta, 4);
}

TEST(MidiEvent, SpecialEventsCarryTheirBytes) {
    const MidiEvent tempo = TempoEvent(500000);
    EXPECT_EQ(tempo.kind, EventKind::Meta);
    EXPECT_EQ(tempo.type, meta::kTempo);
    EXPECT_EQ(tempo.value, 500000);
    // 500000 is 0x07A120, stored high byte first.
    EXPECT_EQ(Bytes(tempo.Data(), tempo.Data() + tempo.length), (Bytes{0x07, 0xA1, 0x20}));

    const MidiEvent volume = MasterVolumeEvent(100);
    EXPECT_EQ(volume.kind, EventKind::SysEx);
    EXPECT_EQ(volume.type, sysex::kMasterVolume);
    EXPECT_EQ(volume.value, 100);
    EXPECT_EQ(volume.channel, kNoChannel);
    // The 0x07 after 0xF0 counts the seven bytes that follow, 0xF7 included. The volume sits in
    // the high data byte, with 0x00 as the low one.
    EXPECT_EQ(Bytes(volume.Data(), volume.Data() + volume.length),
              (Bytes{0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x00, 100, 0xF7}));
}

}  // namespace
}  // namespace kotoriba
