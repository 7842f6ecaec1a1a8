#include "midi/midi_track.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <queue>
#include <type_traits>
#include <unordered_map>

#include "report/error_codes.h"

namespace kotoriba {
namespace {

constexpr ErrorCode kInternal = 0x0D000001;
constexpr ErrorCode kUndefinedEvent = 0x0D000002;
constexpr ErrorCode kBadChannel = 0x0D000003;
constexpr ErrorCode kBadTempo = 0x0D000005;
constexpr ErrorCode kTooMuchData = 0x0D000006;
constexpr ErrorCode kNotATrack = 0x0D000007;
constexpr ErrorCode kLargeEvent = 0x0D00000B;  // warning
constexpr ErrorCode kBadProgram = 0x0D00000C;
constexpr ErrorCode kSeveralMasterVolumes = 0x0D000011;  // warning
constexpr ErrorCode kBadTempoData = 0x0D000015;
constexpr ErrorCode kBadNoteNumber = 0x0D000017;  // warning
constexpr ErrorCode kAppendFailed = 0x0D00001A;
constexpr ErrorCode kNoTracks = 0x0D000026;
constexpr ErrorCode kBadTimeSignature = 0x0D000027;

constexpr std::int32_t kDefaultTempo = 500000;  // microseconds per quarter note (120 BPM)
constexpr std::int32_t kDefaultTimeSignature = 0x0404;
constexpr std::int32_t kNoteOffVelocity = 64;
// The largest number a variable-length quantity of four bytes holds.
constexpr std::int32_t kMaxVlq = 0x0FFFFFFF;
// The writer keeps this many bytes of the capacity free.
constexpr std::int32_t kWriterMargin = 256;
constexpr std::int32_t kLargeEventBytes = 256;
constexpr std::int32_t kLargeMetaBytes = 128;

std::atomic<std::uint8_t> runningStatus{0};

void ReportMdtk(ErrorCode code) { ReportError(ErrorModule::MidiTrack, code); }

std::int32_t Saturate(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

inline bool IsEndOfTrack(const MidiEvent& e) {
    return e.kind == EventKind::Meta && e.type == meta::kEndOfTrack;
}

bool IsSysEx(const MidiEvent& e) {
    return e.kind == EventKind::SysEx || e.kind == EventKind::SysExEscape;
}

MidiEvent EndOfTrackEvent(std::int32_t delta) {
    MidiEvent e(delta);
    e.kind = EventKind::Meta;
    e.type = meta::kEndOfTrack;
    return e;
}

// Removes every event that matches, each removed delta going to the next kept
// event; the deltas of removed events at the very end are lost. One pass.
// Events before `from` are kept without being looked at.
template <class Pred>
void RemoveWhere(std::vector<MidiEvent>& events, Pred pred, std::size_t from = 0) {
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
std::vector<std::int64_t> AbsoluteTicks(const std::vector<MidiEvent>& events) {
    std::vector<std::int64_t> ticks(events.size());
    std::int64_t t = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        t += events[i].delta;
        ticks[i] = t;
    }
    return ticks;
}

// First-in first-out queues of event indices, one per (channel, note), kept as
// linked lists through one array so that a track of any size needs three allocations.
class NoteQueues {
  public:
    explicit NoteQueues(std::size_t events) : next_(events, -1) {}

    void Push(std::int32_t channel, std::int32_t note, std::int32_t index) {
        Slot& slot = SlotOf(channel, note);
        if (slot.tail >= 0) {
            next_[slot.tail] = index;
        } else {
            slot.head = index;
        }
        slot.tail = index;
    }

    // The oldest index of the key, or -1.
    std::int32_t Pop(std::int32_t channel, std::int32_t note) {
        Slot& slot = SlotOf(channel, note);
        const std::int32_t index = slot.head;
        if (index < 0) return -1;
        slot.head = next_[index];
        if (slot.head < 0) slot.tail = -1;
        return index;
    }

  private:
    struct Slot {
        std::int32_t head = -1;
        std::int32_t tail = -1;
    };
    Slot& SlotOf(std::int32_t channel, std::int32_t note) {
        if (channel >= 0 && channel < 16 && note >= 0 && note < 256) {
            return fixed_[static_cast<std::size_t>(channel * 256 + note)];
        }
        const std::int64_t key =
            (static_cast<std::int64_t>(channel) << 32) ^ static_cast<std::uint32_t>(note);
        return other_[key];
    }

    std::vector<std::int32_t> next_;
    std::vector<Slot> fixed_ = std::vector<Slot>(16 * 256);
    std::unordered_map<std::int64_t, Slot> other_;
};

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

// Status bytes that start an event (0xF1-0xF6 and 0xF8-0xFE do not).
bool IsAcceptedStatus(std::uint8_t s) {
    return (s >= 0x80 && s <= 0xEF) || s == 0xF0 || s == 0xF7 || s == 0xFF;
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

}  // namespace

std::uint8_t RunningStatus() { return runningStatus.load(); }
void SetRunningStatus(std::uint8_t status) { runningStatus.store(status); }

MidiTrack::MidiTrack(std::int32_t capacity) : capacity_(capacity) {}

MidiTrack MakeFormat1Track(std::int32_t ownerCapacity) {
    ReportWarningOnce(ErrorModule::Format1Track, 0);
    return MidiTrack(ownerCapacity / 2);
}

std::int32_t MidiTrack::MaxEvents() const {
    return std::clamp(capacity_ / 3, 0, kMaxEventsPerTrack);
}

bool MidiTrack::RequireState(TrackState a, TrackState b) const {
    if (state_ == a || state_ == b) return true;
    ReportMdtk(kInternal);
    return false;
}

void MidiTrack::Clear() {
    events_.clear();
    buffer_.clear();
    state_ = TrackState::Empty;
}

void MidiTrack::Copy(const MidiTrack& source, std::int32_t capacity) {
    if (!source.RequireState(TrackState::Notes)) return;
    capacity_ = capacity;
    buffer_.clear();
    const std::size_t n = std::min<std::size_t>(source.events_.size(), MaxEvents());
    if (n < source.events_.size()) ReportMdtk(kTooMuchData);
    if (&source != this) events_.assign(source.events_.begin(), source.events_.begin() + n);
    events_.resize(n);
    state_ = TrackState::Notes;
}

std::int32_t MidiTrack::Append(MidiEvent event) {
    if (Count() >= MaxEvents()) {
        ReportMdtk(kTooMuchData);
        return -1;
    }
    events_.push_back(std::move(event));
    return Count() - 1;
}

std::int32_t MidiTrack::InsertAt(std::int32_t index, MidiEvent event, InsertMode mode) {
    if (Count() >= MaxEvents()) {
        ReportMdtk(kTooMuchData);
        return -1;
    }
    std::int32_t at = mode == InsertMode::Before ? index : index + 1;
    at = std::clamp(at, 0, Count());
    events_.insert(events_.begin() + at, std::move(event));
    return at;
}

std::int32_t MidiTrack::InsertAtTime(std::int32_t tick, MidiEvent event, InsertMode mode) {
    if (Count() >= MaxEvents()) {
        ReportMdtk(kTooMuchData);
        return -1;
    }
    tick = std::max(tick, 0);
    if (events_.empty()) {
        event.delta = tick;
        events_.push_back(std::move(event));
        return 0;
    }
    const std::int32_t n = Count();
    std::int64_t before = 0;  // time of the event before position p
    std::int32_t p = 0;
    for (; p < n; ++p) {
        const std::int64_t s = before + events_[p].delta;
        if (s >= tick) break;
        before = s;
    }
    if (p == n) {
        // No event reaches tick: the new event goes before the last one, which
        // gives up as much of its delta as it can.
        const std::int64_t lastTime = before;
        const std::int64_t beforeLast = lastTime - events_[n - 1].delta;
        event.delta = Saturate(tick - beforeLast);
        events_[n - 1].delta =
            Saturate(std::max<std::int64_t>(0, events_[n - 1].delta - event.delta));
        events_.insert(events_.begin() + (n - 1), std::move(event));
        return n - 1;
    }
    const std::int64_t s = before + events_[p].delta;
    event.delta = Saturate(tick - before);
    events_[p].delta = Saturate(s - tick);
    if (mode == InsertMode::Before) {
        events_.insert(events_.begin() + p, std::move(event));
        return p;
    }
    // Lands after the events that share its time (never after an End of Track):
    // those keep their order and the new event takes the place after them.
    std::int32_t q = p;
    while (q < n && events_[q].delta == 0 && !IsEndOfTrack(events_[q])) ++q;
    if (q > p) {
        events_[p].delta = event.delta;
        event.delta = 0;
    }
    events_.insert(events_.begin() + q, std::move(event));
    return q;
}

void MidiTrack::RemoveAt(std::int32_t index) {
    if (index < 0 || index >= Count()) return;
    if (index + 1 < Count()) {
        events_[index + 1].delta =
            Saturate(std::int64_t{events_[index + 1].delta} + events_[index].delta);
    }
    events_.erase(events_.begin() + index);
}

void MidiTrack::Swap(std::int32_t i, std::int32_t j) {
    if (i < 0 || j < 0 || i >= Count() || j >= Count() || i == j) return;
    swap(events_[i], events_[j]);
    std::swap(events_[i].delta, events_[j].delta);
}

void MidiTrack::Compact() {
    RemoveWhere(events_, [](const MidiEvent& e) { return e.kind == EventKind::Void; });
}

void MidiTrack::ToNotes() {
    if (!RequireState(TrackState::OnOff)) return;
    // Each note-off ends the oldest open note-on of its channel and note (the
    // first note-on takes the first note-off after it, and so on), so one pass
    // with a queue per key pairs them. The same pass closes the list over every
    // note-off (and void event), each removed delta going to the next kept event.
    NoteQueues open(events_.size());
    std::vector<std::int64_t> startTick(events_.size());  // by position in the kept list
    std::int64_t t = 0;
    std::int64_t carry = 0;
    std::size_t kept = 0;
    std::size_t withoutLength = 0;  // notes whose length is still or became 0
    bool negative = false;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        MidiEvent& e = events_[i];
        t += e.delta;
        if (e.kind == EventKind::NoteOn && e.velocity == 0) e.kind = EventKind::NoteOff;
        if (e.kind == EventKind::NoteOff || e.kind == EventKind::Void) {
            if (e.kind == EventKind::NoteOff) {
                const std::int32_t on = open.Pop(e.channel, e.note);
                if (on >= 0) {
                    const std::int64_t d = t - startTick[on];
                    events_[on].duration = Saturate(d);
                    negative = negative || d < 0;
                    if (d != 0) --withoutLength;
                }
            }
            carry += e.delta;  // every note-off leaves the list
            continue;
        }
        if (e.kind == EventKind::NoteOn) {
            e.kind = EventKind::Note;
            e.duration = 0;
            startTick[kept] = t;
            open.Push(e.channel, e.note, static_cast<std::int32_t>(kept));
            ++withoutLength;
        }
        e.delta = Saturate(e.delta + carry);
        carry = 0;
        if (kept != i) events_[kept] = std::move(e);
        ++kept;
    }
    events_.resize(kept);  // the deltas of note-offs at the very end are lost
    if (negative) ReportMdtk(kInternal);
    if (withoutLength > 0) {
        for (MidiEvent& e : events_) {
            if (e.kind == EventKind::Note && e.duration == 0) e.kind = EventKind::Void;
        }
        Compact();
    }
    state_ = TrackState::Notes;
}

void MidiTrack::ToOnOff() {
    if (!RequireState(TrackState::Notes)) return;
    // A note without length, loudness or with a negative length cannot sound.
    for (MidiEvent& e : events_) {
        if (e.kind == EventKind::Note && (e.duration <= 0 || e.velocity == 0))
            e.kind = EventKind::Void;
    }
    Compact();

    const std::vector<std::int64_t> ticks = AbsoluteTicks(events_);
    struct Off {
        std::int64_t tick;
        std::int32_t order;  // the note's position in the list
        std::int32_t channel;
        std::int32_t note;
    };
    std::int32_t notes = 0;
    for (const MidiEvent& e : events_) notes += e.kind == EventKind::Note;

    // A list that cannot hold every note-off loses its last notes whole, so that
    // no note-on is left without its note-off.
    std::int64_t keep = notes;
    const std::int64_t total = static_cast<std::int64_t>(events_.size()) + notes;
    if (total > MaxEvents()) {
        ReportMdtk(kTooMuchData);
        keep = std::max<std::int64_t>(0, notes - (total - MaxEvents() + 1) / 2);
    }
    std::vector<Off> offs;
    offs.reserve(static_cast<std::size_t>(keep));
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        MidiEvent& e = events_[i];
        if (e.kind != EventKind::Note) continue;
        if (seen++ >= keep) {
            e.kind = EventKind::Void;
            continue;
        }
        offs.push_back({ticks[i] + e.duration, static_cast<std::int32_t>(i), e.channel, e.note});
        e.kind = EventKind::NoteOn;
        e.duration = 0;
    }
    // A note-off goes before every event already at its tick, note-offs placed
    // before it included: at one tick the note-offs come in the reverse order of
    // their notes, ahead of the other events.
    std::sort(offs.begin(), offs.end(), [](const Off& a, const Off& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        return a.order > b.order;
    });

