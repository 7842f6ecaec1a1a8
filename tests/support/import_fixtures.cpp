/*
 * Turns short chains of calls into MIDI input for the import tests, in two forms. TrackBuilder
 * makes a track in memory, where a note is one event with a duration; TimedChunk writes file
 * bytes, where a note is an on and an off message. Both collect events at absolute ticks in any
 * order, and only Build or WriteInto sorts them, works out the deltas and adds End of Track.
 * GsRhythmPartSysEx supplies a message that either builder's SysEx accepts.
 */
#include "support/import_fixtures.h"

#include <algorithm>

#include "support/findings.h"

namespace kotoriba::testing {

std::ostream& operator<<(std::ostream& os, const Slots& s) {
    return os << "{" << s.a << ", " << s.b << ", " << s.c << "}";
}

Slots CellAt(const SongData& song, int measure, int cell) {
    const SongCell c = song.GetCell(measure, cell);
    return {c.slot[0], c.slot[1], c.slot[2]};
}

// The event's delta stays unset here, since it depends on neighbours that may be added later.
TrackBuilder& TrackBuilder::Add(std::int64_t tick, MidiEvent event) {
    events_.push_back({tick, std::move(event)});
    return *this;
}

TrackBuilder& TrackBuilder::Note(int channel, std::int64_t tick, int note, int duration,
                                 int velocity) {
    MidiEvent e;
    e.kind = EventKind::Note;
    e.channel = channel;
    e.note = note;
    e.duration = duration;
    e.velocity = velocity;
    // Pitch, length and velocity are in the fields; the data is a single byte and no MIDI message,
    // unlike in Program and Control.
    const std::uint8_t marker = 0x10;
    e.SetData(&marker, 1);
    return Add(tick, std::move(e));
}

TrackBuilder& TrackBuilder::Program(int channel, std::int64_t tick, int program) {
    MidiEvent e;
    e.kind = EventKind::ProgramChange;
    e.channel = channel;
    e.value = program;
    // The fields and the raw bytes must agree: channel 2 with program 15 gives C2 0F. A channel
    // above 15 would spill into the upper half of the status byte.
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(0xC0 | channel),
                                  static_cast<std::uint8_t>(program)};
    e.SetData(bytes, 2);
    return Add(tick, std::move(e));
}

TrackBuilder& TrackBuilder::Control(int channel, std::int64_t tick, int controller, int value) {
    MidiEvent e;
    e.kind = EventKind::ControlChange;
    e.channel = channel;
    e.type = controller;
    e.value = value;
    // Channel 9, controller 7, value 100 gives B9 07 64; the same controller number is kept in
    // type.
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(0xB0 | channel),
                                  static_cast<std::uint8_t>(controller),
                                  static_cast<std::uint8_t>(value)};
    e.SetData(bytes, 3);
    return Add(tick, std::move(e));
}

TrackBuilder& TrackBuilder::SysEx(std::int64_t tick, std::vector<std::uint8_t> bytes) {
    MidiEvent e;
    e.kind = EventKind::SysEx;
    e.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return Add(tick, std::move(e));
}

TrackBuilder& TrackBuilder::Lyric(std::int64_t tick, std::string_view text) {
    MidiEvent e;
    e.kind = EventKind::Meta;
    e.type = meta::kLyric;
    // The data is the text alone, without the FF 05 and length that TimedChunk::Lyric writes. The
    // bytes are taken as they come, so the caller chooses the encoding.
    e.SetData(reinterpret_cast<const std::uint8_t*>(text.data()),
              static_cast<std::int32_t>(text.size()));
    return Add(tick, std::move(e));
}

TrackBuilder& TrackBuilder::XfChord(std::int64_t tick, std::uint8_t root, std::uint8_t type) {
    MidiEvent e;
    e.kind = EventKind::Meta;
    e.type = meta::kSequencerSpecific;
    // Root and type each appear twice, so a test cannot give the second pair other values through
    // this method.
    const std::uint8_t bytes[] = {0x43, 0x7B, 0x01, root, type, root, type};
    e.SetData(bytes, sizeof bytes);
    return Add(tick, std::move(e));
}

TrackBuilder& TrackBuilder::TimeSignature(std::int64_t tick, int numerator, int denominator) {
    MidiEvent e;
    e.kind = EventKind::Meta;
    e.type = meta::kTimeSignature;
    // The value holds the denominator itself, the data its power of two: 6/8 gives 6 * 256 + 8 =
    // 1544 and the bytes 6, 3, 24, 8.
    e.value = numerator * 256 + denominator;
    // The loop stops at the first power that reaches the denominator: 4 gives 2, 1 gives 0, and a
    // denominator of 6 would be rounded up to 8.
    std::uint8_t power = 0;
    while ((1 << power) < denominator) ++power;
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(numerator), power, 24, 8};
    e.SetData(bytes, 4);
    return Add(tick, std::move(e));
}

TrackBuilder& TrackBuilder::End(std::int64_t tick) {
    end_ = tick;
    return *this;
}

MidiTrack TrackBuilder::Build() const {
    std::vector<const Timed*> order;
    // Sorting pointers leaves events_ in the order added, so Build can be called again, also after
    // more events.
    for (const Timed& t : events_) order.push_back(&t);
    // The sort must be stable, because events at one tick keep the order in which the test added
    // them.
    std::stable_sort(order.begin(), order.end(),
                     [](const Timed* a, const Timed* b) { return a->tick < b->tick; });
    MidiTrack track(kFileCapacity);
    track.SetState(TrackState::Notes);
    std::int64_t now = 0;
    for (const Timed* t : order) {
        // A copy, since the stored event must keep its absolute tick and unset delta. Ticks 0, 480
        // and 480 become deltas 0, 480 and 0.
        MidiEvent e = t->event;
        e.delta = static_cast<std::int32_t>(t->tick - now);
        now = t->tick;
        track.Append(std::move(e), test::Discarded());
    }
    MidiEvent end;
    end.kind = EventKind::Meta;
    end.type = meta::kEndOfTrack;
    // Without End(), or with an end before the last event, the delta is 0. A note counts by its
    // start here: with one note at 960 lasting 480, End of Track falls at 960 unless End() says
    // otherwise.
    end.delta = static_cast<std::int32_t>(std::max<std::int64_t>(end_ - now, 0));
    track.Append(std::move(end), test::Discarded());
    return track;
}

