/*
 * Turns a melody into samples and samples into a sound file. PlayMelody() places the notes in
 * seconds, SynthesiseTake() adds each note's harmonics and breath into one buffer under Envelope()
 * and lays a noise floor over the whole, and WriteTake() copies that channel to as many as asked
 * for. All randomness comes from one generator seeded by the TakeSound, so the order of the draws
 * is part of the result: the same notes and sound give the same take again with the same standard
 * library.
 */
#include "support/take_synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kotoriba::test {
namespace {

// The gain from 0 to 1 at t seconds after the note's start; the release comes on top of
// lengthSeconds, not out of it.
double Envelope(const SynthNote& note, double t) {
    if (t < 0 || t > note.lengthSeconds + note.releaseSeconds) return 0;
    double gain = 1;
    if (note.attackSeconds > 0 && t < note.attackSeconds) {
        // A raised-cosine rise: a breath that swells into the tone.
        gain = 0.5 - 0.5 * std::cos(std::numbers::pi * t / note.attackSeconds);
    }
    if (t > note.lengthSeconds) {
        const double r = (t - note.lengthSeconds) / std::max(note.releaseSeconds, 1e-6);
        // Multiplied onto the attack's gain, not put in its place, so a note shorter than its
        // attack fades from the level it had reached, without a jump.
        gain *= std::max(0.0, 1 - r);
    }
    return gain;
}

}  // namespace

std::vector<SynthNote> PlayMelody(const std::vector<PlayedNote>& melody, double bpm,
                                  double leadSeconds, const SynthNote& style, double share) {
    std::vector<SynthNote> notes;
    double beat = 0;
    for (const PlayedNote& played : melody) {
        if (!played.leftOut) {
            SynthNote note = style;
            // With bpm 120 and a lead of 1 second, a note on beat 2 starts at 1 + 2 * 60 / 120 = 2
            // seconds; one beat at a share of 0.9 sounds for 0.45 seconds.
            note.startSeconds = leadSeconds + beat * 60.0 / bpm;
            note.lengthSeconds = played.beats * 60.0 / bpm * share;
            note.pitch = played.pitch + played.cents / 100;
            note.vibratoCents = played.vibratoCents;
            notes.push_back(note);
        }
        // A note left out still takes up its beats, so the notes after it keep their places.
        beat += played.beats;
    }
    return notes;
}

std::vector<float> SynthesiseTake(const std::vector<SynthNote>& notes, const TakeSound& sound) {
    // Takes the latest end of any note, since the notes need not be in order; without notes the
    // take is just the tail.
    double end = 0;
    for (const SynthNote& note : notes) {
        end = std::max(end, note.startSeconds + note.lengthSeconds + note.releaseSeconds);
    }
    const double rate = sound.sampleRate;
    const std::size_t count = static_cast<std::size_t>((end + sound.tailSeconds) * rate);
    std::vector<double> out(count, 0.0);
    std::mt19937 random(sound.seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> phase(0.0, 2 * std::numbers::pi);

    for (const SynthNote& note : notes) {
        const std::size_t first = static_cast<std::size_t>(std::max(0.0, note.startSeconds) * rate);
        const std::size_t last = std::min(
            count, static_cast<std::size_t>(
                       (note.startSeconds + note.lengthSeconds + note.releaseSeconds) * rate) +
                       1);
        std::vector<double> phases(sound.harmonics.size());
        // Drawn for each note even when its vibrato depth is 0, so changing the depth alone leaves
        // the noise of the take as it was.
        for (double& p : phases) p = phase(random);
        const double vibratoPhase = phase(random);
        double cycle = 0;  // the fundamental's phase in cycles
        // Breath: white noise with some of its body low, shaped by the envelope.
        double lowpassed = 0;
        for (std::size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i) / rate - note.startSeconds;
            const double gain = Envelope(note, t) * note.level;
            // Vibrato starts at a random phase, but the drift is counted from the note's own start
            // and so begins at 0 cents.
            const double cents =
                note.vibratoCents *
                    std::sin(2 * std::numbers::pi * note.vibratoHz * t + vibratoPhase) +
                sound.driftCents * std::sin(2 * std::numbers::pi * 0.7 * t);
            const double hz = 440.0 * std::pow(2.0, (note.pitch - 69.0 + cents / 100.0) / 12.0);
            // The phase is summed sample by sample because hz changes within the note; multiplying
            // the current hz by t would make the phase jump.
            cycle += hz / rate;
            double tone = 0;
            for (std::size_t h = 0; h < sound.harmonics.size(); ++h) {
                const double harmonicHz = hz * static_cast<double>(h + 1);
                // Harmonics at or above half the sample rate would fold back as false tones. They
                // only rise, so the rest can go too: at 44100, a tone of 5000 Hz keeps four.
                if (harmonicHz >= rate / 2) break;
                tone +=
                    sound.harmonics[h] *
                    std::sin(2 * std::numbers::pi * cycle * static_cast<double>(h + 1) + phases[h]);
            }
            const double white = gauss(random);
            // A one-pole low-pass that moves a twentieth of the way to each new value.
            lowpassed += 0.05 * (white - lowpassed);
            const double breath = (white + lowpassed) * sound.breath;
            // Added, not assigned, so notes that overlap sound together.
            out[i] += gain * (tone + breath);
        }
    }
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<float>(out[i] + sound.noiseFloor * gauss(random));
    }
    return samples;
}

bool WriteTake(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
               int channels, TakeFormat format) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    switch (format) {
        case TakeFormat::Wav16:
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            break;
        case TakeFormat::WavFloat:
            info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
            break;
        case TakeFormat::Flac:
            info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
            break;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    std::vector<float> frames(samples.size() * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (int c = 0; c < channels; ++c) {
            // Frames are interleaved: in stereo, sample 3 goes to places 6 and 7. The sum of
            // harmonics and noise can pass full scale, hence the clamp.
            frames[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                std::clamp(samples[i], -1.0f, 1.0f);
        }
    }
    const sf_count_t written =
        sf_writef_float(file, frames.data(), static_cast<sf_count_t>(samples.size()));
    // Closing stands first so that the file is closed even after a short write; both checks must
    // hold for success.
    return sf_close(file) == 0 && written == static_cast<sf_count_t>(samples.size());
}

}  // namespace kotoriba::test
