// The track chunk reader: the bytes of a chunk to an OnOff track.

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "midi/midi_track.h"
#include "midi/track_helpers.h"

namespace kotoriba {

using namespace track;

namespace {

constexpr std::int32_t kDefaultTimeSignature = 0x0404;
constexpr std::int32_t kLargeEventBytes = 256;

// Reads a variable-length quantity at pos of bytes[0, end). Sets pos past it;
// returns false if the data ends inside it. Longer than four bytes saturates.
bool ReadVlq(const std::uint8_t* bytes, std::int64_t end, std::int64_t& pos, std::int32_t& value) {
    std::uint32_t v = 0;
    while (pos < end) {
        const std::uint8_t b = bytes[pos++];
        v = v > (static_cast<std::uint32_t>(kMaxVlq) >> 7) ? kMaxVlq : (v << 7) | (b & 0x7Fu);
        if ((b & 0x80) == 0) {
            value = static_cast<std::int32_t>(v);
            return true;
        }
    }
    value = static_cast<std::int32_t>(v);
    return false;
}

// The part channel of a GS part address nibble: part 0 is the rhythm part on channel 10.
std::int32_t GsPartChannel(std::uint8_t nibble) {
    if (nibble == 0) return 9;
    if (nibble <= 9) return nibble - 1;
    return nibble;
}

// Gives a SysEx read from a file its class, value and channel.
void ClassifySysEx(MidiEvent& e, const std::uint8_t* data, std::int32_t n) {
    auto at = [&](int i) -> std::uint8_t { return i < n ? data[i] : 0; };
    auto matches = [&](int from, std::initializer_list<std::uint8_t> bytes) {
        int i = from;
        for (std::uint8_t b : bytes) {
            if (at(i++) != b) return false;
        }
        return true;
    };
    e.type = sysex::kOther;
    e.channel = kNoChannel;
    if (data == nullptr) return;
    if (matches(2, {0x7F, 0x7F, 0x04, 0x01}) && at(8) == 0xF7) {
        e.type = sysex::kMasterVolume;
        e.value = at(7);
    } else if (matches(2, {0x7F, 0x7F, 0x04, 0x02}) && at(8) == 0xF7) {
        e.type = sysex::kMasterBalance;
        e.value = at(7);
    } else if (matches(2, {0x41, 0x10, 0x42, 0x12, 0x40})) {
        const std::uint8_t address = at(7);
        const std::uint8_t offset = at(8);
        const std::uint8_t parameter = at(9);
        if (address == 0x00 && offset == 0x04) {
            e.type = sysex::kMasterVolume;
            e.value = parameter;
        } else if (address == 0x01) {
            if (offset >= 0x30 && offset <= 0x35) {
                e.type = 20 + (offset - 0x30);
            } else if (offset >= 0x37 && offset <= 0x40) {
                e.type = 32 + (offset - 0x37);
            } else if (offset >= 0x50 && offset <= 0x59) {
                e.type = 48 + (offset - 0x50);
            } else if (offset == 0x5A) {
                e.type = 64;
            }
            if (e.type != sysex::kOther) e.value = parameter;
        } else if (address == 0x02) {
            if (offset <= 0x03) {
                e.type = 65 + offset;
                e.value = parameter;
            }
        } else if ((address & 0xF0) == 0x10 || (address & 0xF0) == 0x40) {
            // Part parameters carry their value even when the offset is not one we know.
            e.value = parameter;
            if ((address & 0xF0) == 0x10 && offset == 0x15) {
                e.type = sysex::kRhythmPart;
                e.channel = GsPartChannel(address & 0x0F);
            } else if ((address & 0xF0) == 0x40 && offset == 0x20) {
                e.type = sysex::kPartEqSwitch;
                e.channel = GsPartChannel(address & 0x0F);
            }
        }
    } else if (matches(2, {0x41, 0x10, 0x42, 0x12, 0x00, 0x00}) && at(8) == 0x7F) {
        e.type = sysex::kGsSystemMode;
    } else if (matches(2, {0x7E, 0x7F, 0x09, 0x01, 0xF7})) {
        e.type = sysex::kGmSystemOn;
    } else if (matches(2, {0x43, 0x79, 0x06, 0x7F}) && at(8) == 0xF7) {
        e.type = sysex::kYamahaVoiceBlock;
    }
}

// Fixed-size metas: bytes stepped over in the file (0xFF, type, length byte,
// data) and the length kept in the model; -1 for other types.
struct FixedMeta {
    std::int32_t type;
    std::int32_t size;
    std::int32_t length;
};
constexpr FixedMeta kFixedMetas[] = {
    {meta::kSequenceNumber, 5, 2}, {meta::kChannelPrefix, 4, 1}, {meta::kEndOfTrack, 3, 0},
    {meta::kTempo, 6, 3},          {meta::kSmpteOffset, 8, 5},   {meta::kTimeSignature, 7, 4},
    {meta::kKeySignature, 5, 2},
};

const FixedMeta* FixedMetaOf(std::int32_t type) {
    for (const FixedMeta& m : kFixedMetas) {
        if (m.type == type) return &m;
    }
    return nullptr;
}

bool IsKeptTextMeta(std::int32_t type) {
    return (type >= meta::kText && type <= meta::kCuePoint) || type == meta::kDeviceName ||
           type == meta::kSequencerSpecific;
}

// One event being read: the chunk, where its status byte is (or, under running
// status, the delta's last byte), the status it is read under, and the parse.
struct EventInput {
    const std::uint8_t* bytes;
    std::int64_t end;  // the chunk's size
    std::int64_t statusPos;
    std::uint8_t status;
    ParseContext& context;