    // Merged in one pass into a new list: an event keeps its place behind the
    // note-offs at or before its tick. The list has room for a full track, so
    // that the chunk it is written to parses back into the same storage.
    std::vector<MidiEvent> merged;
    merged.reserve(
        std::max<std::size_t>(events_.size() + offs.size(), static_cast<std::size_t>(MaxEvents())));
    std::int64_t previous = 0;
    std::size_t j = 0;
    auto placeOffsUpTo = [&](std::int64_t tick) {
        for (; j < offs.size() && offs[j].tick <= tick; ++j) {
            MidiEvent& off = merged.emplace_back(Saturate(offs[j].tick - previous));
            off.kind = EventKind::NoteOff;
            off.channel = offs[j].channel;
            off.note = offs[j].note;
            off.velocity = kNoteOffVelocity;
            previous = offs[j].tick;
        }
    };
    for (std::size_t i = 0; i < events_.size(); ++i) {
        placeOffsUpTo(ticks[i]);
        MidiEvent& e = merged.emplace_back(std::move(events_[i]));
        e.delta = Saturate(ticks[i] - previous);
        previous = ticks[i];
    }
    placeOffsUpTo(std::numeric_limits<std::int64_t>::max());
    events_ = std::move(merged);
    if (keep < notes) Compact();  // the notes that found no room

