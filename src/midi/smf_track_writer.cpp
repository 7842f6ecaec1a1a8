// The track chunk writer: an OnOff track ending in End of Track to the bytes of
// its chunk.

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "midi/midi_track.h"
#include "midi/track_helpers.h"

namespace kotoriba {

using namespace track;

namespace {

// The writer keeps this many bytes of the capacity free.
constexpr std::int32_t kWriterMargin = 256;
constexpr std::int32_t kLargeMetaBytes = 128;

void WriteVlq(std::vector<std::uint8_t>& out, std::uint32_t v) {
    if (v > static_cast<std::uint32_t>(kMaxVlq)) v = kMaxVlq;
    std::uint8_t bytes[4];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while ((v >>= 7) != 0) bytes[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    while (n > 0) out.push_back(bytes[--n]);
}

std::int32_t VlqSize(std::uint32_t v) {
    if (v < (1u << 7)) return 1;
    if (v < (1u << 14)) return 2;
    if (v < (1u << 21)) return 3;
    return 4;
}

// What the writer reports, passed on at once or kept to be passed on later in the
// same order.
class WriterReports {
  public:
    WriterReports(Reporter& reporter, bool keep) : reporter_(&reporter), keep_(keep) {}
    // Drops every report: an encoding whose words nobody is to hear (one that is
    // only tried, or that was tried already).
    WriterReports() = default;
    void Error(ReportCode code) { Add(code, Kind::Error); }
    // Written all the same, repaired or left out.
    void Repair(ReportCode code) { Add(code, Kind::Repair); }
    void RepairOnce(ReportCode code) { Add(code, Kind::RepairOnce); }
    // Passes on what was kept.
    void Show() {
        for (const auto& [code, kind] : kept_) Deliver(code, kind);
    }

  private:
    enum class Kind { Error, Repair, RepairOnce };
    void Deliver(ReportCode code, Kind kind) {
        if (reporter_ == nullptr) return;
        switch (kind) {
            case Kind::Error:
                reporter_->Error(code);
                break;
            case Kind::Repair:
                reporter_->Repair(code);
                break;
            case Kind::RepairOnce:
                reporter_->RepairOnce(code);
                break;
        }
    }
    void Add(ReportCode code, Kind kind) {
        if (keep_) {
            kept_.emplace_back(code, kind);
        } else {
            Deliver(code, kind);
        }
    }

    Reporter* reporter_ = nullptr;  // none: the reports are dropped
    bool keep_ = false;
    std::vector<std::pair<ReportCode, Kind>> kept_;
};

// The bytes Serialise writes for a channel message e after its delta, into out; their
// number, 0 when e is no channel message.
[[gnu::always_inline]] inline std::int32_t EncodeChannelMessage(const MidiEvent& e,
                                                                std::uint8_t (&out)[3],
                                                                WriterReports& reports) {
    auto data7 = [](std::int32_t v) { return static_cast<std::uint8_t>(v & 0x7F); };
    auto noteByte = [](std::int32_t n) {
        return static_cast<std::uint8_t>(n >= 0 && n <= 127 ? n : 0);
    };
    std::uint8_t high = 0;
    switch (e.kind) {
        case EventKind::NoteOff:
            high = 0x80;
            out[1] = noteByte(e.note);
            out[2] = kNoteOffVelocity;
            break;
        case EventKind::NoteOn:
            high = 0x90;
            out[1] = noteByte(e.note);
            out[2] = data7(e.velocity);
            break;
        case EventKind::PolyPressure:
            high = 0xA0;
            out[1] = noteByte(e.note);
            out[2] = data7(e.value);
            break;
        case EventKind::ControlChange:
            high = 0xB0;
            out[1] = data7(e.type);
            out[2] = data7(e.value);
            break;
        case EventKind::ProgramChange:
            high = 0xC0;
            out[1] = data7(e.value);
            break;
        case EventKind::ChannelPressure:
            high = 0xD0;
            out[1] = data7(e.value);
            break;
        case EventKind::PitchBend:
            high = 0xE0;
            out[1] = data7(e.note);
            out[2] = data7(e.value);
            break;
        default:
            return 0;
    }
    if (e.channel < 0 || e.channel > 15) reports.Repair(mdtk::kBadChannel);
    out[0] = static_cast<std::uint8_t>(high | (e.channel & 0x0F));
    return high == 0xC0 || high == 0xD0 ? 2 : 3;
}

// The bytes Serialise writes for e after its delta, into message; false for a kind it
// cannot write (reported).
bool EncodeMessage(const MidiEvent& e, std::vector<std::uint8_t>& message, bool& largeMetaReported,
                   WriterReports& reports) {
    message.clear();
    std::uint8_t channelMessage[3];
    if (const std::int32_t n = EncodeChannelMessage(e, channelMessage, reports)) {
        message.assign(channelMessage, channelMessage + n);
        return true;
    }
    auto dataBytes = [&](std::int32_t n) {
        const std::uint8_t* d = e.Data();
        for (std::int32_t i = 0; i < n; ++i)
            message.push_back(d != nullptr && i < e.DataCapacity() ? d[i] : 0);
    };
    switch (e.kind) {
        case EventKind::SysEx:
        case EventKind::SysExEscape:
            dataBytes(e.length);
            break;
        case EventKind::Meta:
            message.push_back(0xFF);
            if (e.type == meta::kEndOfTrack) {
                message.insert(message.end(), {0x2F, 0x00});
            } else if (e.type == meta::kTempo) {
                message.insert(message.end(), {0x51, 0x03, static_cast<std::uint8_t>(e.value >> 16),
                                               static_cast<std::uint8_t>(e.value >> 8),
                                               static_cast<std::uint8_t>(e.value)});
            } else if (e.type == meta::kTimeSignature) {
                message.insert(message.end(), {0x58, 0x04});
                dataBytes(4);
            } else {
                if (e.length > kLargeMetaBytes && e.type != meta::kSequencerSpecific &&
                    !largeMetaReported) {
                    reports.RepairOnce(mdtk::kLargeEvent);
                    largeMetaReported = true;
                }
                message.push_back(static_cast<std::uint8_t>(e.type));
                WriteVlq(message, static_cast<std::uint32_t>(std::max(e.length, 0)));
                dataBytes(e.length);
            }
            break;
        default:
            reports.Repair(mdtk::kUndefinedEvent);
            return false;
    }
    return true;
}

// The delta Serialise writes: deltas of 2^21 ticks or more take the fourth byte of the
// variable-length form.
std::uint32_t WrittenDelta(std::int64_t delta) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(delta, 0, std::int64_t{kMaxVlq}));
}

}  // namespace

