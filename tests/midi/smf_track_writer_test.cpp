/*
 * Tests how an event list becomes the bytes of a track chunk, and what those bytes would read back
 * as. Serialise takes a list in the OnOff state and leaves the track in the Raw state. ReadBack
 * works out the result of writing and parsing again without the bytes, so its test also goes the
 * long way on a second track, through Serialise, FromChunk and ToNotes, and compares events and
 * reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_track.h"
#include "report/error_codes.h"
#include "support/findings.h"
#include "support/import_fixtures.h"
#include "support/midi_writer.h"
#include "support/track_events.h"

namespace kotoriba {
namespace {

using namespace testing;

TEST(MidiTrack, SerialiseWritesEveryStatusAndLongDeltas) {
    test::Findings recorder;
    MidiTrack track(kFileCapacity);
    track.Append(On(0, 60, 2), recorder.reporter);
    // In groups of seven bits this delta is 1, 0, 0, 0. The top bit is set on all but the last
    // byte, which gives 0x81 0x80 0x80 0x00.
    track.Append(Off(0x200000, 60, 2), recorder.reporter);  // 2^21 ticks: four bytes
    MidiEvent bend = Ev(EventKind::PitchBend, 0, 1, 0x11);
    // This is the second data byte of the bend; the first, 0x11, is the last argument of Ev.
    bend.value = 0x40;
    track.Append(bend, recorder.reporter);
    track.Append(Eot(0), recorder.reporter);
    track.SetState(TrackState::OnOff);
    track.Serialise("MTrk", recorder.reporter);
    ASSERT_EQ(track.State(), TrackState::Raw);
    // The length counts the bytes after the 8-byte chunk header: 4 + 7 + 4 + 4 = 19. The writer
    // uses no running status, so the status byte is there even where it could be left out.
    const Bytes expected = {'M',  'T',  'r',  'k',  0,    0,    0,    19,   0x00,
                            0x92, 60,   100,  0x81, 0x80, 0x80, 0x00, 0x82, 60,
                            64,   0x00, 0xE1, 0x11, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Bytes(track.Raw().begin(), track.Raw().end()), expected);
}

TEST(MidiTrack, SerialiseSkipsAnEventItCannotWriteWithoutMovingTheRest) {
    test::Findings recorder;
    MidiTrack track = Track(TrackState::OnOff, {On(0, 60), Ev(EventKind::Void, 10),
                                                Ev(EventKind::Note, 5, 0, 62), Off(3, 60), Eot(0)});
    track.Serialise("MTrk", recorder.reporter);
    ASSERT_EQ(track.State(), TrackState::Raw);
    // The note-off keeps its tick 18: it takes the 15 ticks of the two events left out.
    const Bytes expected = {'M', 'T', 'r', 'k',  0,  0,  0, 12,   0x00, 0x90,
                            60,  100, 18,  0x80, 60, 64, 0, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Bytes(track.Raw().begin(), track.Raw().end()), expected);
    const std::string undefined = "MDTK0D000002 未定義のMIDIイベントが含まれていました。";
    // The report is made for each event left out, so the same text comes twice.
    EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{undefined, undefined}));
}

MidiEvent WithData(EventKind kind, std::int32_t type, const Bytes& data, std::int32_t delta = 0) {
    MidiEvent e(delta);
    e.kind = kind;
    e.type = type;
    // Empty data skips SetData and leaves an event without stored bytes, which is what the bare
    // time signature below needs.
    if (!data.empty()) e.SetData(data.data(), static_cast<std::int32_t>(data.size()));
    return e;
}

// ReadBack works out on the list what Serialise and parsing the chunk back give:
// the events (every field and byte), the reports, and the cut at the capacity must be
// those of the bytes; an event whose bytes would not read back by themselves leaves
// the work to the bytes, with nothing changed or said.
TEST(MidiTrack, ReadBackGivesWhatTheChunkReadsBackAs) {
    // A data byte holds seven bits, so writing keeps the remainder after 128: 200 becomes 72 and
    // 128 becomes 0.
    MidiEvent loud = On(0, 62);
    loud.velocity = 200;  // written as 72
    MidiEvent silent = On(0, 64);
    silent.velocity = 128;  // written as 0: it reads back as a note-off
    MidiEvent strayChannel = Control(2, 90);
    // A status byte has four bits for the channel, 0 to 15, so this is the first value that does
    // not fit.
    strayChannel.channel = 16;
    MidiEvent zeroTempo = WithData(EventKind::Meta, meta::kTempo, {0, 0, 0});
    MidiEvent bare = WithData(EventKind::Meta, meta::kTimeSignature, {});  // written as zeros
    // The text and the SysEx below are long enough to need a length of two bytes: 300 is 2 * 128 +
    // 44, written as 0x82 0x2C.
    const Bytes longText(300, 'a');
    Bytes longSysEx(303, 'a');
    longSysEx.front() = 0xF0;
    longSysEx.back() = 0xF7;
    // 800 note messages of 4 bytes, 4 bytes for the end of track and 8 for the header make 3212
    // bytes, so the capacity of 2700 used below falls inside the list.
    std::vector<MidiEvent> many;
    for (int i = 0; i < 400; ++i) {
        many.push_back(On(1, 40 + i % 30));
        many.push_back(Off(2, 40 + i % 30));
    }
    many.push_back(Eot(0));
    const struct {
        const char* name;
        std::vector<MidiEvent> events;
        std::int32_t capacity;
        // Whether ReadBack can do the work on the list itself. The two false rows hold a SysEx
        // without its closing 0xF7 and one whose first byte, 0x05, is not a status byte.
        bool inPlace;
    } cases[] = {
        {"channel messages",
         {On(0, 60), loud, silent, Off(4, 60), Off(0, 62), Off(3, 64), strayChannel,
          Ev(EventKind::PitchBend, 1, 1, 0x91), Ev(EventKind::ProgramChange, 0, 3, 0), Eot(5)},
         kFileCapacity,
         true},
        {"metas",
         {WithData(EventKind::Meta, meta::kTempo, {0x07, 0xA1, 0x20}), zeroTempo, bare,
          WithData(EventKind::Meta, meta::kTimeSignature, {3, 2, 24, 8}),
          WithData(EventKind::Meta, meta::kKeySignature, {0xFE, 1}),
          WithData(EventKind::Meta, meta::kLyric, {'l', 'a'}, 7),
          WithData(EventKind::Meta, meta::kText, longText),
          WithData(EventKind::Meta, meta::kSequencerSpecific, longText), Eot(0)},
         kFileCapacity,
         true},
        {"SysEx",
         {WithData(EventKind::SysEx, 0, GsRhythmPartSysEx(0x11)),
          WithData(EventKind::SysEx, 0, longSysEx),
          WithData(EventKind::SysExEscape, 0, {0xF7, 0x02, 0x12, 0x34}), Eot(0)},
         kFileCapacity,
         true},
        {"cut at the capacity", many, 2700, true},
        {"SysEx without its end",
         {WithData(EventKind::SysEx, 0, {0xF0, 0x43, 0x10}), Eot(0)},
         kFileCapacity,
         false},
        {"SysEx read under running status",
         {WithData(EventKind::SysEx, 0, {0x05, 0x43, 0xF7}), Eot(0)},
         kFileCapacity,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::Findings recorder;
        MidiTrack written = Track(TrackState::OnOff, c.events, c.capacity);
        written.Serialise("MTrk", recorder.reporter);
        ParseContext context(recorder.reporter);
        MidiTrack expected;
        ASSERT_GT(expected.FromChunk(written.Raw(), 0, kFileCapacity, context), 0);
        expected.ToNotes(recorder.reporter);
        // Writing, parsing and pairing report to one recorder, so ReadBack must give the same
        // lines in the same order as the three steps together.
        const std::vector<std::string> reports = recorder.Lines();

        // A fresh reporter: its repairs said once are said again.
        test::Findings readingBack;
        // Serialise has turned the first track into raw bytes, so ReadBack needs a new one with
        // the same events and capacity.
        MidiTrack track = Track(TrackState::OnOff, c.events, c.capacity);
        ParseContext readBack(readingBack.reporter);
        ASSERT_EQ(track.ReadBack(readBack), c.inPlace);
        if (c.inPlace) {
            EXPECT_EQ(track.State(), TrackState::Notes);
            EXPECT_EQ(FieldsOf(track.Events()), FieldsOf(expected.Events()));
            EXPECT_EQ(readingBack.Lines(), reports);
        } else {
            // With the list unchanged and nothing reported, the caller can still go through the
            // bytes without a report being made twice.
            EXPECT_EQ(track.State(), TrackState::OnOff);
            EXPECT_EQ(FieldsOf(track.Events()),
                      FieldsOf(Track(TrackState::OnOff, c.events).Events()));
            EXPECT_TRUE(readingBack.Lines().empty());
        }
    }
}

}  // namespace
}  // namespace kotoriba
