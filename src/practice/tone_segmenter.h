#pragma once
// The tones of a pitch track: runs of frames at one pitch, each with the
// time it started. A tone starts where sound starts after silence, where the
// pitch moves to another note and stays there, or where the sound swells
// again after a dip (a note played again, tongued or struck). A frame that
// slips an octave for a moment stays in its tone. Frames are decided a
// short while after they arrive, so that a stream is cut as a whole
// recording would be. No Qt.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "practice/pitch_tracker.h"

namespace kotoriba {

enum class ToneStart : int { AfterSilence, PitchChange, Swell };

struct Tone {
    std::size_t first = 0;  // frames first .. last, both included
    std::size_t last = 0;
    double onsetSeconds = 0;
    float reference = 0;  // the pitch it started at
    ToneStart start = ToneStart::AfterSilence;
    bool closed = false;
    double Seconds(std::span<const PitchFrame> frames) const;
};

// A tone's pitch over part of it: the centre of its frames (a vibrato's
// centre, not where it happened to stop), octave slips folded back.
struct TonePitch {
    double pitch = 0;
    int frames = 0;  // frames that went into it
};
std::optional<TonePitch> PitchOfTone(std::span<const PitchFrame> frames, const Tone& tone,
                                     double fromSeconds, double toSeconds);

// When the attack that rose from the valley frame to frame k began: where
// the level crossed a small share of its rise; frame k's time when there
// was no real rise.
double AttackOnset(std::span<const PitchFrame> frames, std::size_t valley, std::size_t k);

// Frames after a decided one that must be there to decide it.
inline constexpr std::size_t kToneLookahead = 12;

class ToneSegmenter {
  public:
    // Decides every frame that has its lookahead (all of them when final).
    void Advance(std::span<const PitchFrame> frames, bool final);
    const std::vector<Tone>& Tones() const { return tones_; }
    std::size_t DecidedFrames() const { return next_; }
    // Whether a frame holds a pitch loud enough to count.
    bool Voiced(const PitchFrame& frame) const;

  private:
    void Decide(std::span<const PitchFrame> frames, std::size_t k);
    void Open(std::span<const PitchFrame> frames, std::size_t k, ToneStart start,
              std::optional<std::size_t> valley);
    void Close();
    bool Steady(std::span<const PitchFrame> frames, std::size_t k, std::optional<float> away);
    std::optional<std::size_t> DipIn(std::span<const PitchFrame> frames, std::size_t from,
                                     std::size_t to) const;

    std::vector<Tone> tones_;
    std::size_t next_ = 0;
    std::size_t gap_ = 0;  // unvoiced or stray frames since the open tone's last
    float peakLevel_ = 0;
    std::array<float, 7> recent_{};  // the open tone's last pitches, folded
    std::size_t recentCount_ = 0;
};

}  // namespace kotoriba