    std::uint8_t At(std::int64_t p) const { return p < end ? bytes[p] : 0; }
    std::uint8_t Data1() const { return At(statusPos + 1); }
    std::uint8_t Data2() const { return At(statusPos + 2); }
    std::int32_t Channel() const { return status & 0x0F; }
};

// Channel messages and SysEx keep their bytes as the event's data and become the
// running status.
std::int64_t KeepMessage(EventInput& in, MidiEvent& e, std::int64_t size) {
    const auto n = static_cast<std::int32_t>(std::min(size, in.end - in.statusPos));
    // Classified on the file's bytes first: a Yamaha voice block may be large.
    std::int32_t sysExClass = -1;
    if (e.kind == EventKind::SysEx) {
        ClassifySysEx(e, in.bytes + in.statusPos, n);
        sysExClass = e.type;
    }
    if (n >= kLargeEventBytes && sysExClass != sysex::kYamahaVoiceBlock) {
        in.context.reporter.RepairOnce(mdtk::kLargeEvent);
    }
    e.SetData(in.bytes + in.statusPos, n, in.context.reporter);
    in.context.runningStatus = in.status;
    return size;
}

void CheckNote(const EventInput& in, MidiEvent& e) {
    if (e.note > 127) {
        in.context.reporter.RepairOnce(mdtk::kBadNoteNumber);
        e.note = 0;
        e.velocity = 0;
    }
}

std::int64_t ReadNoteOff(EventInput& in, MidiEvent& e) {
    e.kind = EventKind::NoteOff;
    e.channel = in.Channel();
    e.note = in.Data1();
    e.velocity = in.Data2();
    CheckNote(in, e);
    return KeepMessage(in, e, 3);
}

std::int64_t ReadNoteOn(EventInput& in, MidiEvent& e) {
    e.channel = in.Channel();
    e.note = in.Data1();
    if (in.Data2() == 0) {
        e.kind = EventKind::NoteOff;
        e.velocity = 0;
    } else {
        e.kind = EventKind::NoteOn;
        e.velocity = in.Data2();
        CheckNote(in, e);
    }
    return KeepMessage(in, e, 3);
}

// Messages of a note or a controller and a value, and of a value alone.
template <EventKind kKind, std::int32_t MusicEvent::*kFirst, std::int32_t MusicEvent::*kSecond>
std::int64_t ReadTwoDataBytes(EventInput& in, MidiEvent& e) {
    e.kind = kKind;
    e.channel = in.Channel();
    e.*kFirst = in.Data1();
    e.*kSecond = in.Data2();
    return KeepMessage(in, e, 3);
}

template <EventKind kKind>
std::int64_t ReadOneDataByte(EventInput& in, MidiEvent& e) {
    e.kind = kKind;
    e.channel = in.Channel();
    e.value = in.Data1();
    return KeepMessage(in, e, 2);
}

std::int64_t ReadProgramChange(EventInput& in, MidiEvent& e) {
    e.kind = EventKind::ProgramChange;
    e.channel = in.Channel();
    e.value = in.Data1();
    if (in.Data1() >= 128) {
        in.context.reporter.Repair(mdtk::kBadProgram);
        e.value = 0;
    }
    return KeepMessage(in, e, 2);
}

std::int64_t ReadSysEx(EventInput& in, MidiEvent& e) {
    e.kind = EventKind::SysEx;
    std::int64_t close = in.statusPos + 1;
    while (close < in.end && in.bytes[close] != 0xF7) ++close;
    if (close >= in.end) {
        in.context.reporter.Repair(mdtk::kInternal);
        return KeepMessage(in, e, in.end - in.statusPos);
    }
    return KeepMessage(in, e, close - in.statusPos + 1);
}

std::int64_t ReadSysExEscape(EventInput& in, MidiEvent& e) {
    e.kind = EventKind::SysExEscape;
    return KeepMessage(in, e, std::int64_t{in.Data1()} + 2);
}

// Tempo, time and key signature keep their values; the other fixed-size metas only
// their type and length.
void ReadFixedMeta(EventInput& in, MidiEvent& e, const FixedMeta& fixed) {
    const std::int64_t p = in.statusPos;
    e.length = fixed.length;
    if (fixed.type == meta::kTempo) {
        std::int32_t us = (in.At(p + 3) << 16) | (in.At(p + 4) << 8) | in.At(p + 5);
        if (us == 0) {
            in.context.reporter.Repair(mdtk::kBadTempo);
            us = kDefaultTempo;
        }
        MidiEvent tempo = TempoEvent(us);
        tempo.delta = e.delta;
        e = std::move(tempo);
    } else if (fixed.type == meta::kTimeSignature) {
        const std::uint8_t numerator = in.At(p + 3);
        const std::uint8_t power = in.At(p + 4);
        // The denominator is packed in one byte: 2^7 is the finest it holds.
        if (numerator == 0 || power == 0 || power > 7) {
            in.context.reporter.Repair(mdtk::kBadTimeSignature);
            e.value = kDefaultTimeSignature;
        } else {
            e.value = numerator * 256 + (1 << power);
        }
        const std::int64_t n = std::min<std::int64_t>(in.At(p + 2), in.end - (p + 3));
        if (n > 0) e.SetData(in.bytes + p + 3, static_cast<std::int32_t>(n), in.context.reporter);
        e.length = fixed.length;
    } else if (fixed.type == meta::kKeySignature) {
        const std::uint8_t key[2] = {in.At(p + 3), in.At(p + 4)};
        e.SetData(key, 2, in.context.reporter);
    }
}

// Metas neither keep their bytes nor change the running status.
std::int64_t ReadMeta(EventInput& in, MidiEvent& e) {
    e.kind = EventKind::Meta;
    const std::int32_t t = in.Data1();
    e.type = t;
    if (const FixedMeta* fixed = FixedMetaOf(t)) {
        ReadFixedMeta(in, e, *fixed);
        return fixed->size;
    }
    std::int64_t p = in.statusPos + 2;
    std::int32_t length = 0;
    ReadVlq(in.bytes, in.end, p, length);
    const std::int64_t size = (p - in.statusPos) + length;
    if (!IsKeptTextMeta(t)) {
        e.kind = EventKind::Void;
        e.type = 0;
        return size;
    }
    if (t == meta::kDeviceName) e.type = meta::kInstrumentName;
    const std::int64_t n = std::min<std::int64_t>(length, std::max<std::int64_t>(0, in.end - p));
    if (in.statusPos + size > in.end) in.context.reporter.Repair(mdtk::kInternal);
    if (n >= kLargeEventBytes && t != meta::kSequencerSpecific) {
        in.context.reporter.RepairOnce(mdtk::kLargeEvent);
    }
    if (n > 0) {
        e.SetData(in.bytes + p, static_cast<std::int32_t>(n), in.context.reporter);
    } else {
        const std::uint8_t zero = 0;
        e.SetData(&zero, 1, in.context.reporter);
    }
    return size;
}

// Whether a byte starts an event: not the data bytes, 0xF1-0xF6 and 0xF8-0xFE.
constexpr std::array<bool, 256> kIsStatus = [] {
    std::array<bool, 256> status{};
    for (std::size_t s = 0x80; s <= 0xEF; ++s) status[s] = true;
    status[0xF0] = status[0xF7] = status[0xFF] = true;
    return status;
}();

// Reads the event whose status is in.status; returns its size from the status byte on.
// A switch, so that the channel messages are read without a call.
std::int64_t ReadFields(EventInput& in, MidiEvent& e) {
    switch (in.status >> 4) {
        case 0x8:
            return ReadNoteOff(in, e);
        case 0x9:
            return ReadNoteOn(in, e);
        case 0xA:
            return ReadTwoDataBytes<EventKind::PolyPressure, &MusicEvent::note, &MusicEvent::value>(
                in, e);
        case 0xB:
            return ReadTwoDataBytes<EventKind::ControlChange, &MusicEvent::type,
                                    &MusicEvent::value>(in, e);
        case 0xC:
            return ReadProgramChange(in, e);
        case 0xD:
            return ReadOneDataByte<EventKind::ChannelPressure>(in, e);
        case 0xE:
            return ReadTwoDataBytes<EventKind::PitchBend, &MusicEvent::note, &MusicEvent::value>(in,
                                                                                                 e);
        default:
            break;
    }
    if (in.status == 0xF0) return ReadSysEx(in, e);
    if (in.status == 0xF7) return ReadSysExEscape(in, e);
    return ReadMeta(in, e);
}

// Where the next event of a chunk starts: its delta, and the status it is read
// under at statusPos (under running status, the delta's last byte).
struct EventStart {
    std::int32_t delta;
    std::int64_t statusPos;
    std::uint8_t status;
};

// Reads the delta of the event at pos (end = the chunk's size) and finds its status
// under the parse's running status; `read` events of the chunk came before it.
// False when the reading of the track stops.
[[gnu::always_inline]] inline bool StartEvent(const std::uint8_t* bytes, std::int64_t& pos,
                                              std::int64_t end, std::size_t read,
                                              std::size_t maxEvents, ParseContext& context,
                                              EventStart& start) {
    if (!ReadVlq(bytes, end, pos, start.delta) || pos >= end) {
        context.reporter.Repair(mdtk::kInternal);  // the data ends inside the event
        return false;
    }
    if (read >= maxEvents) {
        context.reporter.Repair(mdtk::kTooMuchData);
        return false;
    }
    start.statusPos = pos;
    start.status = bytes[pos];
    if (!kIsStatus[start.status]) {
        // Running status: the data bytes start right after the delta.
        start.statusPos = pos - 1;
        start.status = context.runningStatus;
        if (!kIsStatus[start.status] || start.status == 0xFF) {
            context.reporter.Repair(mdtk::kUndefinedEvent);
            return false;
        }
    }
    return true;
}

// Reads the event that start found to the end of events; sets pos past it.
void ReadStartedEvent(const std::uint8_t* bytes, std::int64_t& pos, std::int64_t end,
                      const EventStart& start, std::vector<MidiEvent>& events,
                      ParseContext& context) {
    EventInput in{bytes, end, start.statusPos, start.status, context};
    const std::int64_t size = ReadFields(in, events.emplace_back(start.delta));
    pos = std::min(start.statusPos + size, end);
}

// The bytes of a channel message of this status, from the status byte on.
constexpr std::int64_t ChannelMessageSize(std::uint8_t status) {
    return (status & 0xE0) == 0xC0 ? 2 : 3;
}

// The reading of a channel message whose bytes all lie in the chunk and that needs no
// repair, in the loop of ReadChunkNotes: as ReadFields and the note pairing would read
// it, without a call. False for any other event.
bool ReadPlainChannelMessage(const std::uint8_t* bytes, std::int64_t& pos, std::int64_t end,
                             const EventStart& start, std::vector<MidiEvent>& events,
                             NotePairing& pairing, ParseContext& context) {
    const std::uint8_t s = start.status;
    if (s < 0x80 || s > 0xEF) return false;
    const std::int64_t size = ChannelMessageSize(s);
    if (start.statusPos + size > end) return false;
    const std::uint8_t* m = bytes + start.statusPos;
    if (!IsPlainChannelMessage(s, m)) return false;
    if (IsNoteOffMessage(s, m)) {
        pairing.Off(start.delta, s & 0x0F, m[1]);  // never stored
    } else {
        MidiEvent& e = events.emplace_back(start.delta);
        ReadPlainChannelEvent(s, m, e);
        pairing.Step(e);  // a note-on becomes a note; everything else stays as it is
    }
    context.runningStatus = s;
    pos = start.statusPos + size;
    return true;
}

// The track chunk at position of image, when the chunk is one this reader takes:
// its first byte and its size (header included); reported otherwise.
struct Chunk {
    const std::uint8_t* bytes;
    std::int64_t size;
};

std::optional<Chunk> CheckChunk(std::span<const std::uint8_t> image, std::int32_t position,
                                std::int32_t capacity, Reporter& reporter) {
    const auto fileEnd = static_cast<std::int64_t>(image.size());
    const std::int64_t start = position;
    auto isId = [&](const char* id) {
        return start >= 0 && start + 4 <= fileEnd && std::memcmp(image.data() + start, id, 4) == 0;
    };
    if (!isId("MTrk") && !isId("XFIH") && !isId("XFKM")) {
        reporter.Error(mdtk::kNotATrack);
        return std::nullopt;
    }
    if (start + 8 > fileEnd) {
        reporter.Repair(mdtk::kInternal);
        return std::nullopt;
    }
    const std::uint8_t* h = image.data() + start + 4;
    const std::int64_t length = (std::int64_t{h[0]} << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
    const std::int64_t size = length + 8;
    if (start + size > fileEnd || size > capacity) {
        reporter.Repair(mdtk::kInternal);
        return std::nullopt;
    }
    return Chunk{image.data() + start, size};
}

// The most events a chunk of size bytes holds: the shortest event is two bytes (a
// delta and one data byte under running status).
std::size_t MostEvents(std::int64_t size, std::size_t maxEvents) {
    return static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(maxEvents), (size - 8) / 2 + 1));
}

void ReserveFor(const Chunk& chunk, std::vector<MidiEvent>& events, std::size_t maxEvents) {
    const std::size_t most = MostEvents(chunk.size, maxEvents);
    if (events.capacity() - events.size() < most) events.reserve(events.size() + most);
}

// Reads the events of chunk, read straight from the file image, to the end of events.
void ReadChunkEvents(const Chunk& chunk, std::vector<MidiEvent>& events, std::size_t maxEvents,
                     ParseContext& context) {
    ReserveFor(chunk, events, maxEvents);
    const std::size_t first = events.size();
    std::int64_t pos = 8;
    EventStart start{};
    while (pos < chunk.size && StartEvent(chunk.bytes, pos, chunk.size, events.size() - first,
                                          maxEvents, context, start)) {
        ReadStartedEvent(chunk.bytes, pos, chunk.size, start, events, context);
    }
}

// ReadChunkEvents, then ToNotes on the events read, in one pass: a note-off pairs
// with its note-on as soon as it is read and is never stored. False when a note came
// out with a negative length (ToNotes reports it).
bool ReadChunkNotes(const Chunk& chunk, std::vector<MidiEvent>& events, std::size_t maxEvents,
                    ParseContext& context) {
    ReserveFor(chunk, events, maxEvents);
    NoteScratch& scratch = context.notes;
    scratch.next.reserve(MostEvents(chunk.size, maxEvents));
    scratch.startTick.reserve(MostEvents(chunk.size, maxEvents));
    NotePairing pairing(events, events.size(), scratch);
    std::size_t read = 0;
    std::int64_t pos = 8;
    EventStart start{};
    while (pos < chunk.size &&
           StartEvent(chunk.bytes, pos, chunk.size, read++, maxEvents, context, start)) {
        if (ReadPlainChannelMessage(chunk.bytes, pos, chunk.size, start, events, pairing,
                                    context)) {
            continue;
        }
        ReadStartedEvent(chunk.bytes, pos, chunk.size, start, events, context);
        if (!pairing.Step(events.back())) events.pop_back();
    }
    return pairing.Finish();
}

}  // namespace