    // The End of Track moves behind the last note-off.
    const auto eot = std::find_if(events_.begin(), events_.end(),
                                  [](const MidiEvent& e) { return IsEndOfTrack(e); });
    if (eot != events_.end() && eot + 1 != events_.end()) {
        const auto index = static_cast<std::int32_t>(eot - events_.begin());
        MidiEvent end = std::move(*eot);
        RemoveAt(index);
        end.delta = 0;
        events_.push_back(std::move(end));
    }
    state_ = TrackState::OnOff;
    ReorderOffsFirst();
}

void MidiTrack::ReorderOffsFirst() {
    // Note-ons of the current same-tick group that a later note-off can still
    // swap with, nearest last.
    std::vector<std::int32_t> ons;
    for (std::int32_t j = 0; j < Count(); ++j) {
        if (events_[j].delta != 0) ons.clear();
        const EventKind kind = events_[j].kind;
        if (kind == EventKind::NoteOn) {
            ons.push_back(j);
        } else if (kind == EventKind::NoteOff && !ons.empty()) {
            const std::int32_t k = ons.back();
            ons.pop_back();
            Swap(k, j);
            ons.push_back(j);  // the note-on now stands at j
        }
    }
}

bool MidiTrack::Rescale(std::int32_t oldRes, std::int32_t newRes, bool voidEmpty) {
    if (!RequireState(TrackState::Notes)) return false;
    if (oldRes == newRes) return false;
    if (oldRes <= 0 || newRes <= 0) {
        ReportMdtk(kInternal);
        return false;
    }
    bool emptied = false;
    std::int64_t r = 0;
    for (MidiEvent& e : events_) {
        const std::int64_t d = e.delta;
        const std::int64_t scaled = std::int64_t{newRes} * (r + d) / oldRes;
        r = r + d - std::int64_t{oldRes} * scaled / newRes;
        e.delta = Saturate(scaled);
        if (e.kind == EventKind::Note) {
            const std::int64_t duration = std::int64_t{newRes} * e.duration / oldRes;
            if (duration == 0) {
                emptied = true;
                if (voidEmpty) {
                    e.kind = EventKind::Void;
                } else {
                    e.duration = 1;
                }
            } else {
                e.duration = Saturate(duration);
            }
        }
    }
    Compact();
    return emptied;
}

void MidiTrack::MakeMonophonic(std::int32_t channel) {
    if (!RequireState(TrackState::Notes)) return;
    auto counts = [channel](const MidiEvent& e) {
        return e.kind == EventKind::Note && (channel == kNoChannel || e.channel == channel);
    };
    // Notes starting together keep only the highest note number. The group
    // table grows as needed, so every note of a crowded tick takes part.
    std::vector<std::int32_t> group;
    auto closeGroup = [&] {
        if (group.size() >= 2) {
            std::int32_t highest = std::numeric_limits<std::int32_t>::min();
            for (std::int32_t i : group) highest = std::max(highest, events_[i].note);
            for (std::int32_t i : group) {
                if (events_[i].note != highest) events_[i].kind = EventKind::Void;
            }
        }
        group.clear();
    };
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (events_[i].delta != 0) closeGroup();
        if (counts(events_[i])) group.push_back(i);
    }
    closeGroup();
    Compact();

