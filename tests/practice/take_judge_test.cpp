// Takes made here, the way a flute sounds, judged against their score: the
// pitch within 10 cents of what was played for nine notes in ten, onsets
// within 40 ms, the wrong note and the left-out note named, whatever the
// breath, the vibrato, the attack, the rate or the start.

#include "practice/take_judge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "practice/take_listener.h"
#include "practice/tone_segmenter.h"
#include "support/take_synth.h"

namespace kotoriba {
namespace {

constexpr int kBpm = 96;
// In kMelody this is a 71 before a 72, so the player sounds 73 and the pitch falls to the next
// note instead of rising.
constexpr std::size_t kWrongNote = 7;  // played a tone too high
// A 64 between 62 and 65, so leaving it out opens a gap of one beat in the take.
constexpr std::size_t kLeftOut = 15;
constexpr double kCentsTolerance = 10, kOnsetToleranceMs = 40;

// Pitches and beats of a melody of steps, leaps, repeated notes and long notes.
const std::vector<std::pair<int, double>> kMelody = {
    {69, 1}, {69, 1}, {71, 2}, {69, 1}, {69, 1}, {71, 2}, {69, 1}, {71, 1}, {72, 1},
    {71, 1}, {69, 1}, {71, 1}, {69, 2}, {64, 1}, {62, 1}, {64, 1}, {65, 1}, {64, 1},
    {64, 1}, {62, 1}, {60, 1}, {69, 2}, {71, 2}, {72, 1}, {74, 1}, {76, 4}, {76, 1},
    {74, 1}, {72, 1}, {71, 1}, {69, 1}, {69, 1}, {69, 2}, {81, 1}, {69, 1}, {57, 2},
};

// The score of the melody moved by transpose, at kBpm.
std::vector<ListenNote> ScoreNotes(int transpose) {
    std::vector<ListenNote> notes;
    // At 96 beats a minute a beat is exactly 625 ms. For a kBpm that does not divide 60000, floor
    // drops the fraction, so the score would run slightly faster than the nominal tempo.
    const double beatMs = std::floor(60000.0 / kBpm);
    double beat = 0;
    for (const auto& [pitch, beats] : kMelody) {
        ListenNote note;
        note.index = static_cast<int>(notes.size());
        // Four beats to a measure, counted from 0: note 5 starts on beat 6, and 6 / 4 cut to an
        // integer puts it in measure 1.
        note.measure = static_cast<int>(beat / 4);
        note.written = note.note = pitch + transpose;
        note.startMs = beat * beatMs;
        note.lengthMs = beats * beatMs;
        notes.push_back(note);
        beat += beats;
    }
    return notes;
}

// The table in the first test fills these fields by position and leaves the rest at their
// defaults, so {"staccato", 0.1, 0.01, 0, 0.6} sets breath, attack, vibrato and share. A field put
// in between would shift the values of the rows without a compile error, as most are plain
// numbers.
struct Condition {
    const char* name;
    double breath = 0.1;
    double attackSeconds = 0.04;
    double vibratoCents = 25;
    // At 1.0 a note lasts until the next one is due, apart from the jitter of the starts; at 0.6
    // there is silence for 40 percent of its time.
    double share = 0.92;      // of each note's length that sounds
    double tempoScale = 1.0;  // the player's beat against the score's
    int sampleRate = 44100;
    double fundamental = 1.0;  // a weak one invites octave slips
    int transpose = 0;
    double leadSeconds = 2.7;  // a late start
};

struct PlayedTake {
    std::vector<float> samples;
    std::vector<double> cents;     // as played, per score note
    std::vector<double> onsetsMs;  // as played, per score note
};

// Turns the score into sound and keeps what was really played as the truth to judge against. Each
// note, even the left-out one, draws its jitter and its detuning and adds to cents and onsetsMs,
// so both vectors can be read by score index. The same seed gives the same deviations again.
PlayedTake Play(const Condition& c, const std::vector<ListenNote>& notes, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Detuning stays within 35 cents, under the 50 at which the nearest semitone would change, so
    // a detuned note still counts as the written one.
    std::uniform_real_distribution<double> off(-35, 35), jitter(-12, 12);
    PlayedTake take;
    std::vector<test::SynthNote> synth;
    for (const ListenNote& note : notes) {
        const std::size_t i = static_cast<std::size_t>(note.index);
        test::SynthNote s;
        const double late = jitter(random);
        // The tempo scale stretches score time but not the lead: the note at 625 ms, played at
        // 1.02 after 2.7 s, starts at 3.3375 s, give or take the 12 ms of jitter.
        s.startSeconds = c.leadSeconds + (note.startMs * c.tempoScale + late) / 1000;
        s.lengthSeconds = note.lengthMs * c.tempoScale * c.share / 1000;
        s.pitch = note.note + (i == kWrongNote ? 2 : 0);
        take.cents.push_back(off(random));
        // Pitch is in semitones, so cents are divided by 100: a 69 played 20 cents sharp becomes
        // 69.2.
        s.pitch += take.cents.back() / 100;
        // Vibrato goes on notes 0, 3, 6 and so on and is not part of the recorded cents, so the
        // judge has to find the centre of the swing.
        s.vibratoCents = i % 3 == 0 ? c.vibratoCents : 0;
        s.vibratoHz = 5 + static_cast<double>(i % 4) * 0.5;
        s.attackSeconds = c.attackSeconds;
        // Time from the start of the take, lead and jitter included, as the judged onsets are
        // compared with it directly.
        take.onsetsMs.push_back(s.startSeconds * 1000);
        if (i != kLeftOut) synth.push_back(s);
    }
    test::TakeSound sound;
    sound.sampleRate = c.sampleRate;
    sound.breath = c.breath;
    sound.harmonics[0] = c.fundamental;
    sound.seed = seed;
    take.samples = test::SynthesiseTake(synth, sound);
    return take;
}

// Holds the judged notes against the truth kept by Play. The verdicts for the wrong and the
// left-out note, and the heard pitch of the others, must all be right; cents and onsets may miss
// on one note in ten.
void ExpectJudgedAsPlayed(const std::vector<JudgedNote>& judged, const PlayedTake& take,
                          const std::vector<ListenNote>& notes) {
    // An ASSERT leaves this function but not the test that called it, so the caller still goes on
    // to its own checks.
    ASSERT_EQ(judged.size(), notes.size());
    int centsRight = 0, onsetsRight = 0, counted = 0;
    for (const JudgedNote& note : judged) {
        const std::size_t i = static_cast<std::size_t>(note.score.index);
        SCOPED_TRACE("note " + std::to_string(i));
        if (i == kWrongNote) {
            EXPECT_EQ(note.verdict, Verdict::WrongNote);
            EXPECT_EQ(note.heard, note.score.note + 2);
            continue;
        }
        if (i == kLeftOut) {
            EXPECT_EQ(note.verdict, Verdict::Missed);
            EXPECT_FALSE(note.heard);
            continue;
        }
        ++counted;
        EXPECT_EQ(note.heard, note.score.note);
        // A note judged without cents is not added here, so it counts as a miss.
        if (note.cents && std::abs(*note.cents - take.cents[i]) <= kCentsTolerance) ++centsRight;
        if (note.onsetMs && std::abs(*note.onsetMs - take.onsetsMs[i]) <= kOnsetToleranceMs) {
            ++onsetsRight;
        }
    }
    // Written as a product to stay in integers: of the 36 notes 34 are counted, and 34 * 9 = 306
    // asks for at least 31 right.
    EXPECT_GE(centsRight * 10, counted * 9);
    EXPECT_GE(onsetsRight * 10, counted * 9);
}

TEST(TakeJudgeTest, JudgesEachNoteAsItWasPlayed) {
    const Condition kConditions[] = {
        {"plain"},
        {"breathy, soft attacks, deep vibrato", 0.5, 0.12, 45},
        {"legato, notes touching", 0.1, 0.02, 25, 1.0},
        {"staccato", 0.1, 0.01, 0, 0.6},
        {"two percent slow", 0.1, 0.04, 25, 0.92, 1.02},
        {"three percent fast", 0.1, 0.04, 25, 0.92, 0.97},
        {"weak fundamental", 0.2, 0.04, 25, 0.92, 1.0, 44100, 0.15},
        {"weak fundamental in loud breath", 0.5, 0.06, 20, 0.92, 1.0, 22050, 0.22},
        {"breath as loud as the tone", 1.0, 0.06, 20, 0.92, 1.0, 48000},
        {"22.05 kHz, a fifth down", 0.3, 0.04, 25, 0.92, 1.0, 22050, 1.0, -7},
        {"48 kHz, an octave up", 0.1, 0.04, 25, 0.92, 1.0, 48000, 1.0, 12},
        {"16 kHz", 0.1, 0.04, 25, 0.92, 1.0, 16000},
        {"starting at once", 0.1, 0.04, 25, 0.92, 1.0, 44100, 1.0, 0, 0.0},
        {"starting after ten seconds", 0.1, 0.04, 25, 0.92, 1.0, 44100, 1.0, 0, 10.3},
    };
    // Each condition takes the next seed, so a row put into the middle of the table changes the
    // deviations played in the rows after it.
    std::uint32_t seed = 1;
    for (const Condition& c : kConditions) {
        SCOPED_TRACE(c.name);
        const std::vector<ListenNote> notes = ScoreNotes(c.transpose);
        const PlayedTake take = Play(c, notes, seed++);
        const TakeJudgement judgement =
            ListenToTake(AudioClip{take.samples, c.sampleRate}, notes, JudgeSettings{});
        ExpectJudgedAsPlayed(judgement.notes, take, notes);
        // Narrow enough to tell the tempos apart: for the take at 1.02 the estimate must lie
        // between 1.014 and 1.026, so an unscaled 1.0 fails.
        EXPECT_NEAR(judgement.alignment.tempoScale, c.tempoScale, 0.006);
    }
}

TEST(TakeJudgeTest, AStreamIsJudgedAsTheWholeTake) {
    const Condition c{"stream"};
    const std::vector<ListenNote> notes = ScoreNotes(0);
    const PlayedTake take = Play(c, notes, 7);
    const AudioClip clip{take.samples, c.sampleRate};
    // The whole take is judged first because the listener below is given the start this alignment
    // found; both then judge from the same song start.
    const TakeJudgement whole = ListenToTake(clip, notes, JudgeSettings{});

    // The start is known while listening (the count-in leads into the take);
    // the audio comes in pieces of odd sizes.
    TakeListener listener(c.sampleRate, notes, JudgeSettings{}, whole.alignment.songStartMs);
    std::vector<JudgedNote> streamed;
    std::size_t at = 0, piece = 97;
    while (at < clip.samples.size()) {
        const std::size_t n = std::min(piece, clip.samples.size() - at);
        listener.Push(std::span<const float>(clip.samples).subspan(at, n));
        for (const JudgedNote& note : listener.TakeJudged()) streamed.push_back(note);
        at += n;
        // Gives sizes from 50 to 2060 samples, beginning 97, 729, 1131, so the edges of the pieces
        // fall at changing places in the tone. The min above cuts the last piece to what is left.
        piece = piece * 7 % 2011 + 50;
    }
    // Each note is judged soon after its time, not only at the end.
    EXPECT_GT(streamed.size(), notes.size() - 3);
    for (const JudgedNote& note : listener.Finish()) streamed.push_back(note);
    // Finish adds just the notes not yet handed out, so a note given twice or lost shows up here,
    // before the loop indexes both lists together.
    ASSERT_EQ(streamed.size(), whole.notes.size());
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_EQ(streamed[i].verdict, whole.notes[i].verdict);
        EXPECT_EQ(streamed[i].heard, whole.notes[i].heard);
        if (streamed[i].cents && whole.notes[i].cents) {
            EXPECT_NEAR(*streamed[i].cents, *whole.notes[i].cents, 1.0);
        }
    }
}

TEST(TakeJudgeTest, TheNeedleReadsThePitchOfTheNoteDueNow) {
    std::vector<ListenNote> notes = ScoreNotes(0);
    // Leaves 69, 69 and 71. The first two share a pitch, so only time can tell which of them is
    // due.
    notes.resize(3);
    test::SynthNote style;
    // The first note is played 20 cents flat and the second 30 sharp, so a reading left over from
    // the first cannot pass. The melody starts at 1.0 s, the 1000 ms given to the listener.
    const std::vector<test::SynthNote> played =
        test::PlayMelody({{69, 1, -20}, {69, 1, 30}, {71, 2, 0}}, kBpm, 1.0, style);
    test::TakeSound sound;
    const std::vector<float> samples = test::SynthesiseTake(played, sound);
    TakeListener listener(sound.sampleRate, notes, JudgeSettings{}, 1000);
    // Half way through the second note.
    const std::size_t until =
        static_cast<std::size_t>((1.0 + 1.5 * 60.0 / kBpm) * sound.sampleRate);
    // 1.0 + 1.5 * 0.625 = 1.9375 s of sound, with no Finish: the reading has to come from a take
    // still going on.
    listener.Push(std::span<const float>(samples).first(until));
    const LivePitch now = listener.Now();
    ASSERT_TRUE(now.note);
    EXPECT_EQ(now.note->index, 1);
    ASSERT_TRUE(now.cents);
    EXPECT_NEAR(*now.cents, 30, 3);
    EXPECT_NEAR(now.ms, 1000 + 1.5 * 60000.0 / kBpm, 40);
}

TEST(TakeJudgeTest, SilenceAndNoiseAreNotHeard) {
    const std::vector<ListenNote> notes = ScoreNotes(0);
    std::mt19937 random(3);
    std::normal_distribution<float> hiss(0, 0.05f);
    std::vector<float> noise(44100 * 8);
    for (float& s : noise) s = hiss(random);
    // Eight seconds of sound against a score of 46 beats, 28.75 s. Notes beyond the end of the
    // clip must still be returned, as missed.
    for (const std::vector<float>& samples : {std::vector<float>(44100 * 8, 0.0f), noise}) {
        const TakeJudgement judgement =
            ListenToTake(AudioClip{samples, 44100}, notes, JudgeSettings{});
        ASSERT_EQ(judgement.notes.size(), notes.size());
        for (const JudgedNote& note : judgement.notes) EXPECT_EQ(note.verdict, Verdict::Missed);
    }
    // An empty score gives an empty judgement, even when there is sound.
    EXPECT_TRUE(ListenToTake(AudioClip{noise, 44100}, {}, JudgeSettings{}).notes.empty());
}

// FluidSynth's shakuhachi falls into each note from two semitones and more
// above: the tone starts there, and its pitch is where it settles.
TEST(TakeJudgeTest, APitchIsWhereTheToneSettlesNotWhereItStarted) {
    std::vector<PitchFrame> frames;
    for (int k = 0; k < 160; ++k) {
        PitchFrame f;
        f.seconds = k * kFrameSeconds;
        // Falls from 66.5 to 64.55 over the first 40 frames, then stays at 63.85 for 120. A plain
        // mean of all frames would be about 64.27, far outside the 0.02 allowed below.
        f.pitch = k < 40 ? static_cast<float>(66.5 - 0.05 * k) : 63.85f;
        // Aperiodicity and level are the same in all frames, so nothing but the pitch tells the
        // fall from the settled tone.
        f.aperiodicity = 0.02f;
        f.level = 0.1f;
        frames.push_back(f);
    }
    Tone tone;
    tone.last = frames.size() - 1;
    // The reference is where the tone began, 2.65 semitones too high, and the result must not be
    // drawn towards it.
    tone.reference = 66.5f;
    const std::optional<TonePitch> pitch = PitchOfTone(frames, tone, 0.2, frames.back().seconds);
    ASSERT_TRUE(pitch);
    EXPECT_NEAR(pitch->pitch, 63.85, 0.02);
}

// The tolerance itself still counts as in tune: -15.0 passes at 15 and -15.5 is flat. A heard
// pitch other than the score's decides before the cents do, so 60 cents with 70 heard is a wrong
// note, not a sharp one. Without cents the note is missed, whatever is passed as heard.
TEST(TakeJudgeTest, VerdictsFollowTheTolerance) {
    struct Case {
        std::optional<double> cents;
        int heard;
        Verdict verdict;
    };
    const Case kCases[] = {
        {std::nullopt, 0, Verdict::Missed}, {0.0, 69, Verdict::InTune},
        {-15.0, 69, Verdict::InTune},       {-15.5, 69, Verdict::Flat},
        {22.0, 69, Verdict::Sharp},         {60.0, 70, Verdict::WrongNote},
    };
    for (const Case& c : kCases) EXPECT_EQ(VerdictOf(c.cents, c.heard, 69, 15), c.verdict);
}

}  // namespace
}  // namespace kotoriba