void MidiTrack::Serialise(std::string_view chunkId, Reporter& reporter) {
    if (state_ != TrackState::OnOff || events_.empty() || !IsEndOfTrack(events_.back()) ||
        chunkId.size() != 4) {
        reporter.Error(mdtk::kInternal);
        return;
    }
    std::vector<std::uint8_t> out(8, 0);
    out.reserve(static_cast<std::size_t>(std::max(capacity_, 64)));
    const std::int64_t limit = static_cast<std::int64_t>(capacity_) - kWriterMargin;
    std::vector<std::uint8_t> message;
    bool largeMetaReported = false;
    WriterReports reports(reporter, false);
    // Ticks of events that cannot be written: the next written event takes them, so
    // that nothing after them moves in time.
    std::int64_t skipped = 0;
    for (const MidiEvent& e : events_) {
        if (!EncodeMessage(e, message, largeMetaReported, reports)) {
            skipped += e.delta;
            continue;
        }
        const std::uint32_t delta = WrittenDelta(skipped + e.delta);
        skipped = 0;
        if (static_cast<std::int64_t>(out.size()) + VlqSize(delta) +
                static_cast<std::int64_t>(message.size()) >
            limit) {
            reporter.Error(mdtk::kAppendFailed);
            break;
        }
        WriteVlq(out, delta);
        out.insert(out.end(), message.begin(), message.end());
    }
    std::memcpy(out.data(), chunkId.data(), 4);
    const std::uint32_t length = static_cast<std::uint32_t>(out.size() - 8);
    out[4] = static_cast<std::uint8_t>(length >> 24);
    out[5] = static_cast<std::uint8_t>(length >> 16);
    out[6] = static_cast<std::uint8_t>(length >> 8);
    out[7] = static_cast<std::uint8_t>(length);
    buffer_ = std::move(out);
    state_ = TrackState::Raw;
}

