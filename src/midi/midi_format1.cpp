#include "midi/midi_format1.h"

#include <algorithm>
#include <limits>

#include "midi/smf_image.h"
#include "report/error_codes.h"

namespace kotoriba {
namespace {

constexpr ErrorCode kGeneric = 0x00000000;
constexpr ErrorCode kBadTrackCount = 0x03000001;
constexpr ErrorCode kNotFormat1 = 0x03000002;
constexpr ErrorCode kInternal = 0x03000003;
constexpr ErrorCode kNotMidi = 0x03000004;
constexpr ErrorCode kSeveralMasterVolumes = 0x03000006;
constexpr ErrorCode kMasterVolumeAdded = 0x03000016;
constexpr ErrorCode kTooLarge = 0x03000019;

constexpr ErrorCode kTrackTooMuchData = 0x0D000006;

// A header announcing too many tracks is read as this many.
constexpr std::int32_t kTracksOfBadHeader = 32;
constexpr std::int32_t kFullMasterVolume = 127;
// Split tracks: 0 metas, 1 SysEx, 2-17 channels 0-15.
constexpr std::int32_t kSplitTracks = 17;

void ReportM1dt(ErrorCode code) { ReportError(ErrorModule::MidiFormat1, code); }
// The file was read all the same, repaired or in part: a notice, not a box.
void NoticeM1dt(ErrorCode code) { ReportNotice(ErrorModule::MidiFormat1, code); }

bool IsOneTrackFormat0(std::span<const std::uint8_t> image) {
    const std::optional<std::int32_t> offset = smf::HeaderOffset(image);
    return offset && image.size() >= static_cast<std::size_t>(*offset + 12) &&
           smf::ReadU16(image, *offset + 8) == 0 && smf::ReadU16(image, *offset + 10) == 1;
}

}  // namespace

MidiFormat1::MidiFormat1(std::int32_t capacity) : capacity_(capacity) {}

MidiFormat1 MidiFormat1::Read(const std::filesystem::path& path, std::int32_t capacity) {
    MidiFormat1 result(capacity);
    ReportWarningOnce(ErrorModule::MidiFormat1, 0);
    result.state_ = TrackState::Notes;
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) size = 0;
    if (result.TooLarge(size)) return result;  // before a byte of it is read
    const std::optional<std::vector<std::uint8_t>> image = smf::LoadFile(path, capacity);
    if (!image) return result;
    ParseContext context;
    return ReadLoaded(*image, size, capacity, context);
}

MidiFormat1 MidiFormat1::ReadLoaded(std::span<const std::uint8_t> image, std::uintmax_t fileSize,
                                    std::int32_t capacity, ParseContext& context) {
    MidiFormat1 result(capacity);
    ReportWarningOnce(ErrorModule::MidiFormat1, 0);
    result.state_ = TrackState::Notes;
    if (result.TooLarge(fileSize)) return result;
    bool headerFailed = false;
    result.ParseImage(image, false, &headerFailed, context);
    if (headerFailed && IsOneTrackFormat0(image)) {
        return FromFormat0(MidiFormat0::Read(image, kFileCapacity), capacity);
    }
    return result;
}

bool MidiFormat1::TooLarge(std::uintmax_t fileSize) const {
    if (fileSize <= static_cast<std::uintmax_t>(std::max(capacity_, 0))) return false;
    ReportM1dt(kTooLarge);
    return true;
}

MidiFormat1 MidiFormat1::FromImage(std::span<const std::uint8_t> image, bool announceMasterVolume,
                                   std::int32_t capacity) {
    MidiFormat1 result(capacity);
    ReportWarningOnce(ErrorModule::MidiFormat1, 0);
    result.state_ = TrackState::Notes;
    if (image.size() > static_cast<std::size_t>(std::max(capacity, 0))) {
        ReportM1dt(kTooLarge);
        return result;
    }
    ParseContext context;
    result.ParseImage(image, announceMasterVolume, nullptr, context);
    return result;
}

