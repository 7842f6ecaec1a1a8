/*
 * Checks how a multi-track MIDI image becomes a set of tracks, how those tracks merge into one
 * list, and how a one-track image is split by channel. Inputs are built in code with MidiWriter
 * and go in either through a file in a temporary directory or as bytes in memory; the two routes
 * differ in what they report and accept. Results are read back as deltas, kinds and positions, and
 * the reports as lines held by the recorder. The recorder accumulates, so a test that makes
 * several reads clears it in between.
 */
#include "midi/midi_format1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/error_codes.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/track_events.h"

namespace kotoriba {
namespace {

using testing::Bytes;
using testing::MidiWriter;
using testing::TempDir;

// Conductor, melody on channel 1, drums on channel 10, without a master volume.
MidiWriter ThreeTracks() {
    MidiWriter writer(1, 480);
    writer.AddTrack().Tempo(0, 500000).TimeSignature(0, 4, 2).EndOfTrack(1920);
    writer.AddTrack()
        .TrackName(0, "melody")
        .Program(0, 0, 73)
        .NoteOn(0, 0, 60, 100)
        .NoteOff(480, 0, 60)
        .EndOfTrack();
    // Channel arguments count from 0, so 9 is the channel 10 named above. The two notes start at
    // ticks 0 and 480 and last 240 ticks each.
    writer.AddTrack()
        .NoteOn(0, 9, 36, 120)
        .NoteOff(240, 9, 36)
        .NoteOn(240, 9, 38, 110)
        .NoteOff(240, 9, 38)
        .EndOfTrack();
    return writer;
}

const Bytes kFullMasterVolume = {0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x7F, 0xF7};

Bytes DataOf(const MidiEvent& e) { return Bytes(e.Data(), e.Data() + e.length); }

// GoogleTest builds a new fixture for each test, so no test sees report lines left by another.
class MidiFormat1Test : public ::testing::Test {
  protected:
    TempDir dir;
    test::Findings recorder;
};

TEST_F(MidiFormat1Test, AddsAMasterVolumeToTheFirstTrackWithAChannel) {
    MidiFormat1 file =
        MidiFormat1::Read(ThreeTracks().WriteTo(dir.Path("three.mid")), recorder.reporter);
    // Reading from a path adds the volume without a report, whereas FromImage with true announces
    // it.
    EXPECT_TRUE(recorder.Lines().empty());
    ASSERT_EQ(file.TrackCount(), 3);
    EXPECT_EQ(file.State(), TrackState::Notes);
    EXPECT_EQ(file.Resolution(), 480);
    const MidiTrack& melody = file.Tracks()[1];
    ASSERT_GT(melody.Count(), 0);
    EXPECT_EQ(DataOf(melody.At(0)), kFullMasterVolume);
    EXPECT_EQ(melody.At(0).type, sysex::kMasterVolume);
    EXPECT_EQ(melody.At(1).type, meta::kTrackName);
    // -1 stands for no master volume: the conductor is passed over because none of its events has
    // a channel, and the drums because the melody track came first.
    EXPECT_EQ(file.Tracks()[0].MasterVolumeIndex(recorder.reporter), -1);
    EXPECT_EQ(file.Tracks()[2].MasterVolumeIndex(recorder.reporter), -1);
}

TEST_F(MidiFormat1Test, MergesIntoOneTrackInTrackOrder) {
    MidiFormat0 sequence =
        MidiFormat0::Read(ThreeTracks().WriteTo(dir.Path("three.mid")), recorder.reporter);
    EXPECT_TRUE(recorder.Lines().empty());
    EXPECT_EQ(sequence.Resolution(), 480);
    std::vector<std::pair<std::int64_t, std::int32_t>> kinds;  // tick, kind
    std::int64_t t = 0;
    for (const MidiEvent& e : sequence.Track()->Events()) {
        t += e.delta;
        kinds.emplace_back(t, static_cast<std::int32_t>(e.kind));
    }
    // Kind 16 is a joined note. After the first round the conductor gives its time signature, and
    // the melody its name, program and note, while the drums wait for tick 480. The tracks end at
    // 1920, 480 and 720, yet a single End of Track remains, at the latest of these.
    const std::vector<std::pair<std::int64_t, std::int32_t>> expected = {
        {0, 0xFF}, {0, 0xF0}, {0, 16},   {0, 0xFF},   {0, 0xFF},
        {0, 0xC0}, {0, 16},   {480, 16}, {1920, 0xFF}};
    EXPECT_EQ(kinds, expected);
    // Tick 0, first round: tempo (track 0), master volume (track 1), drum (track 2).
    EXPECT_EQ(sequence.Track()->At(0).type, meta::kTempo);
    EXPECT_EQ(sequence.Track()->At(2).channel, 9);
    EXPECT_EQ(sequence.Track()->At(6).note, 60);
}

TEST_F(MidiFormat1Test, FromImageAnnouncesTheAddedMasterVolume) {
    const Bytes image = ThreeTracks().Image();
    MidiFormat1 file = MidiFormat1::FromImage(image, true, recorder.reporter);
    EXPECT_EQ(
        recorder.Lines(),
        std::vector<std::string>{
            "M1DT03000016 マスターボリュームが設定されていませんでしたので127を設定しました。"});
    EXPECT_EQ(file.TrackCount(), 3);

    recorder.Clear();
    const Bytes format0 = [] {
        MidiWriter writer(0, 96);
        writer.AddTrack().EndOfTrack();
        return writer.Image();
    }();
    MidiFormat1 refused = MidiFormat1::FromImage(format0, true, recorder.reporter);
    EXPECT_EQ(refused.TrackCount(), 0);  // no format 0 fallback from memory
    EXPECT_EQ(recorder.Lines(),
              std::vector<std::string>{"M1DT03000002 フォーマット１ではありません。"});

    recorder.Clear();
    // The last argument caps the size. The 14-byte header chunk and the 8-byte head of the first
    // track already exceed 20, so the image accepted above is now refused.
    MidiFormat1 large = MidiFormat1::FromImage(image, true, recorder.reporter, 20);
    EXPECT_EQ(large.TrackCount(), 0);
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"M1DT03000019 データが大きすぎます。"});
}

