#pragma once
// A single-track sequence: the Standard MIDI File image it was read from or
// written to, its resolution, and one track holding every channel.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "midi/midi_track.h"

namespace kotoriba {

// Resolution of a freshly created sequence (ticks per quarter note).
inline constexpr std::int32_t kCreatedResolution = 960;

// The format field of an SMF image (0 or 1) after a MacBinary header is skipped; -1 otherwise.
[[nodiscard]] std::int32_t FormatOf(std::span<const std::uint8_t> image);

class MidiFormat0 {
  public:
    // Create(capacity): an empty Notes track of that capacity, resolution 960, state Notes.
    explicit MidiFormat0(std::int32_t capacity = kFileCapacity);
    MidiFormat0(MidiFormat0&&) noexcept = default;
    MidiFormat0& operator=(MidiFormat0&&) noexcept = default;

    // Reads a format 0 or format 1 file into one merged track, state Notes. A file that
    // cannot be read gives a sequence without events.
    static MidiFormat0 Read(const std::filesystem::path& path, Reporter& reporter,
                            std::int32_t capacity = kFileCapacity);
    // The same Read of a file image held in memory (at most capacity bytes of it).
    static MidiFormat0 Read(std::span<const std::uint8_t> image, Reporter& reporter,
                            std::int32_t capacity = kFileCapacity);
    // A copy of a Notes sequence (capacity 0x60000, without the file image); M0DT 0x04000005
    // and an empty sequence otherwise.
    static MidiFormat0 Copy(const MidiFormat0& source, Reporter& reporter);

    // Writes a format 0 file and returns to the former state, the track parsed back from the
    // bytes written. False when the file cannot be created.
    [[nodiscard]] bool Write(const std::filesystem::path& path, Reporter& reporter);

    // The pieces of Read and Write, one by one:
    // Loads the file image only (at most capacity bytes), state Raw; false if it cannot be opened.
    [[nodiscard]] bool Load(const std::filesystem::path& path, Reporter& reporter);
    // The format-0 test on the loaded image: "MThd" (at 0 or after a 128-byte MacBinary
    // header), format 0, one track. Sets resolution and position 14 when it passes; a
    // failure is reported to reporter when there is one.
    [[nodiscard]] bool ReadHeader(Reporter* reporter);
    // Builds the format-0 image from state OnOff; the track is released, state Raw.
    void BuildImage(Reporter& reporter);
    // BuildImage, then the image read back as Read reads a format 0 file (its header
    // test, its track chunk parsed in a new context and turned into notes; state Notes).
    // Where every event's bytes would read back by themselves, the track becomes what
    // that gives without the image being built (the sequence is left without one) and
    // true is returned; otherwise only BuildImage is done, and false.
    bool BuildAndReadBack(Reporter& reporter);
    // From state Notes: ToOnOff then BuildAndReadBack, worked out in one pass
    // over the notes where MidiTrack::ReadBackNotes can (true, the track and
    // the sequence as BuildAndReadBack leaves them, the same reports made);
    // false, with nothing changed or reported, otherwise.
    bool ReadBackNotes(Reporter& reporter);
    // From state Notes: the track's ToOnOff, state OnOff.
    void ToOnOff(Reporter& reporter);

    TrackState State() const { return state_; }
    void SetState(TrackState state) { state_ = state; }
    std::int32_t Resolution() const { return resolution_; }
    void SetResolution(std::int32_t resolution) { resolution_ = resolution; }
    std::int32_t Capacity() const { return capacity_; }
    std::int32_t Position() const { return position_; }
    // The used bytes of the file image.
    std::span<const std::uint8_t> Image() const { return {fileBuffer_.data(), fileBuffer_.size()}; }
    // The track; nullptr only between BuildImage and the parse back.
    MidiTrack* Track() { return track_.get(); }
    const MidiTrack* Track() const { return track_.get(); }
    // Replaces the track (the song renderer and the import build their own).
    void SetTrack(MidiTrack track);

    // Packed time signature that overrides the track's (0 = none).
    std::int32_t TimeSignatureOverride() const { return timeSignatureOverride_; }
    void SetTimeSignatureOverride(std::int32_t packed) { timeSignatureOverride_ = packed; }
    // The override if set, else the track's first time signature.
    std::optional<std::int32_t> TimeSignature() const;
    // Ticks of one measure; 384 without a usable time signature or resolution.
    std::int32_t MeasureTicks() const;
    // Voids every event of another channel (metas and SysEx too, unless channel is 255), Compact.
    void KeepChannel(std::int32_t channel);
    // True if a channel event (not SysEx) is on channel.
    bool HasChannel(std::int32_t channel, Reporter& reporter) const;
    // Rescales the track to newRes and takes it as the resolution.
    void RescaleTo(std::int32_t newRes, Reporter& reporter);
    // Removes the whole measures before the first note; returns the ticks removed.
    std::int32_t TrimToFirstNote(Reporter& reporter);

  private:
    friend class MidiFormat1;
    // Reads the loaded image, of a file of fileSize bytes, into one merged Notes track.
    void ParseLoaded(std::uintmax_t fileSize, Reporter& reporter);
    // Parses the chunk at position into a new track, in state OnOff or Notes.
    bool ParseTrackAt(std::int32_t position, ParseContext& context, TrackState state);
    // The two halves of BuildImage: the track's events ordered as they are written,
    // then the image built and the track released.
    void OrderTrackForImage(Reporter& reporter);
    void SerialiseImage(Reporter& reporter);
    void ParseBack();

    std::int32_t position_ = 0;
    std::vector<std::uint8_t> fileBuffer_;  // the used bytes of the image
    std::int32_t capacity_;
    std::int32_t resolution_ = kCreatedResolution;
    TrackState state_ = TrackState::Notes;
    std::int32_t timeSignatureOverride_ = 0;
    std::unique_ptr<MidiTrack> track_;
    // The track that BuildImage released: the parse back reuses its storage.
    std::unique_ptr<MidiTrack> spareTrack_;
};

}  // namespace kotoriba
