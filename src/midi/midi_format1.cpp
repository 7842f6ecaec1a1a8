/*
 * Reads format 1 images and converts between a merged track and seventeen split ones. ParseImage
 * puts the chunks into one shared TrackRanges, where a track is a range of a common event list;
 * TakeTracks turns the ranges into separate tracks, or a MidiFormat0 track merges them directly. A
 * one-track format 0 image found when loading a file is instead read by MidiFormat0 and split by
 * channel. PrepareMerge has to run before a merge, since it hands over the resolution and makes
 * sure there is a track to merge into.
 */
#include "midi/midi_format1.h"

#include <algorithm>
#include <limits>

#include "midi/smf_image.h"
#include "midi/track_helpers.h"

namespace kotoriba {
namespace {

// A header announcing too many tracks is read as this many.
constexpr std::int32_t kTracksOfBadHeader = 32;
// Split tracks: 0 the metas, then channel c in track c + 1; the SysEx go to track 1.
constexpr std::int32_t kSplitTracks = 17;

MidiTrack EmptyNotesTrack() {
    MidiTrack track(kFileCapacity);
    track.SetState(TrackState::Notes);
    return track;
}

// Makes the same test as MidiFormat0::ReadHeader, without altering the image. The two have to
// agree: MidiFormat0::Read passes what fails its header test to ReadLoadedInto, which calls
// MidiFormat0::Read again when this returns true. A looser test here could make the two call each
// other without end.
bool IsOneTrackFormat0(std::span<const std::uint8_t> image) {
    const std::optional<std::int32_t> offset = smf::HeaderOffset(image);
    return offset && image.size() >= static_cast<std::size_t>(*offset) + 12 &&
           smf::ReadU16(image, *offset + 8) == 0 && smf::ReadU16(image, *offset + 10) == 1;
}

}  // namespace

MidiFormat1::MidiFormat1(std::int32_t capacity) : capacity_(capacity) {}

MidiFormat1 MidiFormat1::Read(const std::filesystem::path& path, Reporter& reporter,
                              std::int32_t capacity) {
    MidiFormat1 result(capacity);
    result.state_ = TrackState::Notes;
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    // An unknown size counts as 0 and passes the size test; the load that follows then decides
    // whether the file can be read.
    if (error) size = 0;
    if (result.TooLarge(size, reporter)) return result;  // before a byte of it is read
    const std::optional<std::vector<std::uint8_t>> image = smf::LoadFile(path, capacity, reporter);
    if (!image) return result;
    ParseContext context(reporter);
    return ReadLoaded(*image, size, capacity, context);
}

MidiFormat1 MidiFormat1::ReadLoaded(std::span<const std::uint8_t> image, std::uintmax_t fileSize,
                                    std::int32_t capacity, ParseContext& context) {
    MidiFormat1 result(capacity);
    TrackRanges ranges;
    // True means that the image is a one-track format 0 file and ranges holds nothing. ParseImage
    // has reported kNotFormat1 by then, so that report stands although the image is read after
    // all. The format 0 reader gets kFileCapacity; the given capacity applies to the split tracks.
    if (result.ReadLoadedRanges(image, fileSize, context, ranges)) {
        return FromFormat0(MidiFormat0::Read(image, context.reporter, kFileCapacity),
                           context.reporter, capacity);
    }
    result.TakeTracks(ranges);
    return result;
}

// The image may be a view of the sequence's own fileBuffer_, as it is when ParseLoaded calls. The
// track and resolution may be replaced here, but that buffer must not change while the image is in
// use.
void MidiFormat1::ReadLoadedInto(MidiFormat0& sequence, std::span<const std::uint8_t> image,
                                 std::uintmax_t fileSize, std::int32_t capacity,
                                 ParseContext& context) {
    MidiFormat1 result(capacity);
    TrackRanges ranges;
    if (result.ReadLoadedRanges(image, fileSize, context, ranges)) {
        MidiFormat1 split = FromFormat0(MidiFormat0::Read(image, context.reporter, kFileCapacity),
                                        context.reporter, capacity);
        sequence.SetTrack(EmptyNotesTrack());
        // The split result is not needed afterwards, so it is merged as an rvalue and its tracks
        // are handed over by move.
        if (split.TrackCount() > 0) std::move(split).MergeInto(sequence, context.reporter);
        return;
    }
    sequence.SetTrack(EmptyNotesTrack());
    // When no track was parsed the merge is skipped altogether, so the sequence keeps the empty
    // track just set and its own resolution.
    if (!ranges.tracks.empty() && result.PrepareMerge(sequence, context.reporter)) {
        sequence.track_->Merge(std::move(ranges), context.reporter);
    }
}

// Returns true just for the case the caller must reread as format 0. An image that is too large
// gives false with no ranges, the same result as a header that is neither format.
bool MidiFormat1::ReadLoadedRanges(std::span<const std::uint8_t> image, std::uintmax_t fileSize,
                                   ParseContext& context, TrackRanges& ranges) {
    state_ = TrackState::Notes;
    if (TooLarge(fileSize, context.reporter)) return false;
    bool headerFailed = false;
    ParseImage(image, false, &headerFailed, context, ranges);
    return headerFailed && IsOneTrackFormat0(image);
}

bool MidiFormat1::TooLarge(std::uintmax_t fileSize, Reporter& reporter) const {
    // A size equal to the capacity is accepted, and a negative capacity counts as 0.
    if (fileSize <= static_cast<std::uintmax_t>(std::max(capacity_, 0))) return false;
    reporter.Error(m1dt::kTooLarge);
    return true;
}

bool MidiFormat1::ParseInMemory(std::span<const std::uint8_t> image, bool announceMasterVolume,
                                Reporter& reporter, TrackRanges& ranges) {
    state_ = TrackState::Notes;
    if (image.size() > static_cast<std::size_t>(std::max(capacity_, 0))) {
        reporter.Error(m1dt::kTooLarge);
        return false;
    }
    ParseContext context(reporter);
    // Without a headerFailed flag there is no second try as format 0: such an image is reported
    // and leaves the ranges empty.
    ParseImage(image, announceMasterVolume, nullptr, context, ranges);
    return !ranges.tracks.empty();
}

MidiFormat1 MidiFormat1::FromImage(std::span<const std::uint8_t> image, bool announceMasterVolume,
                                   Reporter& reporter, std::int32_t capacity) {
    MidiFormat1 result(capacity);
    TrackRanges ranges;
    // The return value is not needed: after a failure the ranges are empty and TakeTracks gives a
    // result without tracks.
    result.ParseInMemory(image, announceMasterVolume, reporter, ranges);
    result.TakeTracks(ranges);
    return result;
}

std::optional<MidiFormat0> MidiFormat1::MergedImage(std::span<const std::uint8_t> image,
                                                    bool announceMasterVolume, Reporter& reporter,
                                                    std::int32_t capacity) {
    MidiFormat1 result(capacity);
    TrackRanges ranges;
    // No value means that no track was found. An image with tracks but no events still gives a
    // sequence.
    if (!result.ParseInMemory(image, announceMasterVolume, reporter, ranges)) return std::nullopt;
    MidiFormat0 merged(kFileCapacity);
    if (result.PrepareMerge(merged, reporter)) merged.track_->Merge(std::move(ranges), reporter);
    return merged;
}

void MidiFormat1::ParseImage(std::span<const std::uint8_t> image, bool announceMasterVolume,
                             bool* headerFailed, ParseContext& context, TrackRanges& ranges) {
    // Errors found here end the parse before a range is added. The flag lets a caller tell a
    // refused header from a valid file with no tracks.
    auto fail = [&](ReportCode code) {
        context.reporter.Error(code);
        if (headerFailed) *headerFailed = true;
        state_ = TrackState::Notes;
    };
    const std::optional<std::int32_t> offset = smf::HeaderOffset(image);
    if (!offset) return fail(m1dt::kNotMidi);
    // Positions from here on count from "MThd", whether or not a prefix came before it.
    image = image.subspan(static_cast<std::size_t>(*offset));
    const std::int32_t used = static_cast<std::int32_t>(image.size());
    if (smf::ReadU16(image, 8) != 1 || used < 10) return fail(m1dt::kNotFormat1);
    std::int32_t trackCount = smf::ReadU16(image, 10);
    // This is a repair, not an error: the loop below stops at the end of the image, so a guess
    // that is too high costs only the report about missing chunks.
    if (trackCount >= kMaxFormat1Tracks) {
        context.reporter.Repair(m1dt::kBadTrackCount);
        trackCount = kTracksOfBadHeader;
    }
    resolution_ = smf::ReadU16(image, 12);
    position_ = smf::kFirstChunk;

    // Every event takes two bytes or more of the image: the list never grows, and
    // the pages of each track's note-ons and note-offs serve the next track.
    ranges.events.reserve(image.size() / 2 + static_cast<std::size_t>(trackCount) + 2);
    ranges.tracks.reserve(static_cast<std::size_t>(trackCount));
    // A single track may take up to half of the file's capacity: with 1000 for the file, the limit
    // passed for a track is 500.
    const std::int32_t trackCapacity = capacity_ / 2;
    for (std::int32_t i = 0; i < trackCount; ++i) {
        if (position_ >= used) {
            context.reporter.Repair(m1dt::kGeneric);  // fewer chunks than announced
            break;
        }
        // Each track becomes notes as soon as it is read (its conversion reports nothing
        // that could come out of order).
        const std::int32_t size =
            MidiTrack::AppendChunkNotes(ranges, image, position_, trackCapacity, context);
        if (size == 0) {
            // A refused chunk stays where it is: every later track would read the
            // same bytes again, and is left empty without a second report.
            while (static_cast<std::int32_t>(ranges.tracks.size()) < trackCount) {
                TrackRanges::Range& empty = ranges.tracks.emplace_back();
                // An empty range still needs valid bounds, so both are set to the current end of
                // the event list.
                empty.begin = empty.end = ranges.events.size();
                empty.capacity = trackCapacity;
            }
            break;
        }
        position_ += size;
    }
    state_ = TrackState::Notes;
    // Runs after the loop because it has to know the counts of all tracks before it can tell that
    // none has a master volume.
    AddMasterVolumeIfMissing(ranges, announceMasterVolume, context.reporter);
}

// Two separate conditions are reported: several master volumes within a track, once however many
// tracks have them, and master volumes in more than one track. Counts of 2 and 1 in two tracks
// bring up both.
void MidiFormat1::AddMasterVolumeIfMissing(TrackRanges& ranges, bool announce, Reporter& reporter) {
    if (ranges.tracks.empty()) return;
    std::int32_t withVolume = 0;
    for (const TrackRanges::Range& range : ranges.tracks) {
        // As MasterVolumeOf the range would warn.
        if (range.masterVolumes > 1) reporter.RepairOnce(mdtk::kSeveralMasterVolumes);
        if (range.masterVolumes > 0) ++withVolume;
    }
    if (withVolume > 1) reporter.Repair(m1dt::kSeveralMasterVolumes);
    if (withVolume > 0) return;
    // The first track with a channel event is preferred; if no track has one, the very first is
    // used.
    TrackRanges::Range* target = &ranges.tracks.front();
    for (TrackRanges::Range& range : ranges.tracks) {
        if (FirstChannelOf(ranges.EventsOf(range)) != kNoChannel) {
            target = &range;
            break;
        }
    }
    if (announce) reporter.Repair(m1dt::kMasterVolumeAdded);
    if (target->Count() >= track::MaxEventsOf(target->capacity)) {
        reporter.Repair(mdtk::kTooMuchData);  // no room in front
        return;
    }
    // The event is asked for by a flag. Inserting it into the shared list would move the events
    // behind it and put the bounds of later ranges out of step.
    target->leadingMasterVolume = true;
}

void MidiFormat1::TakeTracks(TrackRanges& ranges) {
    tracks_.clear();
    tracks_.reserve(ranges.tracks.size());
    for (std::size_t k = 0; k < ranges.tracks.size(); ++k) {
        // Tracks keep the order of their chunks, so tracks_[k] comes from range k. The ranges are
        // passed as modifiable and should be treated as used up afterwards.
        tracks_.push_back(MidiTrack::TakeRange(ranges, k));
    }
}

MidiFormat1 MidiFormat1::FromFormat0(const MidiFormat0& source, Reporter& reporter,
                                     std::int32_t capacity) {
    MidiFormat1 result(capacity);
    // A negative `only` makes Split build all seventeen tracks.
    result.Split(source, -1, reporter);
    return result;
}

std::optional<MidiTrack> MidiFormat1::FromFormat0Channel(const MidiFormat0& source,
                                                         std::int32_t channel, Reporter& reporter,
                                                         std::int32_t capacity) {
    if (channel < 0 || channel >= 16) return std::nullopt;
    MidiFormat1 result(capacity);
    // Track 0 belongs to the metas, so channel 9 is asked for as track 10. The split still walks
    // the whole source, which keeps the reports the same as for a full split.
    if (!result.Split(source, channel + 1, reporter)) return std::nullopt;
    return std::move(result.tracks_[static_cast<std::size_t>(channel) + 1]);
}

// Expects tracks_ to be empty, since it appends. All seventeen tracks are created even when one is
// asked for, so that track numbers can be used as indexes; the others just stay without events.
bool MidiFormat1::Split(const MidiFormat0& source, std::int32_t only, Reporter& reporter) {
    const MidiTrack* track = source.Track();
    if (source.State() != TrackState::Notes || track == nullptr) {
        reporter.Error(m1dt::kInternal);
        state_ = TrackState::Notes;
        return false;
    }
    resolution_ = source.Resolution();
    for (std::int32_t i = 0; i < kSplitTracks; ++i) {
        tracks_.push_back(MakeFormat1Track(capacity_));
        tracks_.back().SetState(TrackState::Notes);
    }
    // Each split track counts its deltas from its own previous event. The tracks
    // other than `only` (when one is asked for) are not built: their events are
    // counted, so that a full track is reported as the built one would be.
    const std::int32_t most = tracks_.front().MaxEvents();
    std::int32_t count[kSplitTracks] = {};
    bool endsWithEnd[kSplitTracks] = {};
    std::int64_t lastTick[kSplitTracks] = {};
    std::int64_t t = 0;
    bool fullReported = false;
    // Ticks are summed in 64 bits and a gap between two events of a split track can exceed the 32
    // bits of a delta, so it is cut at the largest value.
    auto saturate = [](std::int64_t v) {
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
    };
    auto built = [&](std::int32_t k) { return only < 0 || k == only; };
    for (const MidiEvent& e : track->Events()) {
        t += e.delta;
        if (e.kind == EventKind::Meta && e.type == meta::kEndOfTrack) {
            // AddEndOfTrack on every track.
            for (std::int32_t k = 0; k < kSplitTracks; ++k) {
                // A track that already finishes with End of Track does not get a second one in a
                // row. The others get theirs at the same absolute tick: with End of Track at 1920,
                // a track whose last event was at 480 gets delta 1440, and one without events gets
                // 1920.
                if (!(count[k] > 0 && endsWithEnd[k])) {
                    if (count[k] >= most) {
                        reporter.Repair(mdtk::kTooMuchData);
                    } else {
                        if (built(k)) {
                            tracks_[k].AddEndOfTrack(saturate(t - lastTick[k]), reporter);
                        }
                        ++count[k];
                        endsWithEnd[k] = true;
                    }
                }
                lastTick[k] = t;
            }
            continue;
        }
        std::int32_t k;
        // The channel decides before the kind does, so a meta carrying a channel from 0 to 15 goes
        // to that channel's track. What is left goes to track 0 if it is a meta and to track 1
        // otherwise.
        if (e.channel >= 0 && e.channel < 16) {
            k = e.channel + 1;
        } else {
            k = e.kind == EventKind::Meta ? 0 : 1;
        }
        // Events for a full track are dropped and the walk goes on, because other tracks may have
        // room. The report is made once for the whole split, not once per dropped event.
        if (count[k] >= most) {
            if (!fullReported) reporter.Repair(mdtk::kTooMuchData);
            fullReported = true;
            continue;
        }
        if (built(k)) {
            MidiEvent copy = e;
            // Example: events at ticks 0, 480 and 960 on channels 0, 1 and 0 give track 1 the
            // deltas 0 and 960, and track 2 the delta 480.
            copy.delta = saturate(t - lastTick[k]);
            tracks_[k].Append(std::move(copy), reporter);
        }
        // The bookkeeping also runs for tracks that are not built; their limits and closing End of
        // Track are judged from these values alone.
        ++count[k];
        endsWithEnd[k] = false;
        lastTick[k] = t;
    }
    state_ = TrackState::Notes;
    return true;
}

// A track already in the sequence is kept, with its events, as the target of the merge; a new one
// is made only when there is none, as after ParseLoaded has reset it or BuildImage has released
// it.
bool MidiFormat1::PrepareMerge(MidiFormat0& sequence, Reporter& reporter) const {
    if (state_ != TrackState::Notes) {
        reporter.Error(m1dt::kInternal);
        return false;
    }
    sequence.resolution_ = resolution_;
    if (!sequence.track_) {
        sequence.track_ = std::make_unique<MidiTrack>(kFileCapacity);
        sequence.track_->SetState(TrackState::Notes);
    }
    return true;
}

// This overload leaves the split tracks as they are, so the object can be merged again.
void MidiFormat1::MergeInto(MidiFormat0& sequence, Reporter& reporter) const& {
    if (PrepareMerge(sequence, reporter)) sequence.track_->Merge(tracks_, reporter);
}

// Chosen for a temporary or after std::move. It gives the tracks away, so the object should not be
// used for its tracks afterwards.
void MidiFormat1::MergeInto(MidiFormat0& sequence, Reporter& reporter) && {
    if (PrepareMerge(sequence, reporter)) sequence.track_->Merge(std::move(tracks_), reporter);
}

}  // namespace kotoriba
