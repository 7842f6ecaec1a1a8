#pragma once
// A track: an ordered list of delta-timed events, the raw chunk bytes it was
// parsed from or serialised to, and the parse state.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "midi/midi_event.h"
#include "report/reporter.h"

namespace kotoriba {

enum class TrackState : std::int32_t {
    Empty = -1,  // just created
    Raw = 0,     // chunk bytes only
    OnOff = 1,   // notes are note-on/note-off pairs
    Notes = 2,   // every note is one kind-16 event with a duration
};

// Size of every file image and of a single-track sequence's track, in bytes.
inline constexpr std::int32_t kFileCapacity = 0x60000;
// No event list holds more, whatever its capacity.
inline constexpr std::int32_t kMaxEventsPerTrack = 0x20000;

// InsertAt / InsertAtTime modes.
enum class InsertMode : std::int32_t {
    After = 1,   // InsertAt: after index; InsertAtTime: after the events sharing the tick
    Before = 2,  // InsertAt: at index; InsertAtTime: before the events sharing the tick
};

// The storage that pairing note-ons with note-offs works in: kept from one track
// to the next, so that a file of many tracks allocates it once.
struct NoteScratch {
    std::vector<std::int32_t> next;       // by kept event: the next open note-on of its key
    std::vector<std::int64_t> startTick;  // by kept event: its time
    std::vector<std::int32_t> queueEnds;  // head and tail of the queue of each channel and note
};

// What the reading of one file carries from chunk to chunk: where the reports go,
// the running status (0 = none; it goes on from one track chunk into the next) and
// the storage of the note pairing.
struct ParseContext {
    explicit ParseContext(Reporter& to) : reporter(to) {}
    Reporter& reporter;
    std::uint8_t runningStatus = 0;
    NoteScratch notes;
};

// The tracks of a format 1 file, read one after another into one list: each
// track is a range of it.
struct TrackRanges {
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
        TrackState state = TrackState::Empty;  // Notes when the chunk was read
        std::int32_t capacity = 0;             // the track's capacity in bytes
        std::int32_t masterVolumes = 0;        // master-volume SysEx in the range
        bool leadingMasterVolume = false;      // MasterVolumeEvent(127) comes before the range
        std::int32_t Count() const {
            return static_cast<std::int32_t>(end - begin) + (leadingMasterVolume ? 1 : 0);
        }
    };
    std::vector<MidiEvent> events;
    std::vector<std::int32_t> deltas;  // of each event, as the reading left it
    std::vector<Range> tracks;

    std::span<const MidiEvent> EventsOf(const Range& range) const {
        return std::span<const MidiEvent>(events).subspan(range.begin, range.end - range.begin);
    }
};

// What the overlap repair after a Quantize did with a note.
enum class NoteOutcome : std::int32_t {
    Kept,
    Dropped,  // merged into a strike of its pitch at the same tick, or unable to sound
};

// Where Quantize took one note: its start before and after (ticks from the track's
// start, negative deltas counting as 0), and whether the note is still in the list.
struct NoteMove {
    std::int64_t from = 0;
    std::int64_t to = 0;  // the snapped start; for a dropped note, where the grid put it
    NoteOutcome outcome = NoteOutcome::Kept;
};

class MidiTrack {
  public:
    // Construct(capacity): empty, state Empty; holds at most capacity / 3 events.
    explicit MidiTrack(std::int32_t capacity = kFileCapacity);

    TrackState State() const { return state_; }
    void SetState(TrackState state) { state_ = state; }
    std::int32_t Capacity() const { return capacity_; }
    // Most events the list holds: capacity / 3, never more than 0x20000.
    std::int32_t MaxEvents() const;
    std::int32_t Count() const { return static_cast<std::int32_t>(events_.size()); }
    const MidiEvent& At(std::int32_t index) const { return events_[index]; }
    MidiEvent& At(std::int32_t index) { return events_[index]; }
    std::span<const MidiEvent> Events() const { return events_; }
    std::span<MidiEvent> Events() { return events_; }
    // The chunk image (8-byte header included) that Serialise built.
    std::span<const std::uint8_t> Raw() const { return {buffer_.data(), buffer_.size()}; }
    std::int32_t Used() const { return static_cast<std::int32_t>(buffer_.size()); }

