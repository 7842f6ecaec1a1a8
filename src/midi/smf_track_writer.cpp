// The track chunk writer: an OnOff track ending in End of Track to the bytes of
// its chunk.

#include <algorithm>
#include <cstring>

#include "midi/midi_track.h"
#include "midi/track_helpers.h"
#include "report/error_codes.h"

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

}  // namespace

void MidiTrack::Serialise(std::string_view chunkId) {
    if (state_ != TrackState::OnOff || events_.empty() || !IsEndOfTrack(events_.back()) ||
        chunkId.size() != 4) {
        ReportMdtk(kInternal);
        return;
    }
    std::vector<std::uint8_t> out(8, 0);
    out.reserve(static_cast<std::size_t>(std::max(capacity_, 64)));
    const std::int64_t limit = static_cast<std::int64_t>(capacity_) - kWriterMargin;
    std::vector<std::uint8_t> message;
    bool largeMetaReported = false;
    // Ticks of events that cannot be written: the next written event takes them, so
    // that nothing after them moves in time.
    std::int64_t skipped = 0;
    for (const MidiEvent& e : events_) {
        message.clear();
        auto data7 = [](std::int32_t v) { return static_cast<std::uint8_t>(v & 0x7F); };
        auto noteByte = [](std::int32_t n) {
            return static_cast<std::uint8_t>(n >= 0 && n <= 127 ? n : 0);
        };
        auto status = [&](std::uint8_t high) {
            if (e.channel < 0 || e.channel > 15) NoticeMdtk(kBadChannel);
            message.push_back(static_cast<std::uint8_t>(high | (e.channel & 0x0F)));
        };
        auto dataBytes = [&](std::int32_t n) {
            const std::uint8_t* d = e.Data();
            for (std::int32_t i = 0; i < n; ++i)
                message.push_back(d != nullptr && i < e.DataCapacity() ? d[i] : 0);
        };
        switch (e.kind) {
            case EventKind::NoteOff:
                status(0x80);
                message.push_back(noteByte(e.note));
                message.push_back(kNoteOffVelocity);
                break;
            case EventKind::NoteOn:
                status(0x90);
                message.push_back(noteByte(e.note));
                message.push_back(data7(e.velocity));
                break;
            case EventKind::PolyPressure:
                status(0xA0);
                message.push_back(noteByte(e.note));
                message.push_back(data7(e.value));
                break;
            case EventKind::ControlChange:
                status(0xB0);
                message.push_back(data7(e.type));
                message.push_back(data7(e.value));
                break;
            case EventKind::ProgramChange:
                status(0xC0);
                message.push_back(data7(e.value));
                break;
            case EventKind::ChannelPressure:
                status(0xD0);
                message.push_back(data7(e.value));
                break;
            case EventKind::PitchBend:
                status(0xE0);
                message.push_back(data7(e.note));
                message.push_back(data7(e.value));
                break;
            case EventKind::SysEx:
            case EventKind::SysExEscape:
                dataBytes(e.length);
                break;
            case EventKind::Meta:
                message.push_back(0xFF);
                if (e.type == meta::kEndOfTrack) {
                    message.insert(message.end(), {0x2F, 0x00});
                } else if (e.type == meta::kTempo) {
                    message.insert(message.end(),
                                   {0x51, 0x03, static_cast<std::uint8_t>(e.value >> 16),
                                    static_cast<std::uint8_t>(e.value >> 8),
                                    static_cast<std::uint8_t>(e.value)});
                } else if (e.type == meta::kTimeSignature) {
                    message.insert(message.end(), {0x58, 0x04});
                    dataBytes(4);
                } else {
                    if (e.length > kLargeMetaBytes && e.type != meta::kSequencerSpecific &&
                        !largeMetaReported) {
                        ReportWarningOnce(ErrorModule::MidiTrack, kLargeEvent);
                        largeMetaReported = true;
                    }
                    message.push_back(static_cast<std::uint8_t>(e.type));
                    WriteVlq(message, static_cast<std::uint32_t>(std::max(e.length, 0)));
                    dataBytes(e.length);
                }
                break;
            default:
                NoticeMdtk(kUndefinedEvent);
                skipped += e.delta;
                continue;
        }
        // Deltas of 2^21 ticks or more take the fourth byte of the variable-length form.
        const auto delta = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(skipped + e.delta, 0, std::int64_t{kMaxVlq}));
        skipped = 0;
        if (static_cast<std::int64_t>(out.size()) + VlqSize(delta) +
                static_cast<std::int64_t>(message.size()) >
            limit) {
            ReportMdtk(kAppendFailed);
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
}  // namespace kotoriba