void MidiFormat1::ParseImage(std::span<const std::uint8_t> image, bool announceMasterVolume,
                             bool* headerFailed, ParseContext& context) {
    auto fail = [&](ErrorCode code) {
        ReportM1dt(code);
        if (headerFailed) *headerFailed = true;
        state_ = TrackState::Notes;
    };
    const std::optional<std::int32_t> offset = smf::HeaderOffset(image);
    if (!offset) return fail(kNotMidi);
    image = image.subspan(static_cast<std::size_t>(*offset));
    const std::int32_t used = static_cast<std::int32_t>(image.size());
    if (smf::ReadU16(image, 8) != 1 || used < 10) return fail(kNotFormat1);
    std::int32_t trackCount = smf::ReadU16(image, 10);
    if (trackCount >= kMaxFormat1Tracks) {
        NoticeM1dt(kBadTrackCount);
        trackCount = kTracksOfBadHeader;
    }
    resolution_ = smf::ReadU16(image, 12);
    position_ = smf::kFirstChunk;

    tracks_.clear();
    for (std::int32_t i = 0; i < trackCount; ++i) {
        if (position_ >= used) {
            NoticeM1dt(kGeneric);  // fewer chunks than announced
            break;
        }
        MidiTrack track = MakeFormat1Track(capacity_);
        // Each track becomes notes as soon as it is read (its conversion reports nothing
        // that could come out of order), so all tracks parse in one reused list.
        const std::int32_t size = track.NotesFromChunk(image, position_, capacity_ / 2, context);
        tracks_.push_back(std::move(track));
        if (size == 0) {
            // A refused chunk stays where it is: every later track would read the
            // same bytes again, and is left empty without a second report.
            while (static_cast<std::int32_t>(tracks_.size()) < trackCount) {
                tracks_.push_back(MakeFormat1Track(capacity_));
            }
            break;
        }
        position_ += size;
    }
    state_ = TrackState::Notes;
    AddMasterVolumeIfMissing(announceMasterVolume);
}

void MidiFormat1::AddMasterVolumeIfMissing(bool announce) {
    if (tracks_.empty()) return;
    std::int32_t withVolume = 0;
    for (const MidiTrack& track : tracks_) {
        if (track.MasterVolumeIndex() >= 0) ++withVolume;
    }
    if (withVolume > 1) NoticeM1dt(kSeveralMasterVolumes);
    if (withVolume > 0) return;
    std::size_t target = 0;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        if (tracks_[i].FirstChannel() != kNoChannel) {
            target = i;
            break;
        }
    }
    // Repaired and going on: a notice, not a box.
    if (announce) NoticeM1dt(kMasterVolumeAdded);
    tracks_[target].AddMasterVolume(kFullMasterVolume, 0);
}

MidiFormat1 MidiFormat1::FromFormat0(const MidiFormat0& source, std::int32_t capacity) {
    MidiFormat1 result(capacity);
    ReportWarningOnce(ErrorModule::MidiFormat1, 0);
    const MidiTrack* track = source.Track();
    if (source.State() != TrackState::Notes || track == nullptr) {
        ReportM1dt(kInternal);
        result.state_ = TrackState::Notes;
        return result;
    }
    result.resolution_ = source.Resolution();
    for (std::int32_t i = 0; i < kSplitTracks; ++i) {
        result.tracks_.push_back(MakeFormat1Track(capacity));
        result.tracks_.back().SetState(TrackState::Notes);
    }
    // Each split track counts its deltas from its own previous event.
    std::int64_t lastTick[kSplitTracks] = {};
    std::int64_t t = 0;
    bool fullReported = false;
    auto saturate = [](std::int64_t v) {
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
    };
    for (const MidiEvent& e : track->Events()) {
        t += e.delta;
        if (e.kind == EventKind::Meta && e.type == meta::kEndOfTrack) {
            for (std::int32_t k = 0; k < kSplitTracks; ++k) {
                result.tracks_[k].AddEndOfTrack(saturate(t - lastTick[k]));
                lastTick[k] = t;
            }
            continue;
        }
        std::int32_t k;
        if (e.channel >= 0 && e.channel < 16) {
            k = e.channel + 1;
        } else {
            k = e.kind == EventKind::Meta ? 0 : 1;
        }
        MidiTrack& target = result.tracks_[k];
        if (target.Count() >= target.MaxEvents()) {
            if (!fullReported) ReportNotice(ErrorModule::MidiTrack, kTrackTooMuchData);
            fullReported = true;
            continue;
        }
        MidiEvent copy = e;
        copy.delta = saturate(t - lastTick[k]);
        lastTick[k] = t;
        target.Append(std::move(copy));
    }
    result.state_ = TrackState::Notes;
    return result;
}

bool MidiFormat1::PrepareMerge(MidiFormat0& sequence) const {
    if (state_ != TrackState::Notes) {
        ReportM1dt(kInternal);
        return false;
    }
    sequence.resolution_ = resolution_;
    if (!sequence.track_) {
        sequence.track_ = std::make_unique<MidiTrack>(kFileCapacity);
        sequence.track_->SetState(TrackState::Notes);
    }
    return true;
}

void MidiFormat1::MergeInto(MidiFormat0& sequence) const& {
    if (PrepareMerge(sequence)) sequence.track_->Merge(tracks_);
}

void MidiFormat1::MergeInto(MidiFormat0& sequence) && {
    if (PrepareMerge(sequence)) sequence.track_->Merge(std::move(tracks_));
}

}  // namespace kotoriba
