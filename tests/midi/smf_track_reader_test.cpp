/*
 * Tests how the bytes of a track chunk become a list of events. Chunks are built piece by piece,
 * parsed by FromChunk and compared field by field. The ParseContext carries the running status
 * from one chunk to the next, so chunks sharing a context must be read in file order.
 * AppendChunkNotes parses and pairs notes in one step on shared storage, from which TakeRange then
 * takes one track.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_track.h"
#include "report/error_codes.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/track_events.h"

namespace kotoriba {
namespace {

using namespace testing;

TEST(MidiTrack, ChunkParsingDecodesRunningStatusAndMetas) {
    MidiChunk chunk;
    // The eight entries must give eight events. The meta of type 0x08 is not dropped but becomes a
    // Void event at index 3, and the empty text stays too, so the events after them keep their
    // positions.
    chunk.Raw(0, {0x90, 0x3C, 0x40})
        .Raw(0, {0x3E, 0x40})  // running status
        .Raw(0, {0x3C, 0x00})  // note-on with velocity 0
        .Meta(0, 0x08, "gone")
        .Meta(0, 0x09, "dev")
        .TimeSignature(0, 3, 2)
        .Meta(0, 0x01, "")
        .EndOfTrack();
    const Bytes image = chunk.Image();
    MidiTrack track;
    test::Findings recorder;
    ParseContext context(recorder.reporter);
    EXPECT_EQ(track.FromChunk(image, 0, kFileCapacity, context),
              static_cast<std::int32_t>(image.size()));
    EXPECT_TRUE(recorder.Lines().empty());
    ASSERT_EQ(track.State(), TrackState::OnOff);
    ASSERT_EQ(track.Count(), 8);
    EXPECT_EQ(track.At(0).kind, EventKind::NoteOn);
    EXPECT_EQ(track.At(1).kind, EventKind::NoteOn);
    EXPECT_EQ(track.At(1).note, 0x3E);
    EXPECT_EQ(track.At(2).kind, EventKind::NoteOff);
    EXPECT_EQ(track.At(3).kind, EventKind::Void);
    EXPECT_EQ(track.At(4).type, meta::kInstrumentName);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(track.At(4).Data())), "dev");
    // The numerator 3 goes into the high byte and the denominator into the low byte, worked out
    // from its power of two: 2^2 = 4.
    EXPECT_EQ(track.At(5).value, 0x0304);
    EXPECT_EQ(track.At(6).length, 1);
    EXPECT_EQ(track.At(7).type, meta::kEndOfTrack);
    // Under running status the stored bytes start at the byte before the data.
    EXPECT_EQ(track.At(1).length, 3);
    EXPECT_EQ(track.At(1).Data()[1], 0x3E);
}

TEST(MidiTrack, SysExIsClassifiedFromItsBytes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> body;  // after F0 and the length byte
        std::int32_t type;
        std::int32_t value;
        // Zero-based, with 255 where the message sets no channel. It comes from the low four bits
        // of the middle address byte, which do not simply count channels: part 0 gives 9, part 1
        // gives 0, part 3 gives 2 and part 0xB gives 11.
        std::int32_t channel;
    };
    // In the two universal rows the value is the second data byte, 0x64 and 0x20. Several GS rows
    // end with checksum 0x00, so the result does not depend on it: for the reverb row 0x40 + 0x01
    // + 0x33 + 0x05 = 0x79 would ask for 0x07. Type 0 marks a message that was not classified,
    // though its value may still be kept.
    const Case kCases[] = {
        {"universal master volume", {0x7F, 0x7F, 0x04, 0x01, 0x00, 0x64, 0xF7}, 1, 0x64, 255},
        {"master balance", {0x7F, 0x7F, 0x04, 0x02, 0x00, 0x20, 0xF7}, 40, 0x20, 255},
        {"GS master volume",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04, 0x50, 0x6C, 0xF7},
         1,
         0x50,
         255},
        {"GS reverb", {0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x33, 0x05, 0x00, 0xF7}, 23, 5, 255},
        {"GS chorus", {0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x40, 0x05, 0x00, 0xF7}, 41, 5, 255},
        {"GS delay", {0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x5A, 0x05, 0x00, 0xF7}, 64, 5, 255},
        {"GS equaliser", {0x41, 0x10, 0x42, 0x12, 0x40, 0x02, 0x03, 0x07, 0x00, 0xF7}, 68, 7, 255},
        {"rhythm part 0 is channel 10",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x10, 0x15, 0x02, 0x00, 0xF7},
         18,
         2,
         9},
        {"rhythm part 1 is channel 1",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x15, 0x02, 0x00, 0xF7},
         18,
         2,
         0},
        {"rhythm part B", {0x41, 0x10, 0x42, 0x12, 0x40, 0x1B, 0x15, 0x01, 0x00, 0xF7}, 18, 1, 11},
        {"part EQ switch", {0x41, 0x10, 0x42, 0x12, 0x40, 0x43, 0x20, 0x01, 0x00, 0xF7}, 69, 1, 2},
        {"other part parameter keeps its value",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x12, 0x02, 0x33, 0x00, 0xF7},
         0,
         0x33,
         255},
        {"GS system mode",
         {0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0x7F, 0x00, 0x01, 0xF7},
         19,
         0,
         255},
        {"GM System On", {0x7E, 0x7F, 0x09, 0x01, 0xF7}, 9, 0, 255},
        {"Yamaha voice block", {0x43, 0x79, 0x06, 0x7F, 0x01, 0x02, 0xF7}, 127, 0, 255},
        {"anything else", {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, 0, 0, 255},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Delta 0, the status and the length. One length byte is enough because the bodies in the
        // table are shorter than 128 bytes.
        Bytes body = {0x00, 0xF0, static_cast<std::uint8_t>(c.body.size())};
        for (std::uint8_t b : c.body) body.push_back(b);
        MidiChunk chunk;
        chunk.Append(body).EndOfTrack();
        const Bytes image = chunk.Image();
        MidiTrack track;
        ParseContext context(test::Discarded());
        ASSERT_EQ(track.FromChunk(image, 0, kFileCapacity, context),
                  static_cast<std::int32_t>(image.size()));
        ASSERT_EQ(track.Count(), 2);
        const MidiEvent& e = track.At(0);
        EXPECT_EQ(e.kind, EventKind::SysEx);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.value, c.value);
        EXPECT_EQ(e.channel, c.channel);
        EXPECT_EQ(e.length, static_cast<std::int32_t>(c.body.size()) + 2);
    }
}

// Chunks read one after the other into one list with one context: the reused
// storage must give every track exactly its own notes, the same as a separate
// read and ToNotes.
TEST(MidiTrack, AppendChunkNotesMatchesFromChunkAndToNotes) {
    // A turn of the loop adds a note-on with status 0x91 and, 3 ticks later, the same note with
    // velocity 0. The 80 messages pair into 40 notes, which with the end of track makes 41 events.
    MidiChunk longChunk;
    for (int i = 0; i < 40; ++i) {
        longChunk.Raw(2, {0x91, static_cast<std::uint8_t>(40 + i % 12), 0x50})
            .Raw(3, {static_cast<std::uint8_t>(40 + i % 12), 0x00});
    }
    longChunk.EndOfTrack();
    MidiChunk shortChunk;
    // The chunk opens with data bytes and no status, so 0x91 must carry over from the long chunk
    // to make the first event a note-on. The 0x81 message 7 ticks later closes it on the same
    // channel, leaving one note and the end of track.
    shortChunk.Raw(0, {0x3C, 0x40}).Raw(7, {0x81, 0x3C, 0x40}).EndOfTrack();  // running status
    Bytes image = longChunk.Image();
    const auto second = static_cast<std::int32_t>(image.size());
    const Bytes tail = shortChunk.Image();
    image.insert(image.end(), tail.begin(), tail.end());

    test::Findings recorder;
    test::Findings expectedRecorder;
    // Two contexts, so that the running status left by one way of reading cannot help the other.
    ParseContext expectedContext(expectedRecorder.reporter);
    ParseContext context(recorder.reporter);
    TrackRanges ranges;
    std::int32_t position = 0;
    for (const std::int32_t expectedCount : {40 + 1, 1 + 1}) {
        MidiTrack expected;
        const std::int32_t size =
            expected.FromChunk(image, position, kFileCapacity, expectedContext);
        expected.ToNotes(expectedRecorder.reporter);
        ASSERT_EQ(MidiTrack::AppendChunkNotes(ranges, image, position, kFileCapacity, context),
                  size);
        const MidiTrack track = MidiTrack::TakeRange(ranges, ranges.tracks.size() - 1);
        ASSERT_EQ(track.State(), TrackState::Notes);
        ASSERT_EQ(track.Count(), expectedCount);
        ASSERT_EQ(track.Count(), expected.Count());
        for (std::int32_t i = 0; i < track.Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(track.At(i).kind, expected.At(i).kind);
            EXPECT_EQ(track.At(i).delta, expected.At(i).delta);
            EXPECT_EQ(track.At(i).note, expected.At(i).note);
            EXPECT_EQ(track.At(i).duration, expected.At(i).duration);
            EXPECT_EQ(track.At(i).channel, expected.At(i).channel);
        }
        position = second;
    }
    // A refused chunk gives an empty track, not holding the previous one's events.
    EXPECT_EQ(MidiTrack::AppendChunkNotes(ranges, image, 3, kFileCapacity, context), 0);
    const MidiTrack refused = MidiTrack::TakeRange(ranges, ranges.tracks.size() - 1);
    EXPECT_EQ(refused.Count(), 0);
    EXPECT_EQ(refused.State(), TrackState::Empty);
}

}  // namespace
}  // namespace kotoriba