TEST_F(MidiFormat1Test, AOneTrackFormat0FileIsSplitByChannel) {
    MidiWriter writer(0, 96);
    writer.AddTrack()
        .Tempo(0, 500000)
        .GmSystemOn(0)
        .NoteOn(10, 9, 36, 100)
        .NoteOn(5, 2, 64, 100)
        .NoteOff(5, 9, 36)
        .NoteOff(10, 2, 64)
        .EndOfTrack(4);
    MidiFormat1 file = MidiFormat1::Read(writer.WriteTo(dir.Path("zero.mid")), recorder.reporter);
    EXPECT_EQ(recorder.Lines(),
              std::vector<std::string>{"M1DT03000002 フォーマット１ではありません。"});
    // Channel c lands in track c + 1, so sixteen channels and the leading track make 17.
    ASSERT_EQ(file.TrackCount(), 17);
    EXPECT_EQ(file.Resolution(), 96);
    const auto& tracks = file.Tracks();
    EXPECT_EQ(tracks[0].At(0).type, meta::kTempo);
    EXPECT_EQ(tracks[1].At(0).type, sysex::kGmSystemOn);
    // In the source the drum sounds from 10 to 20, the other note from 15 to 30, and the end is at
    // 34. Deltas are counted afresh within each split track, so End of Track comes 34 - 10 = 24
    // after the drum note and 34 - 15 = 19 after the other.
    ASSERT_EQ(tracks[10].Count(), 2);  // the drum note, End of Track
    EXPECT_EQ(tracks[10].At(0).delta, 10);
    EXPECT_EQ(tracks[10].At(0).duration, 10);
    EXPECT_EQ(tracks[10].At(1).delta, 24);
    EXPECT_EQ(tracks[3].At(0).delta, 15);
    EXPECT_EQ(tracks[3].At(1).delta, 19);
    // Channels without a note must still get a track that ends in End of Track; back() relies on
    // this, since it may not be called on an empty list.
    for (const MidiTrack& track : tracks) {
        EXPECT_EQ(track.State(), TrackState::Notes);
        EXPECT_EQ(track.Events().back().type, meta::kEndOfTrack);
        EXPECT_EQ(track.Capacity(), kFileCapacity / 2);
    }
}