    // Every event (on any channel) is cut at the next counted note; one cut to
    // nothing leaves the list.
    const std::vector<std::int64_t> ticks = AbsoluteTicks(events_);
    std::int64_t nextNote = -1;
    std::vector<char> remove(events_.size(), 0);
    bool any = false;
    for (std::int32_t k = Count() - 1; k >= 0; --k) {
        MidiEvent& e = events_[k];
        if (nextNote >= 0) {
            const std::int64_t gap = nextNote - ticks[k];
            if (gap < e.duration) {
                e.duration = Saturate(gap);
                if (gap == 0) {
                    remove[k] = 1;
                    any = true;
                }
            }
        }
        if (counts(e)) nextNote = ticks[k];
    }
    if (any) {
        std::size_t i = 0;
        RemoveWhere(events_, [&](const MidiEvent&) { return remove[i++] != 0; });
    }
}

void MidiTrack::Quantize(std::int32_t a, std::int32_t b, std::int32_t res, std::int32_t from,
                         std::int32_t to) {
    if (!RequireState(TrackState::Notes)) return;
    if (a <= 0 || b <= 0 || res < 2 || res / a == 0 || res / b == 0) {
        ReportMdtk(kInternal);
        return;
    }
    const std::int32_t gA = res / a;
    const std::int32_t gB = res / b;
    const std::int32_t halfA = res / (2 * a);
    const std::int32_t halfB = res / (2 * b);
    if (from % gA != 0 || from % gB != 0) ReportMdtk(0);
    if (from != 0) InsertAtTime(from, MidiEvent(0), InsertMode::Before);

    std::int64_t t = 0;
    std::int64_t c = 0;
    for (MidiEvent& e : events_) {
        t += e.delta;  // the unsnapped time
        if (t < from || (to != 0 && t >= to)) {
            e.delta = Saturate(e.delta + c);
            c = 0;
            continue;
        }
        if (t == from) continue;
        const std::int64_t d = e.delta + c;
        if (d < 0) {
            c = d;
            e.delta = 0;
            continue;
        }
        e.delta = Saturate(d);
        c = 0;
        const std::int64_t rA = d % gA;
        if (rA == 0) continue;
        const std::int64_t rB = d % gB;
        if (rB == 0) continue;
        const bool onB = rB > rA;
        const std::int64_t g = onB ? gB : gA;
        const std::int64_t r = onB ? rB : rA;
        const std::int64_t half = onB ? halfB : halfA;
        // In the second eighth of a quarter note a tie rounds down.
        const bool secondEighth = (t / (res / 2)) % 2 == 1;
        const bool up = secondEighth ? r > half : r >= half;
        if (up) {
            e.delta = Saturate(e.delta + g - r);
            c = r - g;
        } else {
            e.delta = Saturate(e.delta - r);
            c = r;
        }
    }
    RepairOverlaps(true);
}