bool MidiTrack::ReadBack(ParseContext& context) {
    if (state_ != TrackState::OnOff || events_.empty() || !IsEndOfTrack(events_.back())) {
        return false;
    }
    // The chunk Serialise would write: where it would stop, and whether every
    // event's bytes read back alone (a status byte of their own, and no byte that
    // the reader would look for beyond them). Its reports are kept until that is
    // known.
    const std::int64_t limit = static_cast<std::int64_t>(capacity_) - kWriterMargin;
    std::vector<std::uint8_t> message;
    bool largeMetaReported = false;
    WriterReports reports(context.reporter, true);
    std::int64_t written = 8;
    std::size_t count = 0;
    std::uint8_t channelMessage[3];
    for (const MidiEvent& e : events_) {
        // A channel message always carries its status byte and reads back by itself.
        std::int64_t n = EncodeChannelMessage(e, channelMessage, reports);
        if (n == 0) {
            if (!EncodeMessage(e, message, largeMetaReported, reports)) return false;
            if (!ReadsBackAlone(message)) return false;
            n = static_cast<std::int64_t>(message.size());
        }
        const std::int64_t size = VlqSize(WrittenDelta(e.delta)) + n;
        if (written + size > limit) {
            reports.Error(mdtk::kAppendFailed);
            break;
        }
        written += size;
        ++count;
    }
    reports.Show();

    // The chunk read back into a new track's events, each read from its own bytes, and
    // those turned into notes as they come: the list is rewritten from its start.
    context.reporter.RepairOnce(mdtk::kGeneric);
    buffer_.clear();
    const auto maxEvents = static_cast<std::size_t>(MaxEvents());
    context.notes.next.reserve(count);
    context.notes.startTick.reserve(count);
    NotePairing pairing(events_, 0, context.notes);
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= maxEvents) {
            context.reporter.Repair(mdtk::kTooMuchData);
            break;
        }
        const MidiEvent& e = events_[i];
        const auto delta = static_cast<std::int32_t>(WrittenDelta(e.delta));
        MidiEvent& read = events_[pairing.Kept()];  // at i or before: read already
        if (const std::int32_t n = EncodeChannelMessage(e, channelMessage, reports)) {
            if (IsNoteOffMessage(channelMessage[0], channelMessage)) {
                pairing.Off(delta, channelMessage[0] & 0x0F, channelMessage[1]);
                continue;
            }
            read = MidiEvent(delta);
            ReadPlainChannelEvent(channelMessage[0], channelMessage, read);
        } else {
            EncodeMessage(e, message, largeMetaReported, reports);
            MidiEvent fresh(delta);
            ReadMessage(message, fresh, context);
            read = std::move(fresh);
        }
        pairing.Step(read);
    }
    if (!pairing.Finish()) context.reporter.Error(mdtk::kInternal);
    state_ = TrackState::Notes;
    return true;
}

