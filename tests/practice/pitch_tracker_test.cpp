// The detector on tones of known pitch: within a cent over the range of the
// three instruments and every common rate, the same in pieces as at once,
// nothing in silence or noise, and the cues that tell an octave slip.

#include "practice/pitch_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/take_synth.h"

namespace kotoriba {
namespace {

std::vector<float> Tone(double pitch, int rate, std::vector<double> harmonics = {1, 0.5, 0.3}) {
    test::SynthNote note;
    note.startSeconds = 0.1;
    note.lengthSeconds = 0.6;
    note.pitch = pitch;
    test::TakeSound sound;
    sound.sampleRate = rate;
    sound.harmonics = std::move(harmonics);
    sound.breath = 0;
    sound.noiseFloor = 0;
    return test::SynthesiseTake({note}, sound);
}

// The median pitch of the frames in the steady middle of the tone.
double MedianPitch(const PitchTrack& track) {
    std::vector<float> pitches;
    for (const PitchFrame& f : track.frames) {
        if (f.seconds > 0.25 && f.seconds < 0.6 && f.pitch > 0) pitches.push_back(f.pitch);
    }
    if (pitches.empty()) return 0;
    std::sort(pitches.begin(), pitches.end());
    return pitches[pitches.size() / 2];
}

TEST(PitchTrackerTest, FindsThePitchWithinACent) {
    struct Case {
        double pitch;
        int rate;
    };
    const Case kCases[] = {{46.3, 44100}, {57.0, 8000},  {62.25, 22050}, {69.0, 44100},
                           {74.9, 48000}, {81.5, 16000}, {88.0, 96000},  {100.0, 44100}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " at " << c.rate);
        const PitchTrack track =
            TrackPitch(Tone(c.pitch, c.rate), c.rate, PitchRangeForNotes(46, 100));
        EXPECT_NEAR(MedianPitch(track), c.pitch, 0.01);
        ASSERT_GT(track.frames.size(), 100u);
        EXPECT_NEAR(track.frames[1].seconds - track.frames[0].seconds, kFrameSeconds, 1e-4);
    }
}

TEST(PitchTrackerTest, PiecesGiveTheSameFramesAsTheWhole) {
    const std::vector<float> samples = Tone(67.3, 44100);
    const PitchTrack whole = TrackPitch(samples, 44100, PitchRangeForNotes(60, 80));
    PitchTracker tracker(44100, PitchRangeForNotes(60, 80));
    for (std::size_t at = 0, piece = 1; at < samples.size();
         at += piece, piece = piece * 3 % 1999 + 1) {
        tracker.Push(
            std::span<const float>(samples).subspan(at, std::min(piece, samples.size() - at)));
    }
    ASSERT_EQ(tracker.Frames().size(), whole.frames.size());
    for (std::size_t k = 0; k < whole.frames.size(); ++k) {
        EXPECT_EQ(tracker.Frames()[k].pitch, whole.frames[k].pitch);
        EXPECT_EQ(tracker.Frames()[k].level, whole.frames[k].level);
    }
    EXPECT_EQ(tracker.Track().attacks, whole.attacks);
}

TEST(PitchTrackerTest, SilenceAndNoiseHaveNoPitch) {
    std::mt19937 random(5);
    std::normal_distribution<float> hiss(0, 0.1f);
    std::vector<float> noise(44100);
    for (float& s : noise) s = hiss(random);
    for (const std::vector<float>& samples : {std::vector<float>(44100, 0.0f), noise}) {
        const PitchTrack track = TrackPitch(samples, 44100, PitchRangeForNotes(60, 80));
        const auto pitched = std::count_if(
            track.frames.begin(), track.frames.end(),
            [](const PitchFrame& f) { return f.pitch > 0 && f.aperiodicity < 0.35f; });
        EXPECT_LT(pitched, static_cast<long>(track.frames.size() / 20));
    }
}

TEST(PitchTrackerTest, TellsWhetherTheOctaveAboveIsThereToo) {
    // A tone is as periodic at twice its period; the octave above is there
    // only when the odd harmonics are not.
    const PitchTrack full = TrackPitch(Tone(64, 44100), 44100, PitchRangeForNotes(52, 88));
    const PitchTrack even =
        TrackPitch(Tone(64, 44100, {0.02, 1, 0.01, 0.5}), 44100, PitchRangeForNotes(52, 88));
    const PitchFrame& a = full.frames[60];
    EXPECT_NEAR(a.pitch, 64, 0.05);
    EXPECT_LT(a.aperiodicityBelow, 0.1f);
    EXPECT_GT(a.aperiodicityAbove, 0.5f);
    const PitchFrame& b = even.frames[60];
    EXPECT_NEAR(b.pitch, 76, 0.05);  // what the ear hears, too
    EXPECT_LT(b.aperiodicityBelow, 0.1f);
}

}  // namespace
}  // namespace kotoriba