bool track::ReadsBackAlone(std::span<const std::uint8_t> message) {
    if (message.empty() || !kIsStatus[message[0]]) return false;
    const auto n = static_cast<std::int64_t>(message.size());
    const std::uint8_t s = message[0];
    if (s < 0xF0) return n == ChannelMessageSize(s);
    if (s == 0xF0) {
        // The reader takes the bytes up to the first 0xF7: it must be the last one.
        const auto close = std::find(message.begin() + 1, message.end(), 0xF7);
        return close == message.end() - 1;
    }
    if (n < 2) return false;
    if (s == 0xF7) return message[1] + 2 == n;
    if (const FixedMeta* fixed = FixedMetaOf(message[1])) return fixed->size == n;
    std::int64_t p = 2;
    std::int32_t length = 0;
    return ReadVlq(message.data(), n, p, length) && p + length == n;
}

void track::ReadMessage(std::span<const std::uint8_t> message, MidiEvent& e,
                        ParseContext& context) {
    EventInput in{message.data(), static_cast<std::int64_t>(message.size()), 0, message[0],
                  context};
    ReadFields(in, e);
}

std::int32_t MidiTrack::FromChunk(std::span<const std::uint8_t> image, std::int32_t position,
                                  std::int32_t capacity, ParseContext& context) {
    return ReadChunk(image, position, capacity, context, TrackState::OnOff);
}