namespace {

// Whether the writer and the reader take an event of a Notes track without a
// word, in the read-back that ReadBackNotes works out: a channel message on a
// channel (a note that can sound), or a meta or SysEx event of at most
// kLargeMetaBytes that reads back alone, with no tempo or time signature to repair.
bool ReadsBackUnreported(const MidiEvent& e, std::vector<std::uint8_t>& message) {
    switch (e.kind) {
        case EventKind::Note:
            if (e.duration <= 0 || e.velocity == 0) return false;
            [[fallthrough]];
        case EventKind::PolyPressure:
        case EventKind::ControlChange:
        case EventKind::ProgramChange:
        case EventKind::ChannelPressure:
        case EventKind::PitchBend:
            return e.channel >= 0 && e.channel <= 15;
        case EventKind::Meta:
        case EventKind::SysEx:
        case EventKind::SysExEscape:
            break;
        default:
            return false;
    }
    if (e.length > kLargeMetaBytes) return false;
    WriterReports unused;
    bool largeMetaReported = false;
    if (!EncodeMessage(e, message, largeMetaReported, unused) || !ReadsBackAlone(message)) {
        return false;
    }
    if (e.kind == EventKind::Meta && e.type == meta::kTempo) {
        return (message[3] | message[4] | message[5]) != 0;
    }
    if (e.kind == EventKind::Meta && e.type == meta::kTimeSignature) {
        const std::uint8_t numerator = message[3];
        const std::uint8_t power = message[4];
        return numerator != 0 && power != 0 && power <= 7;
    }
    return true;
}

// The rank of an event in the writer's order of a tick: SysEx first, the other
// events, then the notes and End of Track (as OrderForWriting ranks them, the
// note-offs with the notes).
int WritingRank(const MidiEvent& e) {
    if (IsSysEx(e)) return 0;
    if (e.kind == EventKind::NoteOn || e.kind == EventKind::NoteOff || IsEndOfTrack(e)) return 2;
    return 1;
}

}  // namespace

