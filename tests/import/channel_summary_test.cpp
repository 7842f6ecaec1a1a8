/*
 * Checks the texts that describe a file's channels. The first test asks for names directly; the
 * second writes a small MIDI file, reads it back as MidiFormat0, summarises it and compares the
 * finished row texts, so reader, summary and wording are tried together.
 */
#include "import/channel_summary.h"

#include <gtest/gtest.h>

#include "support/findings.h"
#include "support/import_fixtures.h"
#include "support/midi_writer.h"

namespace kotoriba {
namespace {

TEST(ChannelSummaryTest, NamesProgramsAndNotes) {
    EXPECT_EQ(GmProgramName(0), "アコースティック・ピアノ");
    EXPECT_EQ(GmProgramName(77), "尺八");
    EXPECT_EQ(GmProgramName(127), "銃声");
    EXPECT_EQ(GmProgramName(128), "");
    // Numbers outside 0 to 127 give an empty name.
    EXPECT_EQ(GmProgramName(-1), "");
    EXPECT_EQ(NoteName(60), "C4");
    EXPECT_EQ(NoteName(0), "C-1");
    EXPECT_EQ(NoteName(127), "G9");
    // The octave is the note divided by 12, less one: 70 / 12 is 5, so octave 4, and the remainder
    // 10 is A#. Black keys are written as sharps.
    EXPECT_EQ(NoteName(70), "A#4");
}

// The first program change counts; a channel without one is a piano; the
// range spans the sounding notes only; the melody is the high, stepping line.
TEST(ChannelSummaryTest, SummarisesEachChannel) {
    testing::TempDir dir;
    testing::MidiWriter writer(0, 96);
    // The events are given by absolute tick and grouped by channel, not in order of time.
    testing::TimedChunk()
        .Program(2, 0, 73)
        .Program(2, 96, 40)
        .Note(2, 0, 79, 96)
        .Note(2, 96, 81, 96)
        .Note(2, 192, 83, 96)
        .Note(2, 288, 84, 96)
        .Note(4, 0, 36, 384)
        .End(384)
        .WriteInto(writer.AddTrack());
    const MidiFormat0 sequence =
        MidiFormat0::Read(writer.WriteTo(dir.Path("a.mid")), test::Discarded());
    const SequenceSummary summary = SummariseSequence(sequence, test::Discarded());
    EXPECT_EQ(summary.melodyChannel, 2);
    // Rows count channels from 1, so index 2 reads as Channel 3. The flute at tick 0 stands, not
    // the program set at tick 96.
    EXPECT_EQ(ChannelRowText(2, summary.channels[2]), "Channel 3  フルート  G5〜C6");
    EXPECT_EQ(ChannelRowText(4, summary.channels[4]),
              "Channel 5  アコースティック・ピアノ  C2〜C2");
    // A channel with no notes has no range after its name.
    EXPECT_EQ(ChannelRowText(0, summary.channels[0]), "Channel 1  アコースティック・ピアノ");
}

}  // namespace
}  // namespace kotoriba
