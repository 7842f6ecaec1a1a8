/*
 * Checks the steps from notes to the chords of a song's beats. DetectKey finds the tonic, NameUnit
 * names the pitch classes gathered over one unit of two quarters, AnalyseChords does so over a
 * whole track by channel role, and ChordsFromAnalysis writes the names onto the beats of a
 * SongData. Files with chord events of their own go by HasXfChords and ChordsFromXf instead.
 * NameUnit takes the chord before as an argument, since a silent unit goes on with it.
 */
#include "import/chord_analysis.h"

#include <gtest/gtest.h>

#include "song/song_data.h"
#include "support/findings.h"
#include "support/import_fixtures.h"

namespace kotoriba {
namespace {

using testing::TrackBuilder;

constexpr int kRes = 96;
// Pitch classes count semitones up from C, so a note's class is its number modulo 12. Ab also
// serves as the raised fifth of the augmented C chord.
constexpr int C = 0, D = 2, E = 4, F = 5, G = 7, Ab = 8, A = 9, B = 11;
constexpr std::string_view kCMajorScale = "xxxx909099090909";  // C D E F G A B
constexpr std::string_view kCMinorScale = "xxxx909900990090";  // C D Eb F G Ab Bb

// The chord is compared as text with its padding: a plain major chord reads "C " with a space
// after the root.
std::string ChordA(const SongData& song, int beat) {
    return std::string(FieldText(song.beatChords[beat].chordA));
}

TEST(ChordAnalysisTest, DetectsTheMostFrequentPitchClassAsMajorTonic) {
    struct Case {
        const char* name;
        std::vector<int> notes;
        const char* key;
        const char* scale;
    };
    // In the first case G sounds four times (67 three times, 79 once), B three times, D twice and
    // F# once, so octaves add up to one class.
    const Case kCases[] = {
        {"G major melody", {67, 71, 74, 67, 71, 74, 67, 66, 79, 71}, "G", "xxxx999900990009"},
        {"as many C as G: the lower pitch class", {60, 67, 60, 67, 64}, "C", "xxxx999999090000"},
        {"nothing counted", {}, "C", "xxxx999999900000"},
        {"tonic A flat", {68, 68, 68, 70, 72}, "Ab", "xxxx999990009090"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TrackBuilder b;
        for (std::size_t i = 0; i < c.notes.size(); ++i) b.Note(0, i * 96, c.notes[i], 96);
        // The drums strike G three times. Were they counted, the case with two C and two G would
        // turn to G, and so would the case with no notes.
        b.Note(9, 0, 67, 96).Note(9, 10, 67, 96).Note(9, 20, 67, 96);  // drums do not count
        // The end lies far enough out that every note is before the last unit boundary: ten notes
        // stop at tick 960 and the track ends at 2304.
        b.End(static_cast<std::int64_t>(c.notes.size() + 2) * 192);
        const KeyDetection key = DetectKey(b.Build(), 2 * kRes);
        EXPECT_EQ(key.keyName, c.key);
        EXPECT_EQ(key.scalePattern, c.scale);
    }
}

TEST(ChordAnalysisTest, NotesAfterTheLastUnitBoundaryDoNotCount) {
    TrackBuilder b;
    // With units of 192 ticks and the end at 300, the last boundary is 192. The two G at 200 and
    // 210 lie after it and would otherwise outnumber the single D.
    b.Note(0, 0, 62, 96).Note(0, 200, 67, 10).Note(0, 210, 67, 10).End(300);
    EXPECT_EQ(DetectKey(b.Build(), 192).keyName, "D");
}

// Builds what one unit has gathered, without a track. Every accompaniment class gets the same 96
// ticks; a bass of -1 leaves the bass fields as they were, so the unit has none.
ChordAccumulator Unit(std::initializer_list<int> accompaniment, int bass = -1) {
    ChordAccumulator unit;
    for (int pc : accompaniment) unit.accompaniment[pc] = 96;
    if (bass >= 0) {
        unit.bass[bass] = 192;
        unit.firstBass = bass;
    }
    return unit;
}

// unit with a melody sounding pitch class pc for ticks.
ChordAccumulator WithMelody(ChordAccumulator unit,
                            std::initializer_list<std::pair<int, int>> notes) {
    // The list is in order of time, because the first and last melody notes are kept beside the
    // sums. {{C, 96}, {D, 96}} gives 96 ticks each to classes 0 and 2, firstMelody 0 and
    // lastMelody 2.
    for (auto [pc, ticks] : notes) {
        unit.melody[pc] += ticks;
        if (unit.firstMelody < 0) unit.firstMelody = pc;
        unit.lastMelody = pc;
    }
    return unit;
}

TEST(ChordAnalysisTest, NamesUnits) {
    struct Case {
        const char* name;
        ChordAccumulator unit;
        std::string_view scale;
        const char* expected;
    };
    // The cases come in pairs that change one thing. C E G A is C6 over a bass C and Am7 over A. A
    // ninth in the accompaniment gives Cadd9, but in the melody it passes and leaves C. An open
    // fifth takes its third from the scale, unless the melody sounds one: E makes it C even with
    // the minor scale. The bass is written with "on", as in ConE.
    const Case kCases[] = {
        {"major triad", Unit({C, E, G}), kCMajorScale, "C"},
        {"minor triad", Unit({A, C, E}), kCMajorScale, "Am"},
        {"dominant seventh", Unit({G, B, D, F}), kCMajorScale, "G7"},
        {"major seventh", Unit({C, E, G, B}), kCMajorScale, "CM7"},
        {"minor seventh", Unit({D, F, A, C}), kCMajorScale, "Dm7"},
        {"diminished", Unit({B, D, F}), kCMajorScale, "Bdim"},
        {"augmented", Unit({C, E, Ab}), kCMajorScale, "Caug"},
        {"suspended fourth", Unit({C, F, G}), kCMajorScale, "Csus4"},
        {"sixth over its root", Unit({C, E, G, A}, C), kCMajorScale, "C6"},
        {"the same notes over A", Unit({C, E, G, A}, A), kCMajorScale, "Am7"},
        {"added ninth", Unit({C, E, G, D}), kCMajorScale, "Cadd9"},
        {"no third, major scale", Unit({C, G}), kCMajorScale, "C"},
        {"no third, minor scale", Unit({C, G}), kCMinorScale, "Cm"},
        {"a triad over its third", Unit({C, E, G}, E), kCMajorScale, "ConE"},
        {"a seventh keeps its mark over another bass", Unit({G, B, D, F}, B), kCMajorScale, "G7"},
        {"a passing ninth in the melody", WithMelody(Unit({C, E, G}, C), {{C, 96}, {D, 96}}),
         kCMajorScale, "C"},
        {"a passing major seventh in the melody", WithMelody(Unit({F, A, C}, F), {{E, 96}}),
         kCMajorScale, "F"},
        {"a passing seventh in the melody", WithMelody(Unit({C, E, G}), {{B, 96}, {C, 96}}),
         kCMajorScale, "C"},
        {"the accompaniment's seventh under the melody", WithMelody(Unit({G, B, D, F}), {{G, 96}}),
         kCMajorScale, "G7"},
        {"the melody's third over an open fifth", WithMelody(Unit({C, G}), {{E, 96}}), kCMinorScale,
         "C"},
        {"a melody alone", WithMelody(ChordAccumulator{}, {{A, 96}, {C, 48}, {E, 48}}),
         kCMajorScale, "Am"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // An empty UnitChord as the chord before keeps each case independent of the others.
        EXPECT_EQ(NameUnit(c.unit, c.scale, UnitChord{}).name, c.expected);
    }
}

TEST(ChordAnalysisTest, ASilentUnitContinuesTheChordBefore) {
    // With nothing before it to go on with, a silent unit is named "UnKnown", a word that
    // ChordsFromAnalysis has to understand as well.
    EXPECT_EQ(NameUnit(ChordAccumulator{}, kCMajorScale, UnitChord{}).name, "UnKnown");
    const UnitChord g7 = NameUnit(Unit({G, B, D, F}), kCMajorScale, UnitChord{});
    EXPECT_EQ(NameUnit(ChordAccumulator{}, kCMajorScale, g7).name, "G7");
}

TEST(ChordAnalysisTest, CountsUnitsAndNamesThemByRole) {
    // The channels not set below keep the enum's zero value, and they have no notes here.
    std::array<ChannelRole, kChannelCount> roles{};
    roles[0] = ChannelRole::Melody;
    roles[1] = ChannelRole::Accompaniment;
    roles[2] = ChannelRole::Bass;
    roles[3] = ChannelRole::Rhythm;
    TrackBuilder b;
    // Unit 0: C major over a bass C that holds into unit 1, which is F major.
    for (int note : {60, 64, 67}) b.Note(1, 0, note, 192);
    // The bass sounds until tick 288, which is 96 ticks into unit 1. Unit 1 is still expected as
    // plain F, with no mark of the C below it.
    b.Note(2, 0, 36, 288);
    for (int note : {65, 69, 72}) b.Note(1, 192, note, 192);
    // These four notes are foreign to F major and would spoil its name if the rhythm channel were
    // heard.
    for (int note : {61, 63, 66, 68}) b.Note(3, 192, note, 192);  // ignored role
    b.Note(0, 200, 72, 20);
    b.End(384);
    const ChordAnalysis analysis = AnalyseChords(b.Build(), roles, kRes);
    EXPECT_EQ(analysis.unitLength, 192);
    EXPECT_EQ(analysis.units, 2);
    ASSERT_EQ(analysis.unitNames.size(), 2u);
    EXPECT_EQ(analysis.unitNames[0], "C");
    EXPECT_EQ(analysis.unitNames[1], "F");
}

TEST(ChordAnalysisTest, UnitCountFollowsTheLastEvent) {
    const std::array<ChannelRole, kChannelCount> roles{};
    struct Case {
        std::int64_t end;
        std::int64_t units;
    };
    // A unit is 192 ticks and a begun unit counts in full: 384 gives 2, 385 gives 3, and an empty
    // track gives 0. The last case has 100000 units.
    for (const Case& c : {Case{384, 2}, Case{385, 3}, Case{0, 0}, Case{192 * 100000LL, 100000}}) {
        SCOPED_TRACE(c.end);
        TrackBuilder b;
        b.End(c.end);
        const ChordAnalysis analysis = AnalyseChords(b.Build(), roles, kRes);
        EXPECT_EQ(analysis.units, c.units);
        // units tells the full length while the names stop at kMaxChordUnits, so a loop over the
        // names must go by their own size.
        EXPECT_EQ(analysis.unitNames.size(),
                  static_cast<std::size_t>(std::min<std::int64_t>(c.units, kMaxChordUnits)));
    }
}

TEST(ChordAnalysisTest, NormalisesQualities) {
    // A suffix with no quality of its own becomes a single space, not an empty text.
    const std::pair<const char*, const char*> kCases[] = {
        {"m7", "m7"},   {"7sus4", "7sus4"}, {"<b5>", "<b5>"}, {"xsus4y", "sus4"}, {"m79", "m7"},
        {"69", "add9"}, {"9", "add9"},      {"M79", "M7"},    {"79", "7"},        {"monE", "m"},
        {"M7onE", " "}, {"", " "},          {"11", " "},
    };
    for (const auto& [suffix, quality] : kCases) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(NormaliseQuality(suffix), quality);
    }
}

TEST(ChordAnalysisTest, BeatChordsFromUnitNames) {
    auto song = SongData::CreateEmpty();
    song->Reset(3, 4, SongData::KeyIndexOf("G"), 1, test::Discarded());
    // Six names of two beats each fill the 12 beats. "UnKnown" becomes G, the tonic of the key set
    // above, and not the Dm7 before it; Bb is respelt as A#; the open bracket of "Dm7(9" and what
    // follows it are dropped.
    const std::vector<std::string> names = {"Dm7(9", "UnKnown", "G#7(b9", "CM7onE", "Bb", "C(9)"};
    ChordsFromAnalysis(names, 3, 4, 2, *song, test::Discarded());
    const char* kExpected[] = {"Dm7", "Dm7", "G ",  "G ",  "G#7",   "G#7",
                               "C ",  "C ",  "A# ", "A# ", "Cadd9", "Cadd9"};
    for (int beat = 0; beat < 12; ++beat) EXPECT_EQ(ChordA(*song, beat), kExpected[beat]) << beat;
    // Beat 12 is the first one past the three measures and must stay unwritten.
    EXPECT_EQ(ChordA(*song, 12), "----");
}

TEST(ChordAnalysisTest, BeatChordsFromXfChordEvents) {
    auto song = SongData::CreateEmpty();
    song->Reset(4, 4, 0, 1, test::Discarded());
    TrackBuilder b;
    b.XfChord(0, 0x31, 0)          // C major at beat 0
        .XfChord(4 * 96, 0x36, 8)  // A minor at beat 4
        .XfChord(8 * 96, 0x34, 0)  // F major at beat 8
        .End(16 * 96);
    const MidiTrack track = b.Build();
    ASSERT_TRUE(HasXfChords(track));
    ChordsFromXf(track, kRes, *song, test::Discarded());
    for (int beat = 0; beat <= 8; ++beat) EXPECT_EQ(ChordA(*song, beat), "Am") << beat;
    for (int beat = 9; beat < 16; ++beat) EXPECT_EQ(ChordA(*song, beat), "C ") << beat;
}

TEST(ChordAnalysisTest, XfRootsAndTypes) {
    struct Case {
        std::uint8_t root;
        std::uint8_t type;
        const char* chord;
    };
    // The low half of the root byte is the letter, 1 for C up to 7 for B, and the high half the
    // accidental, 3 for natural: 0x41 is C raised by one. 0x03 is E lowered by three, from class 4
    // to class 1, hence C#.
    const Case kCases[] = {
        {0x32, 4, "Dadd9"},    // D Maj(9)
        {0x41, 10, "C#m7"},    // C sharp min7
        {0x27, 29, "A#aug7"},  // B flat 7aug
        {0x03, 0, "C# "},      // E triple flat
        {0x39, 35, "C "},      // a letter outside 1..7 is C; a type beyond the table is major
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.chord);
        auto song = SongData::CreateEmpty();
        song->Reset(1, 4, 0, 1, test::Discarded());
        TrackBuilder b;
        // Both events carry the same chord, so the beat read below does not depend on which of
        // them covers it.
        b.XfChord(0, c.root, c.type).XfChord(96, c.root, c.type).End(384);
        ChordsFromXf(b.Build(), kRes, *song, test::Discarded());
        EXPECT_EQ(ChordA(*song, 1), c.chord);
    }
}

TEST(ChordAnalysisTest, XfChordsFarBeyondTheSongStayInside) {
    auto song = SongData::CreateEmpty();
    song->Reset(2, 4, 0, 1, test::Discarded());
    TrackBuilder b;
    // At 96 ticks per beat the second event lies more than a million beats out, while the song has
    // 8. Writing up to it without a limit would run past the beat array.
    b.XfChord(96, 0x35, 0).XfChord(0x7FFFFFF, 0x36, 8).End(0x7FFFFFF);
    ChordsFromXf(b.Build(), kRes, *song, test::Discarded());
    EXPECT_EQ(ChordA(*song, 7), "G ");
    EXPECT_EQ(ChordA(*song, 8), "----");
    EXPECT_FALSE(HasXfChords(TrackBuilder().Note(0, 0, 60, 10).Build()));
}

}  // namespace
}  // namespace kotoriba