std::vector<std::uint8_t> GsRhythmPartSysEx(std::uint8_t partAddress, std::uint8_t value) {
    // The 10 counts the bytes after it, from 0x41 to the closing F7, so a change in the message's
    // length must change it too.
    std::vector<std::uint8_t> bytes = {0xF0, 10,   0x41,        0x10, 0x42,
                                       0x12, 0x40, partAddress, 0x15, value};
    // The checksum covers only the address and the value. Part address 0x11 with value 2 sums to
    // 64 + 17 + 21 + 2 = 104 and gives 24; the outer remainder turns 128 into 0, which keeps the
    // byte below 0x80.
    const int sum = 0x40 + partAddress + 0x15 + value;
    bytes.push_back(static_cast<std::uint8_t>((128 - sum % 128) % 128));
    bytes.push_back(0xF7);
    return bytes;
}

TimedChunk& TimedChunk::Add(std::int64_t tick, int order, Bytes bytes) {
    events_.push_back({tick, order, std::move(bytes)});
    return *this;
}

TimedChunk& TimedChunk::Note(int channel, std::int64_t tick, int note, int duration, int velocity) {
    const auto ch = static_cast<std::uint8_t>(channel);
    const auto n = static_cast<std::uint8_t>(note);
    // The order numbers put a note-off ahead of a note-on at the same tick, so a repeated pitch
    // ends before it starts again. The duration must be above 0, or the off would sort before its
    // own on.
    Add(tick, 1, {static_cast<std::uint8_t>(0x90 | ch), n, static_cast<std::uint8_t>(velocity)});
    return Add(tick + duration, 0, {static_cast<std::uint8_t>(0x80 | ch), n, 64});
}

TimedChunk& TimedChunk::Program(int channel, std::int64_t tick, int program) {
    return Add(tick, 1,
               {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
}

TimedChunk& TimedChunk::Control(int channel, std::int64_t tick, int controller, int value) {
    return Add(tick, 1,
               {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller),
                static_cast<std::uint8_t>(value)});
}

TimedChunk& TimedChunk::Lyric(std::int64_t tick, std::string_view text) {
    Bytes bytes = {0xFF, 0x05};
    // The length is variable too: 200 bytes of text are written as 81 48.
    const Bytes length = Vlq(static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    return Add(tick, 1, std::move(bytes));
}

TimedChunk& TimedChunk::XfChord(std::int64_t tick, std::uint8_t root, std::uint8_t type) {
    // The 07 counts the seven bytes that follow it.
    return Add(tick, 1, {0xFF, 0x7F, 0x07, 0x43, 0x7B, 0x01, root, type, root, type});
}

// Takes the power and not the denominator, unlike TrackBuilder: 6/8 is (6, 3) here and (6, 8)
// there.
TimedChunk& TimedChunk::TimeSignature(std::int64_t tick, int numerator, int denominatorPower) {
    return Add(tick, 1,
               {0xFF, 0x58, 0x04, static_cast<std::uint8_t>(numerator),
                static_cast<std::uint8_t>(denominatorPower), 0x18, 0x08});
}

TimedChunk& TimedChunk::Tempo(std::int64_t tick, std::uint32_t microsecondsPerQuarter) {
    // Three bytes, highest first: 500000 gives 07 A1 20. Values above 0xFFFFFF lose their top
    // bits.
    return Add(tick, 1,
               {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
                static_cast<std::uint8_t>(microsecondsPerQuarter)});
}

TimedChunk& TimedChunk::KeySignature(std::int64_t tick, int sharps, int minor) {
    // Flats are stored in two's complement, so -3 becomes FD.
    return Add(tick, 1,
               {0xFF, 0x59, 0x02, static_cast<std::uint8_t>(static_cast<std::int8_t>(sharps)),
                static_cast<std::uint8_t>(minor)});
}

TimedChunk& TimedChunk::SysEx(std::int64_t tick, const std::vector<std::uint8_t>& bytes) {
    // The bytes already have their length after F0, as a file needs it, so nothing is added.
    return Add(tick, 1, bytes);
}

TimedChunk& TimedChunk::End(std::int64_t tick) {
    end_ = tick;
    return *this;
}

void TimedChunk::WriteInto(MidiChunk& chunk) const {
    std::vector<const Timed*> order;
    for (const Timed& t : events_) order.push_back(&t);
    // Tick first, then offs before the rest; what is still equal keeps the order added.
    std::stable_sort(order.begin(), order.end(), [](const Timed* a, const Timed* b) {
        return a->tick != b->tick ? a->tick < b->tick : a->order < b->order;
    });
    std::int64_t now = 0;
    for (const Timed* t : order) {
        chunk.Append(Vlq(static_cast<std::uint32_t>(t->tick - now)));
        chunk.Append(t->bytes);
        now = t->tick;
    }
    // The last event may be a note-off, so without End() the track lasts until the final note has
    // ended, unlike in TrackBuilder.
    chunk.EndOfTrack(static_cast<std::uint32_t>(std::max<std::int64_t>(end_ - now, 0)));
}

}  // namespace kotoriba::testing
