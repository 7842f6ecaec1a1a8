#pragma once
// Pieces that the track's list editing, note transforms, chunk reader and chunk
// writer share. Internal to the MIDI engine.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "midi/midi_event.h"
#include "report/error_codes.h"

namespace kotoriba::track {

inline constexpr ErrorCode kInternal = 0x0D000001;
inline constexpr ErrorCode kUndefinedEvent = 0x0D000002;
inline constexpr ErrorCode kBadChannel = 0x0D000003;
inline constexpr ErrorCode kBadTempo = 0x0D000005;
inline constexpr ErrorCode kTooMuchData = 0x0D000006;
inline constexpr ErrorCode kNotATrack = 0x0D000007;
inline constexpr ErrorCode kLargeEvent = 0x0D00000B;  // warning
inline constexpr ErrorCode kBadProgram = 0x0D00000C;
inline constexpr ErrorCode kSeveralMasterVolumes = 0x0D000011;  // warning
inline constexpr ErrorCode kBadTempoData = 0x0D000015;
inline constexpr ErrorCode kBadNoteNumber = 0x0D000017;  // warning
inline constexpr ErrorCode kAppendFailed = 0x0D00001A;
inline constexpr ErrorCode kNoTracks = 0x0D000026;
inline constexpr ErrorCode kBadTimeSignature = 0x0D000027;

inline constexpr std::int32_t kDefaultTempo = 500000;  // microseconds per quarter note (120 BPM)
inline constexpr std::int32_t kNoteOffVelocity = 64;
// The largest number a variable-length quantity of four bytes holds.
inline constexpr std::int32_t kMaxVlq = 0x0FFFFFFF;

inline void ReportMdtk(ErrorCode code) { ReportError(ErrorModule::MidiTrack, code); }
// A repair or a cut that the track made and went on from: a notice, not a box.
inline void NoticeMdtk(ErrorCode code) { ReportNotice(ErrorModule::MidiTrack, code); }

inline std::int32_t Saturate(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

inline bool IsEndOfTrack(const MidiEvent& e) {
    return e.kind == EventKind::Meta && e.type == meta::kEndOfTrack;
}

inline bool IsSysEx(const MidiEvent& e) {
    return e.kind == EventKind::SysEx || e.kind == EventKind::SysExEscape;
}

inline MidiEvent EndOfTrackEvent(std::int32_t delta) {
    MidiEvent e(delta);
    e.kind = EventKind::Meta;
    e.type = meta::kEndOfTrack;
    return e;
}

// Removes every event that matches, each removed delta going to the next kept
// event; the deltas of removed events at the very end are lost. One pass.
// Events before `from` are kept without being looked at.
template <class Pred>
inline void RemoveWhere(std::vector<MidiEvent>& events, Pred pred, std::size_t from = 0) {
    // Nothing before the first removed event changes; pred sees every event once.
    while (from < events.size() && !pred(events[from])) ++from;
    if (from == events.size()) return;
    std::size_t out = from;
    std::int64_t carry = events[from].delta;
    for (std::size_t i = from + 1; i < events.size(); ++i) {
        if (pred(events[i])) {
            carry += events[i].delta;
            continue;
        }
        events[i].delta = Saturate(events[i].delta + carry);
        carry = 0;
        if (out != i) events[out] = std::move(events[i]);
        ++out;
    }
    events.resize(out);
}

// Absolute tick of every event.
inline std::vector<std::int64_t> AbsoluteTicks(const std::vector<MidiEvent>& events) {
    std::vector<std::int64_t> ticks(events.size());
    std::int64_t t = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        t += events[i].delta;
        ticks[i] = t;
    }
    return ticks;
}

}  // namespace kotoriba::track
