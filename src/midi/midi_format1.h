#pragma once
// A multi-track sequence, made by reading a format 1 file or by splitting a
// single-track sequence by channel.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "midi/midi_format0.h"
#include "midi/midi_track.h"

namespace kotoriba {

// More than this many announced tracks is a damaged header.
inline constexpr std::int32_t kMaxFormat1Tracks = 64;

class MidiFormat1 {
  public:
    explicit MidiFormat1(std::int32_t capacity = kFileCapacity);

    // Reads a format 1 file (a one-track format 0 file is split by channel); state Notes.
    static MidiFormat1 Read(const std::filesystem::path& path, Reporter& reporter,
                            std::int32_t capacity = kFileCapacity);
    // The same Read of a file of fileSize bytes whose image (at most capacity bytes of it) is
    // loaded already; its track chunks are read in context.
    static MidiFormat1 ReadLoaded(std::span<const std::uint8_t> image, std::uintmax_t fileSize,
                                  std::int32_t capacity, ParseContext& context);
    // Reads an SMF image held in memory (no format 0 fallback); announceMasterVolume reports
    // the master volume it adds.
    static MidiFormat1 FromImage(std::span<const std::uint8_t> image, bool announceMasterVolume,
                                 Reporter& reporter, std::int32_t capacity = kFileCapacity);
    // FromImage and MergeInto a new MidiFormat0 of capacity 0x60000, without keeping the
    // tracks apart; nothing when no track was read.
    static std::optional<MidiFormat0> MergedImage(std::span<const std::uint8_t> image,
                                                  bool announceMasterVolume, Reporter& reporter,
                                                  std::int32_t capacity = kFileCapacity);
    // Splits a Notes sequence into 17 tracks: the metas, then channel c in track c + 1
    // (the SysEx in track 1).
    static MidiFormat1 FromFormat0(const MidiFormat0& source, Reporter& reporter,
                                   std::int32_t capacity = kFileCapacity);
    // The track of channel (0-15) that FromFormat0 makes, with the same reports, the
    // other tracks not being built; nothing when FromFormat0 makes no tracks.
    static std::optional<MidiTrack> FromFormat0Channel(const MidiFormat0& source,
                                                       std::int32_t channel, Reporter& reporter,
                                                       std::int32_t capacity = kFileCapacity);

    // Merges every track into the sequence's empty track and gives it the resolution.
    void MergeInto(MidiFormat0& sequence, Reporter& reporter) const&;
    // The same, taking the events out of this file's tracks.
    void MergeInto(MidiFormat0& sequence, Reporter& reporter) &&;

    TrackState State() const { return state_; }
    std::int32_t Resolution() const { return resolution_; }
    std::int32_t Capacity() const { return capacity_; }
    std::int32_t TrackCount() const { return static_cast<std::int32_t>(tracks_.size()); }
    const std::vector<MidiTrack>& Tracks() const { return tracks_; }
    std::vector<MidiTrack>& Tracks() { return tracks_; }

  private:
    friend class MidiFormat0;
    // ReadLoaded and MergeInto sequence (whose track is replaced), without keeping the
    // tracks apart.
    static void ReadLoadedInto(MidiFormat0& sequence, std::span<const std::uint8_t> image,
                               std::uintmax_t fileSize, std::int32_t capacity,
                               ParseContext& context);
    // The reading of ReadLoaded into ranges; true when the file is to be read as a
    // one-track format 0 file instead.
    bool ReadLoadedRanges(std::span<const std::uint8_t> image, std::uintmax_t fileSize,
                          ParseContext& context, TrackRanges& ranges);
    // The reading of FromImage into ranges; false when no track was read.
    bool ParseInMemory(std::span<const std::uint8_t> image, bool announceMasterVolume,
                       Reporter& reporter, TrackRanges& ranges);
    // A file larger than the capacity is reported (M1DT 0x03000019).
    bool TooLarge(std::uintmax_t fileSize, Reporter& reporter) const;
    void ParseImage(std::span<const std::uint8_t> image, bool announceMasterVolume,
                    bool* headerFailed, ParseContext& context, TrackRanges& ranges);
    void AddMasterVolumeIfMissing(TrackRanges& ranges, bool announce, Reporter& reporter);
    void TakeTracks(TrackRanges& ranges);
    // FromFormat0 into this file, building only track `only` (every track when it is
    // negative); false when the source has no Notes track.
    bool Split(const MidiFormat0& source, std::int32_t only, Reporter& reporter);
    bool PrepareMerge(MidiFormat0& sequence, Reporter& reporter) const;

    std::int32_t position_ = 0;
    std::int32_t capacity_;
    std::int32_t resolution_ = kCreatedResolution;
    TrackState state_ = TrackState::Empty;
    std::vector<MidiTrack> tracks_;
};

}  // namespace kotoriba