    // Empties the list and the chunk bytes, state Empty; the storage stays for reuse.
    void Clear();
    // Deep copy of a Notes track into this one with the given capacity (MDTK 0x0D000001 otherwise).
    void Copy(const MidiTrack& source, std::int32_t capacity, Reporter& reporter);
    // Stores event at the end and returns its index; a full list shows MDTK 0x0D000006 and gives
    // -1.
    std::int32_t Append(MidiEvent event, Reporter& reporter);
    // Before: inserts at index; After: at index + 1. Returns the new index or -1 when full.
    std::int32_t InsertAt(std::int32_t index, MidiEvent event, InsertMode mode, Reporter& reporter);
    // Inserts event at absolute tick without moving any other event in time.
    std::int32_t InsertAtTime(std::int32_t tick, MidiEvent event, InsertMode mode,
                              Reporter& reporter);
    // Removes one event, its delta going to the following event.
    void RemoveAt(std::int32_t index);
    // Exchanges two events, each position keeping its delta.
    void Swap(std::int32_t i, std::int32_t j);
    // Drops void events, each dropped delta going to the next kept event (trailing ones are lost).
    void Compact();

    // OnOff to Notes: pairs each note-on with its note-off into one kind-16 note.
    void ToNotes(Reporter& reporter);
    // Notes to OnOff: each note becomes a note-on and a note-off (velocity 64).
    void ToOnOff(Reporter& reporter);
    // At every tick, moves note-offs ahead of the note-ons they would follow.
    void ReorderOffsFirst();
    // Rescales deltas and durations; returns true if some duration became 0.
    bool Rescale(std::int32_t oldRes, std::int32_t newRes, bool voidEmpty, Reporter& reporter);
    // Keeps the highest of notes starting together and cuts notes at the next start
    // (channel 0-15, or 255 for every channel).
    void MakeMonophonic(std::int32_t channel, Reporter& reporter);
    // Snaps note starts to the grids res / a and res / b between ticks from and to (0: no end),
    // then repairs the overlaps. Returns one move per note of the list, in list order (none
    // when the arguments are refused).
    std::vector<NoteMove> Quantize(std::int32_t a, std::int32_t b, std::int32_t res,
                                   std::int32_t from, std::int32_t to, Reporter& reporter);
    // Removes restarts and stray note-offs; returns true if anything changed.
    bool RepairOverlaps(bool insertOffs, Reporter& reporter);
    // k-way merge of tracks into this empty track; same-tick events come out in track order.
    void Merge(std::span<const MidiTrack> tracks, Reporter& reporter);
    // The same merge, taking the events out of tracks (left empty).
    void Merge(std::vector<MidiTrack>&& tracks, Reporter& reporter);
    // The same merge of the tracks of ranges, done inside its list, which becomes this
    // track's.
    void Merge(TrackRanges&& ranges, Reporter& reporter);

    // Keeps exactly one End of Track, as the last event.
    void NormaliseEndOfTrack(Reporter& reporter);
    // Appends End of Track with delta unless the last event already is one.
    void AddEndOfTrack(std::int32_t delta, Reporter& reporter);
    // Appends TempoEvent(us) at delta 0 (0 shows MDTK 0x0D000015 and uses 500000).
    void AddTempo(std::int32_t us, Reporter& reporter);
    void AddProgramChange(std::int32_t channel, std::int32_t program, Reporter& reporter);
    // Appends a kind-16 note; silently ignored when the list is full.
    void AddNote(std::int32_t channel, std::int32_t delta, std::int32_t note, std::int32_t velocity,
                 std::int32_t duration);
    // Inserts MasterVolumeEvent(volume) at index (volume >= 128 shows MDTK 0x0D000001 first).
    void AddMasterVolume(std::int32_t volume, std::int32_t index, Reporter& reporter);
    // Removes the first SysEx of that class; true if one was removed.
    bool RemoveFirstSysEx(std::int32_t sysExClass);

