#include "practice/pitch_tracker.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kotoriba {
namespace {

// YIN's absolute threshold: the first dip of the normalised difference
// below it is the period.
constexpr double kDipThreshold = 0.15;
// The shortest-period dip this close to the chosen one wins.
constexpr double kNearDeepest = 0.04;
constexpr double kNearDeepestRatio = 1.15;
// A frame this aperiodic holds no pitch at all.
constexpr double kUnpitched = 0.6;
// The integration window covers at least this much sound.
constexpr double kMinWindowSeconds = 0.02;
// The rumble of breath and handling below this is taken off before analysis,
// and the hiss above the harmonics the detector needs.
constexpr double kHighPassHz = 50.0;
constexpr double kLowPassOverHighest = 1.5;
constexpr double kLowestLowPassHz = 1500.0;
constexpr double kSilentLevel = 1e-6;
// Attacks closer than this are one.
constexpr float kMinAttackGapMs = 50;

int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// The normalised difference near lag, its smallest value within two samples;
// 1 outside the curve.
double DipNear(const std::vector<double>& cmnd, int lag, int first, int last) {
    double best = 1.0;
    for (int t = std::max(lag - 2, first); t <= std::min(lag + 2, last); ++t) {
        best = std::min(best, cmnd[static_cast<std::size_t>(t)]);
    }
    return best;
}

// A second-order section (RBJ's cookbook), direct form I in doubles.
class Biquad {
  public:
    static Biquad HighPass(double hz, double sampleRate) { return Make(hz, sampleRate, true); }
    static Biquad LowPass(double hz, double sampleRate) { return Make(hz, sampleRate, false); }
    double Process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    static Biquad Make(double hz, double sampleRate, bool high) {
        const double w0 = 2 * std::numbers::pi * hz / sampleRate;
        const double alpha = std::sin(w0) / std::numbers::sqrt2;  // Q = 1/sqrt(2): Butterworth
        const double cosine = std::cos(w0);
        const double a0 = 1 + alpha;
        Biquad f;
        const double edge = high ? (1 + cosine) / 2 : (1 - cosine) / 2;
        f.b0_ = edge / a0;
        f.b1_ = (high ? -2 * edge : 2 * edge) / a0;
        f.b2_ = edge / a0;
        f.a1_ = -2 * cosine / a0;
        f.a2_ = (1 - alpha) / a0;
        return f;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace

// A high-pass and a fourth-order low-pass in front of the detector.
struct PitchTracker::Filters {
    std::array<Biquad, 3> sections;
    float Process(float sample) {
        double x = std::isfinite(sample) ? sample : 0.0;
        for (Biquad& section : sections) x = section.Process(x);
        return static_cast<float>(x);
    }
};

// aubio's onset detector, fed a hop at a time.
struct PitchTracker::Attacks {
    Attacks(int hop, int sampleRate)
        : onset(new_aubio_onset("specflux", static_cast<uint_t>(NextPowerOfTwo(4 * hop)),
                                static_cast<uint_t>(hop), static_cast<uint_t>(sampleRate))),
          input(new_fvec(static_cast<uint_t>(hop))),
          output(new_fvec(1)) {
        if (onset) aubio_onset_set_minioi_ms(onset, kMinAttackGapMs);
    }
    ~Attacks() {
        del_fvec(output);
        del_fvec(input);
        if (onset) del_aubio_onset(onset);
    }
    Attacks(const Attacks&) = delete;
    Attacks& operator=(const Attacks&) = delete;

    aubio_onset_t* onset;
    fvec_t* input;
    fvec_t* output;
    uint_t filled = 0;
};

// The FFT of aubio (FFTW underneath), with the buffers it works in.
struct PitchTracker::Fft {
    explicit Fft(int size)
        : fft(new_aubio_fft(static_cast<uint_t>(size))),
          window(new_fvec(static_cast<uint_t>(size))),
          segment(new_fvec(static_cast<uint_t>(size))),
          windowSpectrum(new_fvec(static_cast<uint_t>(size))),
          segmentSpectrum(new_fvec(static_cast<uint_t>(size))),
          correlation(new_fvec(static_cast<uint_t>(size))) {}
    ~Fft() {
        del_fvec(correlation);
        del_fvec(segmentSpectrum);
        del_fvec(windowSpectrum);
        del_fvec(segment);
        del_fvec(window);
        del_aubio_fft(fft);
    }
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;

    aubio_fft_t* fft;
    fvec_t* window;
    fvec_t* segment;
    fvec_t* windowSpectrum;
    fvec_t* segmentSpectrum;
    fvec_t* correlation;
};

double MidiOfHz(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }
double HzOfMidi(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

PitchRange PitchRangeForNotes(int lowNote, int highNote) {
    if (lowNote > highNote) return PitchRange{};
    // An octave and a tone of room each way: slips, bends and wrong notes.
    return {std::max(40.0, HzOfMidi(lowNote - 14)), std::min(5000.0, HzOfMidi(highNote + 14))};
}

PitchTracker::PitchTracker(int sampleRate, PitchRange range) : sampleRate_(sampleRate) {
    const double highest = std::min(range.highestHz, sampleRate * 0.45);
    const double lowest = std::clamp(range.lowestHz, 20.0, highest / 2);
    hop_ = std::max(1, static_cast<int>(std::lround(sampleRate * kFrameSeconds)));
    minLag_ = std::max(2, static_cast<int>(std::floor(sampleRate / highest)));
    maxLag_ = std::max(minLag_ + 4, static_cast<int>(std::ceil(sampleRate / lowest)));
    window_ = std::max(maxLag_, static_cast<int>(std::lround(sampleRate * kMinWindowSeconds)));
    fftSize_ = NextPowerOfTwo(window_ + maxLag_ + 1);
    fft_ = std::make_unique<Fft>(fftSize_);
    difference_.resize(static_cast<std::size_t>(maxLag_) + 1);
    normalised_.resize(static_cast<std::size_t>(maxLag_) + 1);
    squares_.resize(static_cast<std::size_t>(window_) + static_cast<std::size_t>(maxLag_) + 1);

    const double lowPass =
        std::min(sampleRate * 0.45, std::max(kLowestLowPassHz, highest * kLowPassOverHighest));
    attacks_ = std::make_unique<Attacks>(hop_, sampleRate);
    filters_ = std::make_unique<Filters>(Filters{{
        Biquad::HighPass(std::min(kHighPassHz, lowest * 0.6), sampleRate),
        Biquad::LowPass(lowPass, sampleRate),
        Biquad::LowPass(lowPass, sampleRate),
    }});
}

PitchTracker::~PitchTracker() = default;

double PitchTracker::PushedSeconds() const { return static_cast<double>(pushed_) / sampleRate_; }

double PitchTracker::FrameSeconds(std::size_t k) const {
    return (static_cast<double>(k) * hop_ + window_ / 2.0) / sampleRate_;
}

void PitchTracker::Push(std::span<const float> samples) {
    DetectAttacks(samples);
    for (float sample : samples) pending_.push_back(filters_->Process(sample));
    pushed_ += samples.size();
    const std::size_t span = static_cast<std::size_t>(window_) + static_cast<std::size_t>(maxLag_);
    while (pending_.size() - pendingStart_ >= span) {
        AnalyseFrame(pending_.data() + pendingStart_);
        pendingStart_ += static_cast<std::size_t>(hop_);
    }
    // Drop what no frame needs any more, now and then rather than every call.
    if (pendingStart_ > pending_.size() / 2 && pendingStart_ > span) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(pendingStart_));
        pendingStart_ = 0;
    }
}

void PitchTracker::DetectAttacks(std::span<const float> samples) {
    Attacks& a = *attacks_;
    if (!a.onset) return;
    for (float sample : samples) {
        a.input->data[a.filled++] = std::isfinite(sample) ? sample : 0.0f;
        if (a.filled < a.input->length) continue;
        a.filled = 0;
        aubio_onset_do(a.onset, a.input, a.output);
        if (a.output->data[0] == 0) continue;
        const double seconds = aubio_onset_get_last_s(a.onset);
        if (track_.attacks.empty() || seconds > track_.attacks.back()) {
            track_.attacks.push_back(seconds);
        }
    }
}

// The loudness of the frame's middle: two frames' worth, so that the phase of
// a low tone does not make it waver.
float PitchTracker::FrameLevel(const float* segment) const {
    const int span = window_ + maxLag_;
    const int centre = window_ / 2;
    const int from = std::max(0, centre - hop_);
    const int to = std::min(span, from + 2 * hop_);
    double sum = 0;
    for (int i = from; i < to; ++i) sum += double{segment[i]} * segment[i];
    return static_cast<float>(std::sqrt(sum / std::max(1, to - from)));
}

// The correlation of the window with the whole segment, lag by lag, through
// the FFT; the result lives in the Fft's segment buffer.
const float* PitchTracker::CrossCorrelation(const float* segment) {
    const int span = window_ + maxLag_;
    Fft& f = *fft_;
    for (int i = 0; i < fftSize_; ++i) {
        f.window->data[i] = i < window_ ? segment[i] : 0.0f;
        f.segment->data[i] = i < span ? segment[i] : 0.0f;
    }
    aubio_fft_do_complex(f.fft, f.window, f.windowSpectrum);
    aubio_fft_do_complex(f.fft, f.segment, f.segmentSpectrum);
    // conj(window) x segment, in aubio's layout: real parts at 0..N/2, the
    // imaginary part of bin k at N-k.
    const int n = fftSize_;
    const float* a = f.windowSpectrum->data;
    const float* b = f.segmentSpectrum->data;
    float* p = f.correlation->data;
    p[0] = a[0] * b[0];
    p[n / 2] = a[n / 2] * b[n / 2];
    for (int k = 1; k < n / 2; ++k) {
        const float ar = a[k], ai = a[n - k], br = b[k], bi = b[n - k];
        p[k] = ar * br + ai * bi;
        p[n - k] = ar * bi - ai * br;
    }
    aubio_fft_rdo_complex(f.fft, f.correlation, f.segment);
    return f.segment->data;
}

bool PitchTracker::ComputeDifference(const float* segment) {
    // The energy terms of d(tau) = sum (x[j] - x[j+tau])^2 from running sums
    // of squares, the cross term as a correlation through the FFT.
    const int span = window_ + maxLag_;
    squares_[0] = 0;
    for (int i = 0; i < span; ++i) {
        squares_[static_cast<std::size_t>(i) + 1] =
            squares_[static_cast<std::size_t>(i)] + double{segment[i]} * segment[i];
    }
    const double windowEnergy = squares_[static_cast<std::size_t>(window_)];
    if (windowEnergy < kSilentLevel * kSilentLevel * window_) return false;
    const float* correlation = CrossCorrelation(segment);

    std::vector<double>& difference = difference_;
    std::vector<double>& cmnd = normalised_;
    difference[0] = 0;
    cmnd[0] = 1.0;
    double running = 0;
    for (int lag = 1; lag <= maxLag_; ++lag) {
        const double shifted =
            squares_[static_cast<std::size_t>(lag) + static_cast<std::size_t>(window_)] -
            squares_[static_cast<std::size_t>(lag)];
        const double d = std::max(0.0, windowEnergy + shifted - 2.0 * correlation[lag]);
        difference[static_cast<std::size_t>(lag)] = d;
        running += d;
        cmnd[static_cast<std::size_t>(lag)] = running > 0 ? d * lag / running : 1.0;
    }
    return true;
}

int PitchTracker::ChoosePeriod() const {
    // The first dip under the threshold, else the deepest; then the shortest
    // dip close to that one. The deepest of a noisy curve is as often twice
    // the period as the period, and so is the first dip under the threshold
    // where noise lifts the true one just over it (a weak fundamental, breath).
    const std::vector<double>& cmnd = normalised_;
    int chosen = -1;
    int deepest = minLag_;
    for (int lag = minLag_; lag < maxLag_; ++lag) {
        const double v = cmnd[static_cast<std::size_t>(lag)];
        if (v < cmnd[static_cast<std::size_t>(deepest)]) deepest = lag;
        if (chosen < 0 && v < kDipThreshold && v <= cmnd[static_cast<std::size_t>(lag) + 1] &&
            v <= cmnd[static_cast<std::size_t>(lag - 1)]) {
            chosen = lag;
        }
    }
    if (chosen < 0) chosen = deepest;
    const double limit = cmnd[static_cast<std::size_t>(chosen)] * kNearDeepestRatio + kNearDeepest;
    for (int lag = minLag_; lag < chosen; ++lag) {
        const double v = cmnd[static_cast<std::size_t>(lag)];
        if (v <= limit && v <= cmnd[static_cast<std::size_t>(lag) + 1] &&
            v <= cmnd[static_cast<std::size_t>(lag - 1)]) {
            return lag;
        }
    }
    return chosen;
}

double PitchTracker::RefinePeriod(int& chosen) const {
    // The vertex of the parabola through the dip of the raw difference and
    // its neighbours: the normalisation tilts the curve and would pull the
    // vertex towards shorter periods wherever noise lifts the dip.
    const std::vector<double>& difference = difference_;
    while (chosen > minLag_ && difference[static_cast<std::size_t>(chosen - 1)] <
                                   difference[static_cast<std::size_t>(chosen)]) {
        --chosen;
    }
    while (chosen < maxLag_ - 1 && difference[static_cast<std::size_t>(chosen) + 1] <
                                       difference[static_cast<std::size_t>(chosen)]) {
        ++chosen;
    }
    const double left = difference[static_cast<std::size_t>(chosen - 1)];
    const double middle = difference[static_cast<std::size_t>(chosen)];
    const double right = difference[static_cast<std::size_t>(chosen) + 1];
    const double curvature = left - 2 * middle + right;
    const double shift =
        curvature > 0 ? std::clamp(0.5 * (left - right) / curvature, -0.5, 0.5) : 0;
    return chosen + shift;
}

void PitchTracker::AnalyseFrame(const float* segment) {
    PitchFrame frame;
    frame.seconds = FrameSeconds(track_.frames.size());
    frame.level = FrameLevel(segment);
    if (!ComputeDifference(segment)) {  // silence
        track_.frames.push_back(frame);
        return;
    }
    int chosen = ChoosePeriod();
    const std::vector<double>& cmnd = normalised_;
    const double dip = cmnd[static_cast<std::size_t>(chosen)];
    frame.aperiodicity = static_cast<float>(dip);
    if (dip > kUnpitched) {
        track_.frames.push_back(frame);
        return;
    }
    const double period = RefinePeriod(chosen);
    frame.pitch = static_cast<float>(MidiOfHz(sampleRate_ / period));
    frame.aperiodicityAbove = static_cast<float>(
        chosen / 2 >= minLag_ - 2 ? DipNear(cmnd, (chosen + 1) / 2, 1, maxLag_) : 1.0);
    frame.aperiodicityBelow =
        static_cast<float>(2 * chosen <= maxLag_ + 2 ? DipNear(cmnd, 2 * chosen, 1, maxLag_) : 1.0);
    track_.frames.push_back(frame);
}

PitchTrack TrackPitch(std::span<const float> samples, int sampleRate, PitchRange range) {
    PitchTracker tracker(sampleRate, range);
    tracker.Push(samples);
    return tracker.Track();
}

}  // namespace kotoriba