bool MidiTrack::RepairOverlaps(bool insertOffs) {
    if (!RequireState(TrackState::Notes, TrackState::OnOff)) return false;
    if (state_ == TrackState::OnOff) {
        ToNotes();
        const bool changed = RepairOverlaps(insertOffs);
        ToOnOff();
        return changed;
    }
    ToOnOff();
    std::vector<std::uint8_t> sounding(16 * 256, 0);
    std::unordered_map<std::int64_t, std::uint8_t> otherSounding;
    auto flag = [&](const MidiEvent& e) -> std::uint8_t& {
        if (e.channel >= 0 && e.channel < 16 && e.note >= 0 && e.note < 256) {
            return sounding[static_cast<std::size_t>(e.channel * 256 + e.note)];
        }
        return otherSounding[(static_cast<std::int64_t>(e.channel) << 32) ^
                             static_cast<std::uint32_t>(e.note)];
    };
    bool changed = false;
    bool fullReported = false;
    std::vector<std::size_t> cuts;  // note-ons that get a note-off in front of them
    std::int64_t count = Count();
    for (std::size_t i = 0; i < events_.size(); ++i) {
        MidiEvent& e = events_[i];
        const bool on = e.kind == EventKind::NoteOn && e.velocity > 0;
        const bool off =
            e.kind == EventKind::NoteOff || (e.kind == EventKind::NoteOn && e.velocity == 0);
        if (on) {
            std::uint8_t& f = flag(e);
            if (f) {
                changed = true;
                if (insertOffs && count < MaxEvents()) {
                    cuts.push_back(i);
                    ++count;
                } else {
                    if (insertOffs && !fullReported) {
                        ReportMdtk(kTooMuchData);
                        fullReported = true;
                    }
                    e.kind = EventKind::Void;
                }
            }
            f = 1;
        } else if (off) {
            std::uint8_t& f = flag(e);
            if (!f) {
                e.kind = EventKind::Void;
                changed = true;
            }
            f = 0;
        }
    }
    if (!cuts.empty()) {
        // The sounding note ends exactly where it starts again: the note-off
        // takes the note-on's delta. Filled in place from the back.
        std::size_t i = events_.size();
        events_.resize(events_.size() + cuts.size());
        std::size_t w = events_.size();
        std::size_t c = cuts.size();
        while (c > 0) {
            --i;
            --w;
            events_[w] = std::move(events_[i]);
            if (i == cuts[c - 1]) {
                MidiEvent cut(events_[w].delta);
                cut.kind = EventKind::NoteOff;
                cut.channel = events_[w].channel;
                cut.note = events_[w].note;
                cut.velocity = kNoteOffVelocity;
                events_[w].delta = 0;
                events_[--w] = std::move(cut);
                --c;
            }
        }
    }
    Compact();
    ToNotes();
    return changed;
}

