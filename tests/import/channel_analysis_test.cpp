/*
 * Checks how a track's notes give the channels their roles and how the counts about them are
 * taken. The tests fill a TrackBuilder with notes at 96 ticks per quarter, then pass the built
 * track to AnalyseChannels for the roles and the melody channel, or to GatherChannelStatistics for
 * the raw counts. Line and Chords supply the two textures that the role cases set against each
 * other, single notes in a row and stacked triads. Channels count from zero here, so the usual
 * drum channel is 9.
 */
#include "import/channel_analysis.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/import_fixtures.h"

namespace kotoriba {
namespace {

using testing::TrackBuilder;

constexpr int kRes = 96;

// A monophonic line of count notes of the given length from note first up,
// alternating steps of 2 semitones.
void Line(TrackBuilder& b, int channel, int first, int count, int length, std::int64_t start = 0) {
    // The pitch starts again after four notes: from 72 it goes 72, 74, 76, 78, 72. Each note ends
    // on the tick where the next begins, so no two overlap and the line counts as monophonic.
    for (int i = 0; i < count; ++i)
        b.Note(channel, start + i * length, first + (i % 4) * 2, length);
}

// Triads of half notes (C E G from root) on channel.
void Chords(TrackBuilder& b, int channel, int root, int count) {
    // The three notes share start and length, which makes the channel chordal. With root 60 they
    // are 60, 64 and 67, and the next triad follows at tick 192.
    for (int i = 0; i < count; ++i) {
        for (int interval : {0, 4, 7}) b.Note(channel, i * 192, root + interval, 192);
    }
}

// roles lists just the channels a case is about; the others may take any role unseen.
// melodyChannel is checked in every case and is 0 even where no channel has the Melody role.
struct RoleCase {
    const char* name;
    std::function<void(TrackBuilder&)> build;
    std::map<int, ChannelRole> roles;  // channels whose role is checked
    int melodyChannel;
};

// In the cases Program takes channel, tick and program number from zero, so 73 is a flute, 0 a
// piano and 33 a bass.
TEST(ChannelAnalysisTest, AssignsRoles) {
    const RoleCase kCases[] = {
        {"only drums: channel 9 stays rhythm and nothing is melody",
         [](TrackBuilder& b) { Line(b, 9, 36, 16, 48); },
         {{9, ChannelRole::Rhythm}, {0, ChannelRole::Accompaniment}},
         0},
        {"monophonic flute over a chordal piano",
         [](TrackBuilder& b) {
             b.Program(0, 0, 73).Program(1, 0, 0);
             Line(b, 0, 72, 16, 48);
             Chords(b, 1, 60, 4);
         },
         {{0, ChannelRole::Melody}, {1, ChannelRole::Accompaniment}},
         0},
        {"of two melodies the one heard on top wins",
         [](TrackBuilder& b) {
             // Channels 0 and 2 play the same rhythm with the same program, two semitones apart,
             // so height alone parts them. The bass line matters too: with it the loser becomes
             // FormerMelody, while a later case without it makes the loser Accompaniment.
             b.Program(0, 0, 73).Program(2, 0, 73).Program(1, 0, 33);
             Line(b, 0, 72, 16, 24);
             Line(b, 2, 74, 16, 24);
             Line(b, 1, 36, 8, 48);
         },
         {{0, ChannelRole::FormerMelody}, {2, ChannelRole::Melody}},
         2},
        {"a busy alto under a plain soprano: the soprano",
         [](TrackBuilder& b) {
             // Both voices fill 768 ticks, the alto with 32 notes and the soprano with 8. A choice
             // by number of notes would take the alto.
             b.Program(0, 0, 52).Program(1, 0, 52);
             Line(b, 0, 72, 8, 96);
             Line(b, 1, 64, 32, 24);
         },
         {{0, ChannelRole::Melody}},
         0},
        {"the voice the lyrics belong to, though another lies higher",
         [](TrackBuilder& b) {
             b.Program(0, 0, 73).Program(1, 0, 0);
             Line(b, 0, 84, 8, 96);
             Line(b, 1, 67, 16, 48);
             // A syllable every 48 ticks meets each of channel 1's 16 note starts. Channel 0
             // starts a note every 96 ticks, so half of the syllables fall between its starts.
             for (int i = 0; i < 16; ++i) b.Lyric(i * 48, "la");
         },
         {{1, ChannelRole::Melody}},
         1},
        {"a bass line never wins over a line above it",
         [](TrackBuilder& b) {
             b.Program(0, 0, 0).Program(1, 0, 33);
             Line(b, 0, 60, 8, 96);
             Line(b, 1, 36, 32, 24);
         },
         {{0, ChannelRole::Melody}, {1, ChannelRole::Bass}},
         0},
        {"a GS rhythm part on part 2 is skipped",
         [](TrackBuilder& b) {
             // The message names part 2, which is channel 1 counted from zero. That channel has
             // the highest and busiest line here and would be a strong rival for the melody if it
             // were taken as a pitched part.
             b.SysEx(0, testing::GsRhythmPartSysEx(0x12));
             b.Program(0, 0, 73).Program(1, 0, 73).Program(2, 0, 33);
             Line(b, 1, 74, 32, 24);
             Line(b, 0, 72, 16, 48);
             Line(b, 2, 36, 16, 48);
         },
         {{0, ChannelRole::Melody}, {1, ChannelRole::Rhythm}, {2, ChannelRole::Bass}},
         0},
        {"without bass or accompaniment the losing melody accompanies",
         [](TrackBuilder& b) {
             b.Program(0, 0, 73).Program(2, 0, 73);
             Line(b, 0, 72, 8, 48);
             Line(b, 2, 74, 16, 24);
         },
         {{0, ChannelRole::Accompaniment}, {2, ChannelRole::Melody}},
         2},
        {"a lone chordal piano accompanies first and is the melody in the end",
         [](TrackBuilder& b) { Chords(b, 3, 60, 4); },
         {{3, ChannelRole::Melody}},
         3},
        {"a low monophonic line is the bass",
         [](TrackBuilder& b) {
             b.Program(0, 0, 73).Program(1, 0, 33);
             Line(b, 0, 72, 16, 48);
             Line(b, 1, 36, 16, 48);
         },
         {{0, ChannelRole::Melody}, {1, ChannelRole::Bass}},
         0},
    };
    for (const RoleCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh builder for each case keeps the notes of one out of the next.
        TrackBuilder builder;
        c.build(builder);
        const ChannelAnalysis analysis = AnalyseChannels(builder.Build(), kRes);
        for (const auto& [channel, role] : c.roles) {
            EXPECT_EQ(analysis.Role(channel), role) << "channel " << channel;
        }
        EXPECT_EQ(analysis.MelodyChannel(), c.melodyChannel);
        // The runner-up must be a different channel from the melody, in the cases with a single
        // sounding channel too.
        EXPECT_NE(analysis.runnerUp, c.melodyChannel);
    }
}

// Since MelodyChannel() gives 0 for such a track, the roles are what tells that there is no
// melody, so all channels are looked at.
TEST(ChannelAnalysisTest, OnlyDrumsLeaveNoMelody) {
    TrackBuilder builder;
    Line(builder, 9, 36, 16, 48);
    const ChannelAnalysis analysis = AnalyseChannels(builder.Build(), kRes);
    for (int c = 0; c < kChannelCount; ++c) EXPECT_NE(analysis.Role(c), ChannelRole::Melody);
}

TEST(ChannelAnalysisTest, GathersStatistics) {
    TrackBuilder builder;
    // The second program change, at tick 10, is the one these statistics keep.
    builder.Program(0, 0, 40).Program(0, 10, 41);
    builder
        .Note(0, 0, 60, 10)        // very short (below res / 5)
        .Note(0, 0, 64, 30)        // short, starts with the first
        .Note(0, 96, 40, 48)       // long, low, a leap down
        .Note(0, 144, 42, 96)      // a step, overlapped by the next
        .Note(0, 200, 43, 20, 0);  // silent: not counted
    // End puts the track's end at 960, well after the last note stops at 260, so the measure
    // estimate must follow the end and not the notes.
    builder.Note(0, 210, 44, 50).End(960);
    const ChannelStatistics analysis = GatherChannelStatistics(builder.Build(), kRes);
    EXPECT_EQ(analysis.program[0], 41);
    EXPECT_EQ(analysis.veryShortNotes[0], 1);
    EXPECT_EQ(analysis.shortNotes[0], 1);
    // Each of the five sounding notes falls in one length class (1 very short, 1 short, 3 long)
    // and one register (3 low, 2 high). A changed limit therefore shows up as a shift between two
    // counts.
    EXPECT_EQ(analysis.longNotes[0], 3);
    EXPECT_EQ(analysis.lowNotes[0], 3);
    EXPECT_EQ(analysis.highNotes[0], 2);
    // 60 is overlapped by 64; 42 (144..240) by 44 at 210.
    EXPECT_EQ(analysis.polyNotes[0], 2);
    EXPECT_EQ(analysis.monoNotes[0], 3);
    EXPECT_EQ(analysis.leaps[0], 1);         // 64 -> 40
    // Five notes give four moves, three steps and one leap. 60 to 64 is still a step, and 64 to 40
    // is the leap.
    EXPECT_EQ(analysis.steps[0], 3);         // 60 -> 64, 40 -> 42, 42 -> 44
    EXPECT_EQ(analysis.measureEstimate, 3);  // 960 ticks are 2.5 measures
    EXPECT_EQ(analysis.soundingChannels, 1);
}

}  // namespace
}  // namespace kotoriba
