#pragma once
// Gives every MIDI channel of a file a role (melody, bass, accompaniment,
// rhythm) from counts of its notes: register, overlap, length classes,
// melodic steps and leaps, and its General MIDI program.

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

class ChannelAnalysis {
  public:
    using PerChannel = std::array<std::int32_t, kChannelCount>;

    ChannelAnalysis();

    // Gathers the statistics of a Notes track at res ticks per quarter, then assigns the roles.
    void Run(const MidiTrack& track, std::int32_t res);

    ChannelRole Role(int channel) const { return role[channel]; }
    // The first channel whose role is Melody, or 0 when there is none.
    int MelodyChannel() const;

    // Statistics (all counted over notes with velocity > 0).
    std::int32_t measureEstimate = 0;  // length of the track in 4/4 measures, rounded up
    std::int32_t melodyCount = 0;
    std::int32_t bassCount = 0;
    std::int32_t accompanimentCount = 0;
    PerChannel program{};    // last program change; 0 when none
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
    std::array<ChannelRole, kChannelCount> role{};
    std::array<std::int32_t, 3> candidates{};  // channels recorded as melody candidates
    std::int32_t soundingChannels = 0;

  private:
    void GatherStatistics(const MidiTrack& track, std::int32_t res);
    void AssignRoles();
    std::int32_t Notes(int c) const { return monoNotes[c] + polyNotes[c]; }
    bool BassLike(int c) const;
    bool MelodyLike(int c) const;
    bool AccompanimentLike(int c) const;
    bool MoreMelodic(int c, int d) const;
    bool BassCandidate(int c, std::int32_t n) const;
    bool Monophonic(int c) const;
    bool Busy(int c) const;
    void AddMelodyCandidate(int c);
};

}  // namespace kotoriba