template <class Source>
void MidiTrack::MergeFrom(std::span<Source> tracks) {
    if (tracks.empty()) {
        ReportMdtk(kNoTracks);
        return;
    }
    if (!events_.empty()) {
        ReportMdtk(kInternal);
        return;
    }
    // Events come out by time; at one time in rounds, each round taking the next
    // event of every track that has one there, in track order.
    struct Cursor {
        std::int64_t tick;
        std::int32_t round;
        std::int32_t track;
        std::size_t index;
        bool operator>(const Cursor& o) const {
            if (tick != o.tick) return tick > o.tick;
            if (round != o.round) return round > o.round;
            return track > o.track;
        }
    };
    std::priority_queue<Cursor, std::vector<Cursor>, std::greater<Cursor>> heap;
    std::size_t total = 0;
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        Source& source = tracks[k];
        if (source.state_ == TrackState::Empty) continue;  // a refused chunk, already reported
        if (!source.RequireState(TrackState::Notes)) continue;
        if (source.events_.empty()) continue;
        total += source.events_.size();
        heap.push({source.events_[0].delta, 0, static_cast<std::int32_t>(k), 0});
    }
    // One slot stays free for the End of Track.
    const std::size_t room = static_cast<std::size_t>(std::max(0, MaxEvents() - 1));
    events_.reserve(std::min(total, room) + 1);
    std::int64_t last = 0;
    bool full = false;
    while (!heap.empty() && !full) {
        Cursor c = heap.top();
        heap.pop();
        // A track goes on without the heap for as long as its next event still comes first.
        for (;;) {
            if (events_.size() >= room) {
                ReportMdtk(kTooMuchData);
                full = true;
                break;
            }
            Source& source = tracks[c.track];
            if constexpr (std::is_const_v<Source>) {
                events_.push_back(source.events_[c.index]);
            } else {
                events_.push_back(std::move(source.events_[c.index]));
            }
            events_.back().delta = Saturate(c.tick - last);
            last = c.tick;
            if (c.index + 1 >= source.events_.size()) break;
            const std::int32_t d = source.events_[c.index + 1].delta;
            const Cursor next{c.tick + d, d == 0 ? c.round + 1 : 0, c.track, c.index + 1};
            if (!heap.empty() && next > heap.top()) {
                heap.push(next);
                break;
            }
            c = next;
        }
    }
    state_ = TrackState::Notes;
    NormaliseEndOfTrack();
}

void MidiTrack::Merge(std::span<const MidiTrack> tracks) { MergeFrom(tracks); }

void MidiTrack::Merge(std::vector<MidiTrack>&& tracks) {
    MergeFrom(std::span<MidiTrack>(tracks));
    tracks.clear();
}

void MidiTrack::NormaliseEndOfTrack() {
    if (events_.size() > 1) {
        const std::size_t last = events_.size() - 1;
        const auto first =
            std::find_if(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(last),
                         [](const MidiEvent& e) { return IsEndOfTrack(e); });
        const auto from = static_cast<std::size_t>(first - events_.begin());
        if (from < last) {
            std::size_t i = from;  // RemoveWhere visits every event from there once, in order
            RemoveWhere(
                events_,
                [&](const MidiEvent& e) {
                    const bool isLast = i++ == last;
                    return IsEndOfTrack(e) && !isLast;
                },
                from);
        }
    }
    if (events_.empty() || !IsEndOfTrack(events_.back())) Append(EndOfTrackEvent(0));
}

void MidiTrack::AddEndOfTrack(std::int32_t delta) {
    if (!events_.empty() && IsEndOfTrack(events_.back())) return;
    Append(EndOfTrackEvent(delta));
}

void MidiTrack::AddTempo(std::int32_t us) {
    if (us == 0) {
        ReportMdtk(kBadTempoData);
        us = kDefaultTempo;
    }
    Append(TempoEvent(us));
}

void MidiTrack::AddProgramChange(std::int32_t channel, std::int32_t program) {
    MidiEvent e(0);
    e.kind = EventKind::ProgramChange;
    e.value = program;
    e.channel = channel;
    Append(std::move(e));
}

void MidiTrack::AddNote(std::int32_t channel, std::int32_t delta, std::int32_t note,
                        std::int32_t velocity, std::int32_t duration) {
    if (Count() >= MaxEvents()) return;
    MidiEvent e(delta);
    e.kind = EventKind::Note;
    e.channel = channel;
    e.note = note;
    e.velocity = velocity;
    e.duration = duration;
    const std::uint8_t marker = 0x10;
    e.SetData(&marker, 1);
    events_.push_back(std::move(e));
}

void MidiTrack::AddMasterVolume(std::int32_t volume, std::int32_t index) {
    if (volume >= 128) ReportMdtk(kInternal);
    InsertAt(index, MasterVolumeEvent(volume), InsertMode::Before);
}