bool MidiTrack::ReadBackNotes(Reporter& reporter) {
    if (state_ != TrackState::Notes || events_.empty() || !IsEndOfTrack(events_.back())) {
        return false;
    }
    // Only a list whose every note-off fits beside it, with one End of Track,
    // and whose events are all written and read without a word.
    std::size_t notes = 0;
    std::vector<std::uint8_t> message;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const MidiEvent& e = events_[i];
        if (e.delta < 0 || (IsEndOfTrack(e) && i + 1 != events_.size()) ||
            !ReadsBackUnreported(e, message)) {
            return false;
        }
        notes += e.kind == EventKind::Note;
    }
    if (events_.size() + notes > static_cast<std::size_t>(MaxEvents())) return false;

    // The ticks one after another, each as ToOnOff places its events (the
    // note-offs due then, the latest note's first, then the list's events) and
    // the writer orders them; each event written (the chunk ends where the next
    // would not fit) and read back from its bytes as ReadBack does, the list
    // rewritten from its start.
    std::vector<PendingOff> pending;
    const std::int64_t limit = static_cast<std::int64_t>(capacity_) - kWriterMargin;
    std::int64_t written = 8;
    ParseContext context(reporter);
    context.reporter.RepairOnce(mdtk::kGeneric);
    buffer_.clear();
    context.notes.next.reserve(events_.size() + notes);
    context.notes.startTick.reserve(events_.size() + notes);
    NotePairing pairing(events_, 0, context.notes);
    WriterReports unused;
    std::vector<MidiEvent> group;     // the list's events of a tick
    std::vector<std::uint8_t> ranks;  // their WritingRank
    unsigned ranksOfTick = 0;         // bit r set: the tick has events of rank r
    struct Key {
        std::int32_t channel;
        std::int32_t note;
    };
    std::vector<Key> offs;                // the note-offs of a tick, in the order placed
    std::optional<MidiEvent> endOfTrack;  // moved behind the last note-off
    std::size_t next = 0;                 // the list's next event to place
    std::int64_t nextTick = events_.front().delta;
    std::int64_t previous = 0;  // the tick of the last tick written
    std::int64_t tick = 0;
    bool firstOfTick = true;
    // Writes the next event of the tick, n bytes after its delta; false where
    // the chunk ends before it.
    auto write = [&](std::int64_t n, std::int32_t& delta) {
        delta = static_cast<std::int32_t>(WrittenDelta(firstOfTick ? tick - previous : 0));
        const std::int64_t size = VlqSize(static_cast<std::uint32_t>(delta)) + n;
        if (written + size > limit) {
            reporter.Error(mdtk::kAppendFailed);
            return false;
        }
        written += size;
        firstOfTick = false;
        return true;
    };
    // Writes e and reads it back into the list, as ReadBack does.
    auto writeAndRead = [&](const MidiEvent& e) {
        std::uint8_t channelMessage[3];
        const std::int64_t channelBytes = EncodeChannelMessage(e, channelMessage, unused);
        std::int64_t n = channelBytes;
        if (channelBytes == 0) {
            bool largeMetaReported = false;
            EncodeMessage(e, message, largeMetaReported, unused);
            n = static_cast<std::int64_t>(message.size());
        }
        std::int32_t delta = 0;
        if (!write(n, delta)) return false;
        MidiEvent& read = events_[pairing.Kept()];  // placed already
        if (channelBytes != 0) {
            if (IsNoteOffMessage(channelMessage[0], channelMessage)) {
                pairing.Off(delta, channelMessage[0] & 0x0F, channelMessage[1]);
                return true;
            }
            std::destroy_at(&read);  // left by a move
            std::construct_at(&read, delta);
            ReadPlainChannelEvent(channelMessage[0], channelMessage, read);
        } else {
            MidiEvent fresh(delta);
            ReadMessage(message, fresh, context);
            read = std::move(fresh);
        }
        pairing.Step(read);
        return true;
    };
    // The writer's order of a tick: SysEx, the other events, then the note-offs
    // (ToOnOff places them first, so they stay ahead of the notes and the End of
    // Track, and no note-on precedes one for ReorderOffsFirst to swap) and those.
    auto writeRank = [&](std::uint8_t rank) {
        if ((ranksOfTick & (1u << rank)) == 0) return true;
        for (std::size_t k = 0; k < group.size(); ++k) {
            if (ranks[k] == rank && !writeAndRead(group[k])) return false;
        }
        return true;
    };
    auto writeTick = [&] {
        if (!writeRank(0) || !writeRank(1)) return false;
        for (const Key& off : offs) {
            std::int32_t delta = 0;
            if (!write(3, delta)) return false;
            // As EncodeChannelMessage writes its note-off.
            pairing.Off(delta, off.channel, off.note >= 0 && off.note <= 127 ? off.note : 0);
        }
        return writeRank(2);
    };
    while (next < events_.size() || !pending.empty() || endOfTrack) {
        tick = next < events_.size() ? nextTick : std::numeric_limits<std::int64_t>::max();
        if (!pending.empty()) tick = std::min(tick, pending.front().tick);
        group.clear();
        ranks.clear();
        ranksOfTick = 0;
        offs.clear();
        while (!pending.empty() && pending.front().tick == tick) {
            std::pop_heap(pending.begin(), pending.end(), LaterOff);
            offs.push_back({pending.back().channel, pending.back().note});
            pending.pop_back();
        }
        while (next < events_.size() && nextTick == tick) {
            MidiEvent& e = group.emplace_back(std::move(events_[next]));
            if (e.kind == EventKind::Note) {
                pending.push_back({tick + e.duration, next, e.channel, e.note});
                std::push_heap(pending.begin(), pending.end(), LaterOff);
                e.kind = EventKind::NoteOn;
                e.duration = 0;
            }
            if (++next < events_.size()) nextTick += events_[next].delta;
            if (IsEndOfTrack(e) && !pending.empty()) {
                endOfTrack = std::move(e);
                group.pop_back();
                continue;
            }
            const auto rank = static_cast<std::uint8_t>(WritingRank(e));
            ranks.push_back(rank);
            ranksOfTick |= 1u << rank;
        }
        if (next == events_.size() && pending.empty() && endOfTrack) {
            group.push_back(std::move(*endOfTrack));
            endOfTrack.reset();
            ranks.push_back(2);
            ranksOfTick |= 1u << 2;
        }
        if (group.empty() && offs.empty()) continue;
        firstOfTick = true;
        if (!writeTick()) break;
        previous = tick;
    }
    if (!pairing.Finish()) reporter.Error(mdtk::kInternal);
    state_ = TrackState::Notes;
    return true;
}
}  // namespace kotoriba