std::int32_t MidiTrack::NotesFromChunk(std::span<const std::uint8_t> image, std::int32_t position,
                                       std::int32_t capacity, ParseContext& context) {
    return ReadChunk(image, position, capacity, context, TrackState::Notes);
}

std::int32_t MidiTrack::ReadChunk(std::span<const std::uint8_t> image, std::int32_t position,
                                  std::int32_t capacity, ParseContext& context, TrackState state) {
    context.reporter.RepairOnce(mdtk::kGeneric);
    capacity_ = capacity;
    const std::optional<Chunk> chunk = CheckChunk(image, position, capacity, context.reporter);
    if (!chunk) return 0;
    buffer_.clear();
    events_.clear();
    const auto maxEvents = static_cast<std::size_t>(MaxEvents());
    if (state == TrackState::Notes) {
        if (!ReadChunkNotes(*chunk, events_, maxEvents, context)) {
            context.reporter.Error(mdtk::kInternal);
        }
    } else {
        ReadChunkEvents(*chunk, events_, maxEvents, context);
    }
    state_ = state;
    return static_cast<std::int32_t>(chunk->size);
}

std::int32_t MidiTrack::AppendChunkNotes(TrackRanges& ranges, std::span<const std::uint8_t> image,
                                         std::int32_t position, std::int32_t capacity,
                                         ParseContext& context) {
    TrackRanges::Range& range = ranges.tracks.emplace_back();
    range.begin = range.end = ranges.events.size();
    range.capacity = capacity;
    context.reporter.RepairOnce(mdtk::kGeneric);
    const std::optional<Chunk> chunk = CheckChunk(image, position, capacity, context.reporter);
    if (!chunk) return 0;
    if (!ReadChunkNotes(*chunk, ranges.events, static_cast<std::size_t>(MaxEventsOf(capacity)),
                        context)) {
        context.reporter.Error(mdtk::kInternal);
    }
    range.end = ranges.events.size();
    range.state = TrackState::Notes;
    // Taken while the track's events are still at hand in the cache.
    ranges.deltas.reserve(ranges.events.capacity());
    ranges.deltas.resize(range.end);
    std::int32_t* const deltas = ranges.deltas.data();
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const MidiEvent& e = ranges.events[i];
        deltas[i] = e.delta;
        if (e.kind == EventKind::SysEx && e.type == sysex::kMasterVolume) ++range.masterVolumes;
    }
    return static_cast<std::int32_t>(chunk->size);
}

}  // namespace kotoriba