TEST_F(MidiFormat1Test, FromFormat0NeedsNotes) {
    MidiFormat0 sequence(kFileCapacity);
    // Splitting needs joined notes. A sequence in on/off form gives no tracks and one report.
    sequence.SetState(TrackState::OnOff);
    MidiFormat1 file = MidiFormat1::FromFormat0(sequence, recorder.reporter);
    EXPECT_EQ(file.TrackCount(), 0);
    EXPECT_EQ(recorder.Lines(),
              std::vector<std::string>{
                  "M1DT03000003 Midiのフォーマット１のデータで内部エラーが発生しました。"});
}

TEST_F(MidiFormat1Test, LargeEventWarningShowsOncePerTrack) {
    MidiWriter writer(1, 96);
    const std::string big(300, 'x');
    writer.AddTrack().Text(0, big).Text(0, big).EndOfTrack();
    writer.AddTrack().Text(0, big).NoteOn(0, 0, 60, 1).NoteOff(1, 0, 60).EndOfTrack();
    MidiFormat1::Read(writer.WriteTo(dir.Path("big.mid")), recorder.reporter);
    int warnings = 0;
    // Searching from position 0 with rfind can match only at the start of the line, so this adds 1
    // for each line with that prefix.
    for (const std::string& line : recorder.Lines()) warnings += line.rfind("MDTK0D00000B", 0) == 0;
    EXPECT_EQ(warnings, 2);
    // Three stored texts give three lines, and one warning for each of the two tracks brings the
    // total to 5.
    EXPECT_EQ(recorder.Lines().size(), 5u);  // and MUEV for each stored text
}

// The reader merges a format 1 file inside the one list it reads every track into;
// the result, and what is reported, must be those of reading the tracks apart and
// merging them.
TEST_F(MidiFormat1Test, ReadingMergedEqualsMergingTheTracksRead) {
    MidiWriter withVolume(1, 96);
    withVolume.AddTrack().NoteOn(0, 2, 60, 90).NoteOff(10, 2, 60).EndOfTrack();
    withVolume.AddTrack().MasterVolume(0, 100).NoteOn(0, 3, 62, 90).NoteOff(5, 3, 62).EndOfTrack();
    MidiWriter refusedChunk(1, 96);  // tracks 2 and 3 stay empty; the volume goes to track 0
    refusedChunk.AddTrack().Tempo(0, 400000).EndOfTrack(96);
    refusedChunk.AddTrack("MTrq").NoteOn(0, 0, 60, 90).NoteOff(10, 0, 60).EndOfTrack();
    refusedChunk.AddTrack().NoteOn(0, 1, 60, 90).NoteOff(10, 1, 60).EndOfTrack();
    MidiWriter overfull(1, 96);  // more events than one track holds: the merge keeps what fits
    for (int t = 0; t < 3; ++t) {
        testing::MidiChunk& chunk = overfull.AddTrack();
        // This event sets the status byte; the raw events that follow carry a lone data byte and
        // depend on running status.
        chunk.Raw(0, {static_cast<std::uint8_t>(0xD0 | t), 1});
        // The comparison becomes a delta of 1 for one event in three and 0 otherwise. The three
        // tracks therefore share their ticks, and the merge has to take turns among them right up
        // to the point where the list is full.
        for (int i = 0; i < 50000; ++i) chunk.Raw(i % 3 == 0, {static_cast<std::uint8_t>(i % 128)});
        chunk.NoteOn(0, t, 60, 90).NoteOff(4, t, 60).EndOfTrack();
    }
    const struct {
        const char* name;
        Bytes image;
    } cases[] = {
        {"master volume added", ThreeTracks().Image()},
        {"master volume present", withVolume.Image()},
        {"refused chunk", refusedChunk.Image()},
        {"overfull", overfull.Image()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        const MidiFormat0 read = MidiFormat0::Read(c.image, recorder.reporter);
        // Copied before the clear, because the second route writes to the same recorder.
        const std::vector<std::string> reports = recorder.Lines();
        recorder.Clear();
        MidiFormat0 merged(kFileCapacity);
        // False keeps an added volume unannounced, as Read does; with true the report lists would
        // differ in the first case.
        MidiFormat1::FromImage(c.image, false, recorder.reporter)
            .MergeInto(merged, recorder.reporter);
        EXPECT_EQ(reports, recorder.Lines());
        EXPECT_EQ(read.Resolution(), merged.Resolution());
        EXPECT_EQ(testing::FieldsOf(read.Track()->Events()),
                  testing::FieldsOf(merged.Track()->Events()));
    }
}

}  // namespace
}  // namespace kotoriba
