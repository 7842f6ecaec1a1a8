#pragma once
// Gives every MIDI channel of a file a role (melody, bass, accompaniment,
// rhythm) from counts of its notes: register, overlap, length classes,
// melodic steps and leaps, and its General MIDI program. The melody is the
// voice a musician would take: the line heard on top of the texture and the
// one the lyrics belong to weigh most; the instrument, how the line moves and
// its range decide between close candidates; drums and a bass line never win.
//
// The analysis is a value: GatherChannelStatistics counts, AssignRoles turns
// the counts into roles, AnalyseChannels does both.

#include <array>
#include <cstdint>

#include "midi/midi_track.h"

namespace kotoriba {

enum class ChannelRole : std::int32_t {
    None = 0,
    Bass = 1,
    Accompaniment = 2,
    Melody = 3,
    Rhythm = 4,
    FormerMelody = 5,  // a melody candidate that lost to a better one
};

inline constexpr int kChannelCount = 16;
inline constexpr int kDrumChannel = 9;  // the tenth channel

using ChannelRoles = std::array<ChannelRole, kChannelCount>;

// What the notes of a Notes track say about each channel (notes with velocity > 0).
struct ChannelStatistics {
    using PerChannel = std::array<std::int32_t, kChannelCount>;
    using Shares = std::array<double, kChannelCount>;

    std::int32_t measureEstimate = 0;  // length of the track in 4/4 measures, rounded up
    PerChannel program{};              // last program change; 0 when none
    PerChannel polyNotes{};  // per note: later-listed notes of the channel starting before it ends
    PerChannel monoNotes{};  // notes that no such note overlaps
    PerChannel lowNotes{};   // below note 48
    PerChannel highNotes{};  // from note 48 up
    PerChannel veryShortNotes{};  // shorter than res / 5
    PerChannel shortNotes{};      // res / 5 up to res / 2
    PerChannel longNotes{};       // res / 2 or longer
    PerChannel leaps{};           // intervals of 5 semitones or more to the previous note
    PerChannel steps{};           // intervals of at most 4 semitones
    PerChannel hasNotes{};
    std::array<bool, kChannelCount> rhythmPart{};  // channel 9, and parts a GS message makes rhythm
    std::int32_t soundingChannels = 0;
    // Of the time a channel sounds, the share in which it is the highest voice.
    Shares onTop{};
    // Of the time any channel sounds, the share in which this one does.
    Shares presence{};
    // The syllables that start with a note of the channel, of the syllables or
    // of its notes, whichever are more.
    Shares lyricShare{};
    bool hasLyrics = false;
};

// The statistics of a Notes track at res ticks per quarter. Lyric events of
// lyrics (an XF lyrics track; may be null) count besides those of track.
ChannelStatistics GatherChannelStatistics(const MidiTrack& track, std::int32_t res,
                                          const MidiTrack* lyrics = nullptr);

struct ChannelAnalysis {
    ChannelStatistics statistics;
    ChannelRoles role{};
    int melody = 0;     // the melody channel; 0 when no channel is the melody
    int runnerUp = -1;  // the next best melody channel, -1 for none

    ChannelRole Role(int channel) const { return role[channel]; }
    // The first channel whose role is Melody, or 0 when there is none.
    int MelodyChannel() const;
};

// The roles of every channel and the melody with its runner-up.
ChannelAnalysis AssignRoles(const ChannelStatistics& statistics);

// GatherChannelStatistics, then AssignRoles.
ChannelAnalysis AnalyseChannels(const MidiTrack& track, std::int32_t res,
                                const MidiTrack* lyrics = nullptr);

}  // namespace kotoriba
