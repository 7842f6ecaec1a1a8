// The track chunk writer: an OnOff track ending in End of Track to the bytes of
// its chunk.

#include <algorithm>
#include <cstring>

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
    WriterReports(Reporter& reporter, bool keep) : reporter_(reporter), keep_(keep) {}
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
        switch (kind) {
            case Kind::Error:
                reporter_.Error(code);
                break;
            case Kind::Repair:
                reporter_.Repair(code);
                break;
            case Kind::RepairOnce:
                reporter_.RepairOnce(code);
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

    Reporter& reporter_;
    bool keep_;
    std::vector<std::pair<ReportCode, Kind>> kept_;
};

// The bytes Serialise writes for a channel message e after its delta, into out; their
// number, 0 when e is no channel message.
std::int32_t EncodeChannelMessage(const MidiEvent& e, std::uint8_t (&out)[3],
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

}  // namespace kotoriba
