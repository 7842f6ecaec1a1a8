#pragma once
// The pitch of a monophonic take over time: a YIN detector (the cumulative
// mean normalised difference of de Cheveigné and Kawahara) on frames every
// 5 ms, its difference function computed through aubio's FFT. Besides the
// pitch each frame keeps how periodic the sound is at the octave above and
// below, so that the judging can tell a slip of the detector from a note
// played in the wrong octave, and the level of the sound. Beside the frames,
// aubio's spectral-flux onset detector marks the attacks: a flute's tone
// often settles on its pitch only a while after its attack. Samples may come
// all at once or in pieces of any size (a stream). No Qt.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace kotoriba {

// One analysis frame.
struct PitchFrame {
    double seconds = 0;  // the frame's centre, from the first sample pushed
    // The pitch as a MIDI note number with its fraction (69 = A4 at 440 Hz);
    // 0 where nothing periodic was found.
    float pitch = 0;
    // The normalised difference at the chosen period: 0 perfectly periodic,
    // about 1 for noise.
    float aperiodicity = 1;
    // The same at half the period (the octave above) and twice the period
    // (the octave below); 1 where the detector's range ends.
    float aperiodicityAbove = 1;
    float aperiodicityBelow = 1;
    float level = 0;  // RMS of the 10 ms of samples around the centre
};

// What the tracker has found so far; both lists only grow.
struct PitchTrack {
    std::vector<PitchFrame> frames;  // in time order
    std::vector<double> attacks;     // seconds, in time order; known ~30 ms after they happen
};

struct PitchRange {
    double lowestHz = 80;
    double highestHz = 2600;
};

// The detector's range for a score whose notes lie in lowNote..highNote
// (MIDI), with room for an octave's slip either way.
PitchRange PitchRangeForNotes(int lowNote, int highNote);

inline constexpr double kFrameSeconds = 0.005;

class PitchTracker {
  public:
    PitchTracker(int sampleRate, PitchRange range);
    ~PitchTracker();
    PitchTracker(const PitchTracker&) = delete;
    PitchTracker& operator=(const PitchTracker&) = delete;

    // Appends samples (one channel, -1..1) and analyses every frame they complete.
    void Push(std::span<const float> samples);
    const PitchTrack& Track() const { return track_; }
    const std::vector<PitchFrame>& Frames() const { return track_.frames; }
    int SampleRate() const { return sampleRate_; }
    // Seconds of sound pushed so far.
    double PushedSeconds() const;
    // The time of frame index k, even before it exists.
    double FrameSeconds(std::size_t k) const;

  private:
    void AnalyseFrame(const float* segment);
    float FrameLevel(const float* segment) const;
    const float* CrossCorrelation(const float* segment);
    // d(tau) and d'(tau) of the segment; false for a silent one.
    bool ComputeDifference(const float* segment);
    // The lag of the period in d'(tau).
    int ChoosePeriod() const;
    // The period to a fraction of a sample; chosen moves to the raw dip's lag.
    double RefinePeriod(int& chosen) const;
    void DetectAttacks(std::span<const float> samples);

    struct Fft;
    struct Filters;
    struct Attacks;
    int sampleRate_;
    int hop_;      // samples between frames
    int window_;   // YIN's integration window W
    int minLag_;   // shortest period searched
    int maxLag_;   // longest period searched (the octave below needs twice the chosen one)
    int fftSize_;  // a power of two >= window_ + maxLag_
    std::unique_ptr<Fft> fft_;
    std::unique_ptr<Filters> filters_;
    std::unique_ptr<Attacks> attacks_;
    std::vector<float> pending_;  // samples not yet consumed, after the high-pass filter
    std::size_t pendingStart_ = 0;
    std::size_t pushed_ = 0;
    std::vector<double> difference_;  // d(tau)
    std::vector<double> normalised_;  // d'(tau), YIN's cumulative mean normalised difference
    std::vector<double> squares_;
    PitchTrack track_;
};

// The track of a whole take.
PitchTrack TrackPitch(std::span<const float> samples, int sampleRate, PitchRange range);

// MIDI note number of a frequency and back.
double MidiOfHz(double hz);
double HzOfMidi(double midi);

}  // namespace kotoriba
