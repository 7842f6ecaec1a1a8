/*
 * Keeps a MIDI sequence as one track and moves it between file bytes and editable events. Reading
 * loads the image, tests the header and parses the single track chunk; an image that fails the
 * test goes to the format 1 reader, which merges its tracks into the same object. Writing passes
 * through the states in order, Notes to OnOff to Raw, then parses the finished bytes back. state_
 * says which of track_ and fileBuffer_ is current, so the methods check it first. BuildImage parks
 * the track in spareTrack_, and track_ stays null until ParseTrackAt takes it back.
 */
#include "midi/midi_format0.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "midi/midi_format1.h"
#include "midi/smf_image.h"

namespace kotoriba {
namespace {

// Ticks of a measure when the sequence says nothing usable (4/4 at 96 per quarter).
// A sequence without a time signature counts 4/4 measures; with no resolution,
// those of 96 ticks per quarter.
constexpr std::int32_t kDefaultMeasureTicks = 384;
constexpr std::int32_t kDefaultMeasureQuarters = 4;

bool IsEndOfTrack(const MidiEvent& e) {
    return e.kind == EventKind::Meta && e.type == meta::kEndOfTrack;
}

// Within each group of events at one tick: SysEx first, then the other events
// that are neither notes nor End of Track, then those, each class in its own
// order; every position keeps its delta, so nothing moves in time. Then the
// note-offs go ahead of the note-ons they would follow.
void OrderForWriting(MidiTrack& track) {
    // A group begins at an event and takes in the zero-delta events after it. With deltas 10, 0, 0
    // holding a note-on, a meta and a SysEx, the order becomes SysEx, meta, note-on, and the
    // deltas still read 10, 0, 0.
    std::span<MidiEvent> events = track.Events();
    auto rank = [](const MidiEvent& e) {
        if (e.kind == EventKind::SysEx || e.kind == EventKind::SysExEscape) return 0;
        if (e.kind == EventKind::NoteOn || e.kind == EventKind::NoteOff || IsEndOfTrack(e))
            return 2;
        return 1;
    };
    // A tick's events by rank, each rank keeping its order (the storage serves
    // every tick).
    std::vector<MidiEvent> byRank;
    std::size_t first = 0;
    while (first < events.size()) {
        std::size_t end = first + 1;
        while (end < events.size() && events[end].delta == 0) ++end;
        // Equal ranks compare as not less, so a group whose ranks already rise or stay level
        // counts as sorted and is left untouched.
        const auto byRankLess = [&](const MidiEvent& a, const MidiEvent& b) {
            return rank(a) < rank(b);
        };
        if (end - first > 1 &&
            !std::is_sorted(events.begin() + first, events.begin() + end, byRankLess)) {
            // The group's distance from the previous tick sits in its first event, which may move
            // to another place. It is saved here and given to whichever event ends up in front;
            // otherwise the whole group would shift in time.
            const std::int32_t delta = events[first].delta;
            byRank.clear();
            // One pass per rank over the group in its present order makes the sort stable, so
            // events of the same rank are not swapped.
            for (int r = 0; r <= 2; ++r) {
                for (std::size_t i = first; i < end; ++i) {
                    if (rank(events[i]) == r) byRank.push_back(std::move(events[i]));
                }
            }
            std::move(byRank.begin(), byRank.end(), events.begin() + first);
            for (std::size_t i = first; i < end; ++i) events[i].delta = 0;
            events[first].delta = delta;
        }
        first = end;
    }
    track.ReorderOffsFirst();
}

MidiTrack EmptyNotesTrack() {
    MidiTrack track(kFileCapacity);
    track.SetState(TrackState::Notes);
    return track;
}

}  // namespace

// The format field lies 8 bytes into the header, so 10 bytes are needed from the offset. Behind a
// 128-byte prefix the field is read at byte 136 and the image must hold at least 138 bytes.
// Shorter images and formats other than 0 and 1 give -1.
std::int32_t FormatOf(std::span<const std::uint8_t> bytes) {
    const auto n = static_cast<std::int64_t>(bytes.size());
    // Only the MacBinary rule looks for "MThd"; the format field is read in any case.
    std::int64_t offset = 0;
    if (bytes.size() >= smf::kMacBinaryBytes + 4 &&
        std::equal(bytes.begin() + smf::kMacBinaryBytes, bytes.begin() + smf::kMacBinaryBytes + 4,
                   "MThd") &&
        !std::equal(bytes.begin(), bytes.begin() + 4, "MThd")) {
        offset = smf::kMacBinaryBytes;
    }
    if (offset + 10 > n) return -1;
    const std::int32_t format = smf::ReadU16(bytes, offset + 8);
    return format == 0 || format == 1 ? format : -1;
}

MidiFormat0::MidiFormat0(std::int32_t capacity)
    : capacity_(capacity), track_(std::make_unique<MidiTrack>(capacity)) {
    track_->SetState(TrackState::Notes);
}

MidiFormat0 MidiFormat0::Read(const std::filesystem::path& path, Reporter& reporter,
                              std::int32_t capacity) {
    MidiFormat0 sequence(capacity);
    if (!sequence.Load(path, reporter)) {
        // A failed load still has to give a usable sequence, so the state goes from Raw back to
        // Notes over an empty track.
        sequence.SetTrack(EmptyNotesTrack());
        sequence.state_ = TrackState::Notes;
        return sequence;
    }
    std::error_code error;
    // The loaded buffer holds at most capacity bytes and cannot show that the file was longer, so
    // the size is asked of the file system. If that query fails, 0 is passed and the size test
    // lets the image through.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    sequence.ParseLoaded(error ? 0 : size, reporter);
    return sequence;
}

MidiFormat0 MidiFormat0::Read(std::span<const std::uint8_t> image, Reporter& reporter,
                              std::int32_t capacity) {
    MidiFormat0 sequence(capacity);
    // A negative capacity counts as 0, which keeps the conversion to an unsigned size from turning
    // it into a huge limit.
    const std::size_t n = std::min(image.size(), static_cast<std::size_t>(std::max(capacity, 0)));
    sequence.fileBuffer_.assign(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
    sequence.position_ = 0;
    sequence.state_ = TrackState::Raw;
    // The full size is passed, not the shortened one. With capacity 100 and an image of 150 bytes,
    // 100 are kept but 150 is compared, and the image is refused as too large.
    sequence.ParseLoaded(image.size(), reporter);
    return sequence;
}

// Needs the image in fileBuffer_. The old track is dropped first, and each branch below puts a new
// one in its place, so the sequence ends in state Notes with a track.
void MidiFormat0::ParseLoaded(std::uintmax_t fileSize, Reporter& reporter) {
    ParseContext context(reporter);
    track_.reset();
    // No reporter is passed because failing here is no error yet: the image may still be a valid
    // format 1 file.
    if (ReadHeader(nullptr)) {
        // A file beyond the capacity is refused whole, as the format 1 reader
        // refuses one: cut at the capacity its track would end in the middle.
        if (fileSize > static_cast<std::uintmax_t>(std::max(capacity_, 0))) {
            reporter.Error(gene::kDataTooLarge);
            SetTrack(EmptyNotesTrack());
        } else {
            ParseTrackAt(smf::kFirstChunk, context, TrackState::Notes);
        }
        state_ = TrackState::Notes;
        return;
    }
    // Not a one-track format 0 file: read as format 1, from the image already loaded.
    MidiFormat1::ReadLoadedInto(*this, fileBuffer_, fileSize, capacity_, context);
    state_ = TrackState::Notes;
}

MidiFormat0 MidiFormat0::Copy(const MidiFormat0& source, Reporter& reporter) {
    MidiFormat0 copy(kFileCapacity);
    if (source.state_ != TrackState::Notes || !source.track_) {
        reporter.Error(m0dt::kInternal);
        return copy;
    }
    // The file image and position are not taken over; the copy keeps an empty buffer until it is
    // built itself.
    copy.resolution_ = source.resolution_;
    copy.state_ = source.state_;
    copy.timeSignatureOverride_ = source.timeSignatureOverride_;
    copy.track_->Copy(*source.track_, kFileCapacity, reporter);
    return copy;
}

bool MidiFormat0::Load(const std::filesystem::path& path, Reporter& reporter) {
    std::optional<std::vector<std::uint8_t>> image = smf::LoadFile(path, capacity_, reporter);
    // A failed load empties the buffer but still sets state Raw, so the return value is what tells
    // the caller whether there are bytes to parse.
    fileBuffer_ = image ? std::move(*image) : std::vector<std::uint8_t>();
    position_ = 0;
    state_ = TrackState::Raw;
    return image.has_value();
}

bool MidiFormat0::ReadHeader(Reporter* reporter) {
    const std::optional<std::int32_t> offset = smf::HeaderOffset(fileBuffer_);
    if (!offset) {
        if (reporter) reporter->Error(m0dt::kNotMidi);
        return false;
    }
    // Dropping the prefix makes later positions count from "MThd". It stays dropped even when a
    // test below fails, so the format 1 reader then gets the shortened buffer.
    if (*offset > 0) fileBuffer_.erase(fileBuffer_.begin(), fileBuffer_.begin() + *offset);
    if (smf::ReadU16(fileBuffer_, 8) != 0 || fileBuffer_.size() < 10) {
        if (reporter) reporter->Error(m0dt::kNotFormat0);
        return false;
    }
    if (smf::ReadU16(fileBuffer_, 10) != 1) {
        if (reporter) reporter->Error(m0dt::kBadTrackCount);
        return false;
    }
    resolution_ = smf::ReadU16(fileBuffer_, 12);
    position_ = smf::kFirstChunk;
    return true;
}

bool MidiFormat0::ParseTrackAt(std::int32_t position, ParseContext& context, TrackState state) {
    // Moving out of spareTrack_ leaves it null, so the parked storage is handed over once and the
    // next parse without a build allocates a new track. Clear removes what the earlier use left in
    // it.
    if (spareTrack_) {
        track_ = std::move(spareTrack_);
        track_->Clear();
    } else {
        track_ = std::make_unique<MidiTrack>(kFileCapacity);
    }
    position_ = position;
    const std::int32_t size =
        state == TrackState::Notes
            ? track_->NotesFromChunk(fileBuffer_, position, kFileCapacity, context)
            : track_->FromChunk(fileBuffer_, position, kFileCapacity, context);
    position_ += size;
    // A refused chunk has been reported; the sequence goes on with no events.
    if (track_->State() == TrackState::Empty) track_->SetState(state);
    return size > 0;
}

void MidiFormat0::ToOnOff(Reporter& reporter) {
    if (state_ != TrackState::Notes || !track_) {
        reporter.Error(m0dt::kInternal);
        return;
    }
    track_->ToOnOff(reporter);
    state_ = TrackState::OnOff;
}

void MidiFormat0::BuildImage(Reporter& reporter) {
    if (state_ != TrackState::OnOff || !track_) {
        reporter.Error(m0dt::kInternal);
        return;
    }
    OrderTrackForImage(reporter);
    SerialiseImage(reporter);
}

void MidiFormat0::OrderTrackForImage(Reporter& reporter) {
    // A track read from a file without End of Track still gets written whole.
    track_->AddEndOfTrack(0, reporter);
    OrderForWriting(*track_);
}

void MidiFormat0::SerialiseImage(Reporter& reporter) {
    track_->Serialise("MTrk", reporter);
    // The 14 header bytes: length 6, format 0, one track, then the resolution with its high byte
    // first. A resolution of 960 is 0x03C0 and is written as 0x03, 0xC0.
    fileBuffer_ = {'M',
                   'T',
                   'h',
                   'd',
                   0,
                   0,
                   0,
                   6,
                   0,
                   0,
                   0,
                   1,
                   static_cast<std::uint8_t>(resolution_ >> 8),
                   static_cast<std::uint8_t>(resolution_)};
    position_ = smf::kFirstChunk;
    // If serialising did not leave the track in state Raw there is no chunk to append, and the
    // image is the header alone.
    if (track_->State() == TrackState::Raw) {
        const std::span<const std::uint8_t> chunk = track_->Raw();
        fileBuffer_.insert(fileBuffer_.end(), chunk.begin(), chunk.end());
    }
    spareTrack_ = std::move(track_);
    state_ = TrackState::Raw;
}

// The checks stop at the first that fails, and the sequence's own fields change only after the
// track has succeeded. The resolution is then cut to the 16 bits a header can hold, as a real trip
// through the image would do.
bool MidiFormat0::ReadBackNotes(Reporter& reporter) {
    if (state_ != TrackState::Notes || !track_ || !track_->ReadBackNotes(reporter)) return false;
    // As BuildAndReadBack leaves it.
    resolution_ &= 0xFFFF;
    fileBuffer_.clear();
    position_ = smf::kFirstChunk;
    return true;
}

bool MidiFormat0::BuildAndReadBack(Reporter& reporter) {
    if (state_ != TrackState::OnOff || !track_) {
        // In this branch BuildImage does nothing but report the wrong state.
        BuildImage(reporter);
        return false;
    }
    OrderTrackForImage(reporter);
    ParseContext context(reporter);
    // The events are already in writing order here, so on failure SerialiseImage runs alone
    // instead of BuildImage. The sequence is then in state Raw without a track, and the caller has
    // to parse the image to get one.
    if (!track_->ReadBack(context)) {
        SerialiseImage(reporter);
        return false;
    }
    // As the header of the image gives it back.
    resolution_ &= 0xFFFF;
    fileBuffer_.clear();
    position_ = smf::kFirstChunk;
    state_ = TrackState::Notes;
    return true;
}

bool MidiFormat0::Write(const std::filesystem::path& path, Reporter& reporter) {
    // Taken before the conversions below change it: the parse back needs to know whether to
    // produce notes or note-ons and note-offs. A sequence that is already Raw has its present
    // bytes written and is not parsed.
    const TrackState former = state_;
    if (state_ == TrackState::Notes) ToOnOff(reporter);
    if (state_ == TrackState::OnOff) BuildImage(reporter);
    if (state_ != TrackState::Raw) return false;
    const bool written = smf::WriteFile(path, fileBuffer_, reporter);
    if (former == TrackState::OnOff || former == TrackState::Notes) {
        // The sequence goes on with exactly the bytes written, even when the file could not be.
        ParseContext context(reporter);
        ParseTrackAt(smf::kFirstChunk, context, former);
        state_ = former;
    }
    return written;
}

void MidiFormat0::SetTrack(MidiTrack track) {
    track_ = std::make_unique<MidiTrack>(std::move(track));
}

std::optional<std::int32_t> MidiFormat0::TimeSignature() const {
    if (timeSignatureOverride_ != 0) return timeSignatureOverride_;
    if (!track_) return std::nullopt;
    return track_->TimeSignature();
}

std::int32_t MidiFormat0::MeasureTicks() const {
    if (resolution_ <= 0) return kDefaultMeasureTicks;
    // The packed value holds the numerator above the low byte and the denominator in it: 6/8 is
    // 0x0608. At 480 ticks per quarter that gives 4 / 8 * 6 * 480 = 1440.
    const std::int32_t packed = TimeSignature().value_or(0);
    if (packed == 0) return kDefaultMeasureQuarters * resolution_;
    const std::int32_t numerator = packed >> 8;
    const std::int32_t denominator = packed & 0xFF;
    if (denominator == 0) return kDefaultMeasureTicks;
    const double ticks = (4.0 / denominator) * numerator * resolution_;
    // Lengths under one tick or beyond 32 bits fall back to 384. A 1/128 measure at resolution 24
    // would be 0.75 ticks and truncate to 0, by which TrimToFirstNote would then divide.
    if (!(ticks >= 1.0) || ticks > std::numeric_limits<std::int32_t>::max())
        return kDefaultMeasureTicks;
    return static_cast<std::int32_t>(ticks);
}

void MidiFormat0::KeepChannel(std::int32_t channel) {
    if (!track_) return;
    // Events are marked during the walk and the track compacted after it, since the span refers to
    // the track's own storage.
    for (MidiEvent& e : track_->Events()) {
        if (e.channel != channel) e.kind = EventKind::Void;
    }
    track_->Compact();
}

bool MidiFormat0::HasChannel(std::int32_t channel, Reporter& reporter) const {
    // The wrong state is reported, but the search still runs and its answer is returned.
    if (state_ != TrackState::Notes) reporter.Error(m0dt::kInternal);
    if (!track_) return false;
    for (const MidiEvent& e : track_->Events()) {
        if (e.kind != EventKind::SysEx && e.kind != EventKind::SysExEscape &&
            e.channel == channel) {
            return true;
        }
    }
    return false;
}

void MidiFormat0::RescaleTo(std::int32_t newRes, Reporter& reporter) {
    // Rescale needs the old resolution as well as the new one, so the field is replaced
    // afterwards.
    if (track_) track_->Rescale(resolution_, newRes, false, reporter);
    resolution_ = newRes;
}

std::int32_t MidiFormat0::TrimToFirstNote(Reporter& reporter) {
    if ((state_ != TrackState::OnOff && state_ != TrackState::Notes) || !track_) {
        reporter.Error(m0dt::kInternal);
        return 0;
    }
    // A note has a different event kind in each of the two permitted states.
    const EventKind noteKind = state_ == TrackState::OnOff ? EventKind::NoteOn : EventKind::Note;
    std::int64_t t = 0;
    std::int64_t first = -1;
    for (const MidiEvent& e : track_->Events()) {
        t += e.delta;
        if (first < 0 && e.kind == noteKind) first = t;
    }
    // Without a note the full length of the track stands in, so its whole measures are removed.
    if (first < 0) first = t;
    const std::int32_t measure = MeasureTicks();
    // Rounding down to a measure keeps the note's place within its bar. With measures of 3840
    // ticks and the first note at 9000, 7680 is removed and the note lands on 1320.
    const std::int64_t amount = first - first % measure;
    std::int64_t remaining = amount;
    for (MidiEvent& e : track_->Events()) {
        if (remaining <= 0) break;
        // The amount is drawn from the earliest deltas first. For deltas 5000 and 4000 and an
        // amount of 7680, the first drops to 0 and the second gives 2680, leaving 1320. A negative
        // delta gives nothing.
        const std::int64_t take = std::min<std::int64_t>(std::max(e.delta, 0), remaining);
        e.delta = static_cast<std::int32_t>(e.delta - take);
        remaining -= take;
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(amount, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace kotoriba