bool MidiTrack::RemoveFirstSysEx(std::int32_t sysExClass) {
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (events_[i].kind == EventKind::SysEx && events_[i].type == sysExClass) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

std::int32_t MidiTrack::FirstChannel() const {
    for (const MidiEvent& e : events_) {
        if (!IsSysEx(e) && e.channel != kNoChannel) return e.channel;
    }
    return kNoChannel;
}

bool MidiTrack::IsDrumChannel(std::int32_t channel) const {
    for (const MidiEvent& e : events_) {
        if (e.kind == EventKind::SysEx && e.type == sysex::kRhythmPart && e.channel == channel) {
            return e.DataCapacity() > 9 && e.Data()[9] != 0;
        }
    }
    return channel == 9;
}

bool MidiTrack::TimeSignature(std::int32_t& out) const {
    for (const MidiEvent& e : events_) {
        if (e.kind == EventKind::Meta && e.type == meta::kTimeSignature) {
            out = e.value;
            return true;
        }
    }
    return false;
}

std::int32_t MidiTrack::MasterVolumeIndex() const {
    std::int32_t volume = -1;
    bool found = false;
    for (const MidiEvent& e : events_) {
        if (e.kind == EventKind::SysEx && e.type == sysex::kMasterVolume) {
            if (found) ReportWarningOnce(ErrorModule::MidiTrack, kSeveralMasterVolumes);
            found = true;
            volume = e.value;
        }
    }
    return volume;
}

std::int32_t MidiTrack::EndTick() const {
    if (!RequireState(TrackState::Notes)) return 0;
    std::int64_t t = 0;
    std::int64_t end = 0;
    for (const MidiEvent& e : events_) {
        t += e.delta;
        end = std::max(end, t);
        if (e.kind == EventKind::Note) end = std::max(end, t + e.duration);
    }
    return Saturate(end);
}

std::int32_t MidiTrack::TotalTicks() const {
    if (state_ != TrackState::Notes) {
        std::int64_t sum = 0;
        for (const MidiEvent& e : events_) sum += e.delta;
        return Saturate(sum);
    }
    // The OnOff form ends at the last note-off or the last event that stays:
    // notes that cannot sound leave it, and their time with them when nothing follows.
    std::int64_t t = 0;
    std::int64_t end = 0;
    for (const MidiEvent& e : events_) {
        t += e.delta;
        if (e.kind == EventKind::Note) {
            if (e.duration <= 0 || e.velocity == 0) continue;
            end = std::max(end, t + e.duration);
        }
        end = std::max(end, t);
    }
    return Saturate(end);
}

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
            if (e.channel < 0 || e.channel > 15) ReportMdtk(kBadChannel);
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
                ReportMdtk(kUndefinedEvent);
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

std::int32_t MidiTrack::FromChunk(std::int32_t fileLength, std::int32_t position,
                                  const std::uint8_t* image, std::int32_t capacity) {
    ReportWarningOnce(ErrorModule::MidiTrack, 0);
    capacity_ = capacity;
    const std::int64_t fileEnd = std::max(fileLength, 0);
    const std::int64_t start = position;
    auto isId = [&](const char* id) {
        return start >= 0 && start + 4 <= fileEnd && std::memcmp(image + start, id, 4) == 0;
    };
    if (!isId("MTrk") && !isId("XFIH") && !isId("XFKM")) {
        ReportMdtk(kNotATrack);
        return 0;
    }
    if (start + 8 > fileEnd) {
        ReportMdtk(kInternal);
        return 0;
    }
    const std::uint8_t* h = image + start + 4;
    const std::int64_t length = (std::int64_t{h[0]} << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
    const std::int64_t size = length + 8;
    if (start + size > fileEnd || size > capacity) {
        ReportMdtk(kInternal);
        return 0;
    }
    buffer_.assign(image + start, image + start + size);
    state_ = TrackState::Raw;
    events_.clear();
    // The shortest event is two bytes (a delta and one data byte under running status).
    events_.reserve(
        static_cast<std::size_t>(std::min<std::int64_t>(MaxEvents(), (size - 8) / 2 + 1)));
    // The running status carries on from the last event read, in this file or before.
    std::uint8_t status = runningStatus.load(std::memory_order_relaxed);
    std::int64_t pos = 8;
    while (pos < size) {
        if (!ReadEvent(pos, size, status)) break;
    }
    runningStatus.store(status, std::memory_order_relaxed);
    state_ = TrackState::OnOff;
    return static_cast<std::int32_t>(size);
}

// Reads one event of the chunk in buffer_ at pos (end = the chunk's size), under
// the running status `status`, which it updates. Returns false when the reading
// of the track stops.
bool MidiTrack::ReadEvent(std::int64_t& pos, std::int64_t end, std::uint8_t& status) {
    const std::uint8_t* bytes = buffer_.data();
    auto at = [&](std::int64_t p) -> std::uint8_t { return p < end ? bytes[p] : 0; };

    std::int32_t delta = 0;
    if (!ReadVlq(bytes, end, pos, delta) || pos >= end) {
        ReportMdtk(kInternal);  // the track's data ends inside the event
        return false;
    }
    if (Count() >= MaxEvents()) {
        ReportMdtk(kTooMuchData);
        return false;
    }
    std::int64_t statusPos = pos;
    std::uint8_t s = bytes[pos];
    if (!IsAcceptedStatus(s)) {
        // Running status: the data bytes start right after the delta.
        statusPos = pos - 1;
        s = status;
        if (!IsAcceptedStatus(s) || s == 0xFF) {
            ReportMdtk(kUndefinedEvent);
            return false;
        }
    }
    MidiEvent& e = events_.emplace_back(delta);
    const std::uint8_t d1 = at(statusPos + 1);
    const std::uint8_t d2 = at(statusPos + 2);
    std::int64_t size = 0;
    const std::int32_t channel = s & 0x0F;
    auto checkNote = [&] {
        if (e.note > 127) {
            ReportWarningOnce(ErrorModule::MidiTrack, kBadNoteNumber);
            e.note = 0;
            e.velocity = 0;
        }
    };
    switch (s & 0xF0) {
        case 0x90:
            e.channel = channel;
            e.note = d1;
            if (d2 == 0) {
                e.kind = EventKind::NoteOff;
                e.velocity = 0;
            } else {
                e.kind = EventKind::NoteOn;
                e.velocity = d2;
                checkNote();
            }
            size = 3;
            break;
        case 0x80:
            e.kind = EventKind::NoteOff;
            e.channel = channel;
            e.note = d1;
            e.velocity = d2;
            checkNote();
            size = 3;
            break;
        case 0xA0:
            e.kind = EventKind::PolyPressure;
            e.channel = channel;
            e.note = d1;
            e.value = d2;
            size = 3;
            break;
        case 0xB0:
            e.kind = EventKind::ControlChange;
            e.channel = channel;
            e.type = d1;
            e.value = d2;
            size = 3;
            break;
        case 0xC0:
            e.kind = EventKind::ProgramChange;
            e.channel = channel;
            e.value = d1;
            if (d1 >= 128) {
                ReportMdtk(kBadProgram);
                e.value = 0;
            }
            size = 2;
            break;
        case 0xD0:
            e.kind = EventKind::ChannelPressure;
            e.channel = channel;
            e.value = d1;
            size = 2;
            break;
        case 0xE0:
            e.kind = EventKind::PitchBend;
            e.channel = channel;
            e.note = d1;
            e.value = d2;
            size = 3;
            break;
        default:
            break;
    }
    if (s == 0xF0) {
        e.kind = EventKind::SysEx;
        std::int64_t close = statusPos + 1;
        while (close < end && bytes[close] != 0xF7) ++close;
        if (close >= end) {
            ReportMdtk(kInternal);
            size = end - statusPos;
        } else {
            size = close - statusPos + 1;
        }
    } else if (s == 0xF7) {
        e.kind = EventKind::SysExEscape;
        size = std::int64_t{d1} + 2;
    }

    if (s == 0xFF) {
        e.kind = EventKind::Meta;
        const std::int32_t t = d1;
        e.type = t;
        if (const FixedMeta* fixed = FixedMetaOf(t)) {
            size = fixed->size;
            e.length = fixed->length;
            if (t == meta::kTempo) {
                std::int32_t us =
                    (at(statusPos + 3) << 16) | (at(statusPos + 4) << 8) | at(statusPos + 5);
                if (us == 0) {
                    ReportMdtk(kBadTempo);
                    us = kDefaultTempo;
                }
                MidiEvent tempo = TempoEvent(us);
                tempo.delta = delta;
                e = std::move(tempo);
            } else if (t == meta::kTimeSignature) {
                const std::uint8_t numerator = at(statusPos + 3);
                const std::uint8_t power = at(statusPos + 4);
                // The denominator is packed in one byte: 2^7 is the finest it holds.
                if (numerator == 0 || power == 0 || power > 7) {
                    ReportMdtk(kBadTimeSignature);
                    e.value = kDefaultTimeSignature;
                } else {
                    e.value = numerator * 256 + (1 << power);
                }
                const std::int64_t n =
                    std::min<std::int64_t>(at(statusPos + 2), end - (statusPos + 3));
                if (n > 0) e.SetData(bytes + statusPos + 3, static_cast<std::int32_t>(n));
                e.length = fixed->length;
            } else if (t == meta::kKeySignature) {
                const std::uint8_t key[2] = {at(statusPos + 3), at(statusPos + 4)};
                e.SetData(key, 2);
            }
        } else {
            std::int64_t p = statusPos + 2;
            std::int32_t length = 0;
            ReadVlq(bytes, end, p, length);
            size = (p - statusPos) + length;
            if (IsKeptTextMeta(t)) {
                if (t == meta::kDeviceName) e.type = meta::kInstrumentName;
                const std::int64_t n =
                    std::min<std::int64_t>(length, std::max<std::int64_t>(0, end - p));
                if (statusPos + size > end) ReportMdtk(kInternal);
                if (n >= kLargeEventBytes && t != meta::kSequencerSpecific) {
                    ReportWarningOnce(ErrorModule::MidiTrack, kLargeEvent);
                }
                if (n > 0) {
                    e.SetData(bytes + p, static_cast<std::int32_t>(n));
                } else {
                    const std::uint8_t zero = 0;
                    e.SetData(&zero, 1);
                }
            } else {
                e.kind = EventKind::Void;
                e.type = 0;
            }
        }
    } else {
        const std::int32_t n = static_cast<std::int32_t>(std::min(size, end - statusPos));
        // Classified on the file's bytes first: a Yamaha voice block may be large.
        std::int32_t sysExClass = -1;
        if (e.kind == EventKind::SysEx) {
            ClassifySysEx(e, bytes + statusPos, n);
            sysExClass = e.type;
        }
        if (n >= kLargeEventBytes && sysExClass != sysex::kYamahaVoiceBlock) {
            ReportWarningOnce(ErrorModule::MidiTrack, kLargeEvent);
        }
        e.SetData(bytes + statusPos, n);
        status = s;
    }
    pos = std::min(statusPos + size, end);
    return true;
}

}  // namespace kotoriba
