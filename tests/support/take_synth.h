#pragma once
// Takes for the listening tests, made the way a flute sounds: a few
// harmonics over a fundamental that may be detuned and carry vibrato, a soft
// or hard attack, and breath noise under it all. Written to WAV or FLAC
// through libsndfile. Test code only.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kotoriba::test {

struct SynthNote {
    double startSeconds = 0;
    double lengthSeconds = 0.5;
    double pitch = 69;        // MIDI note number, with its fraction for a detuned note
    double vibratoCents = 0;  // the depth either side
    double vibratoHz = 5.5;
    double attackSeconds = 0.02;
    double releaseSeconds = 0.03;
    double level = 0.3;  // peak amplitude of the fundamental
};

struct TakeSound {
    int sampleRate = 44100;
    // Amplitudes of the harmonics 1, 2, 3, ... relative to the fundamental.
    std::vector<double> harmonics = {1.0, 0.5, 0.3, 0.15, 0.08, 0.04};
    // Breath noise while a note sounds, as a fraction of its level, and
    // under the whole take.
    double breath = 0.05;
    double noiseFloor = 0.002;
    // A slow wander of the pitch in cents, as a held breath drifts.
    double driftCents = 0;
    double tailSeconds = 0.5;  // silence after the last note
    std::uint32_t seed = 1;
};

// A melody as a player plays it: each note's pitch (MIDI), its length in
// beats, how far off it is played, and whether it is left out.
struct PlayedNote {
    double pitch = 69;
    double beats = 1;
    double cents = 0;
    bool leftOut = false;
    double vibratoCents = 0;
};

// The notes of the melody at bpm, the first starting leadSeconds into the
// take, each sounding for share of its length in style's sound (style's
// start, length, pitch and vibrato depth are replaced).
std::vector<SynthNote> PlayMelody(const std::vector<PlayedNote>& melody, double bpm,
                                  double leadSeconds, const SynthNote& style, double share = 0.9);

// One channel of samples holding the notes.
std::vector<float> SynthesiseTake(const std::vector<SynthNote>& notes, const TakeSound& sound);

enum class TakeFormat { Wav16, WavFloat, Flac };

// Writes samples to path, the same on every channel. False when it cannot.
bool WriteTake(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
               int channels, TakeFormat format);

}  // namespace kotoriba::test