    // Channel of the first channel event that is not a SysEx; 255 if none.
    std::int32_t FirstChannel() const;
    // The first rhythm-part SysEx of the channel decides; without one, channel 9 is the drums.
    bool IsDrumChannel(std::int32_t channel) const;
    // Value of the first time-signature meta (numerator * 256 + denominator).
    std::optional<std::int32_t> TimeSignature() const;
    // Value of the master-volume SysEx, or -1 (a second one shows MDTK warning 0x0D000011).
    std::int32_t MasterVolumeIndex(Reporter& reporter) const;
    // Largest absolute tick of an event or a note's end (state Notes).
    std::int32_t EndTick(Reporter& reporter) const;
    // Sum of all deltas; in state Notes, of the OnOff form, so note tails count.
    std::int32_t TotalTicks() const;

    // Builds the chunk image from an OnOff track ending in End of Track; state Raw.
    void Serialise(std::string_view chunkId, Reporter& reporter);
    // Serialise, then the chunk parsed back (FromChunk in context) and ToNotes, with
    // the same reports, worked out on the list without building the chunk; state
    // Notes. False, with nothing changed or reported, when some event's bytes would
    // not read back by themselves (the chunk must then be built and parsed).
    bool ReadBack(ParseContext& context);
    // From state Notes, ending in its one End of Track: what ToOnOff, the
    // writer's order and then ReadBack would make of the track, worked out in
    // one pass over the notes, where every event is written and read back
    // without a word and every note-off fits beside the list (the chunk may
    // still end where the next event would not fit, as ReadBack's does), with
    // the same reports. False, with nothing changed or reported, otherwise.
    bool ReadBackNotes(Reporter& reporter);
    // Parses the track chunk at position of image into this track of the given capacity,
    // state OnOff. Returns the chunk's size (0 when it is refused).
    [[nodiscard]] std::int32_t FromChunk(std::span<const std::uint8_t> image, std::int32_t position,
                                         std::int32_t capacity, ParseContext& context);
    // FromChunk, then ToNotes unless the chunk was refused, in one pass: the note-offs
    // are never stored.
    [[nodiscard]] std::int32_t NotesFromChunk(std::span<const std::uint8_t> image,
                                              std::int32_t position, std::int32_t capacity,
                                              ParseContext& context);
    // FromChunk into a new track of the given capacity at the end of ranges, then
    // ToNotes unless the chunk was refused (the range is then empty, state Empty).
    // Returns the chunk's size (0 when it is refused).
    [[nodiscard]] static std::int32_t AppendChunkNotes(TrackRanges& ranges,
                                                       std::span<const std::uint8_t> image,
                                                       std::int32_t position, std::int32_t capacity,
                                                       ParseContext& context);
    // Track k of ranges as a track of its own, its events taken out of ranges.
    [[nodiscard]] static MidiTrack TakeRange(TrackRanges& ranges, std::size_t k);

  private:
    // FromChunk (state OnOff) or NotesFromChunk (state Notes).
    std::int32_t ReadChunk(std::span<const std::uint8_t> image, std::int32_t position,
                           std::int32_t capacity, ParseContext& context, TrackState state);
    bool RequireState(TrackState a, TrackState b, Reporter& reporter) const;
    bool RequireState(TrackState a, Reporter& reporter) const {
        return RequireState(a, a, reporter);
    }
    template <class Source>
    void MergeFrom(std::span<Source> tracks, Reporter& reporter);

    std::int32_t capacity_;
    TrackState state_ = TrackState::Empty;
    std::vector<std::uint8_t> buffer_;
    std::vector<MidiEvent> events_;
};

// A track of a MidiFormat1: half of its owner's capacity.
MidiTrack MakeFormat1Track(std::int32_t ownerCapacity);

// MidiTrack::FirstChannel and MasterVolumeIndex of a list of events.
std::int32_t FirstChannelOf(std::span<const MidiEvent> events);
std::int32_t MasterVolumeOf(std::span<const MidiEvent> events, Reporter& reporter);

}  // namespace kotoriba
