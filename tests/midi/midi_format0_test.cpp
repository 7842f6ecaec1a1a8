/*
 * Drives MidiFormat0 through whole files: reading, writing, rescaling and trimming, on good input
 * and on damaged bytes. MidiWriter builds the images, Read turns them into a track in
 * TrackState::Notes, and Notes() flattens that track to absolute ticks for comparison. Problems
 * arrive as lines in test::Findings, which pile up until Clear(), so tests that check several
 * reads clear it between them. Some tests compare two routes to one result: file against memory,
 * and ReadBackNotes against building and parsing the image.
 */
#include "midi/midi_format0.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "midi/midi_format1.h"
#include "report/error_codes.h"
#include "support/findings.h"
#include "support/midi_writer.h"

namespace kotoriba {
namespace {

using testing::Bytes;
using testing::MidiWriter;
using testing::TempDir;

// start is in ticks from the beginning of the track, unlike MidiEvent::delta, which counts from
// the event before. The defaulted operator== compares all five fields.
struct NoteRow {
    std::int64_t start;
    std::int32_t channel;
    std::int32_t note;
    std::int32_t velocity;
    std::int32_t duration;
    bool operator==(const NoteRow&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and prints rows with it when a
// comparison fails, so it has to stay in the namespace of NoteRow.
std::ostream& operator<<(std::ostream& out, const NoteRow& n) {
    return out << "{" << n.start << ", ch " << n.channel << ", " << n.note << ", v " << n.velocity
               << ", d " << n.duration << "}";
}

// Adds up delta before testing the kind, so a tempo or control change between two notes still
// moves the later one. The sequence must have a track, since Track() is dereferenced.
std::vector<NoteRow> Notes(const MidiFormat0& sequence) {
    std::vector<NoteRow> notes;
    std::int64_t t = 0;
    for (const MidiEvent& e : sequence.Track()->Events()) {
        t += e.delta;
        if (e.kind == EventKind::Note)
            notes.push_back({t, e.channel, e.note, e.velocity, e.duration});
    }
    return notes;
}

Bytes ReadAll(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // result, which the size checks of the callers then catch or compare.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A small tune: tempo, program, three notes, the last held over a rest.
MidiWriter Tune(int format = 0) {
    MidiWriter writer(format, 96);
    // The second note ends with a note-on of velocity 0, which MIDI treats as a note-off. In ticks
    // the notes span 0 to 96, 96 to 144 and 192 to 384.
    writer.AddTrack()
        .Tempo(0, 600000)
        .TimeSignature(0, 3, 2)
        .Program(0, 0, 77)
        .NoteOn(0, 0, 60, 100)
        .NoteOff(96, 0, 60)
        .NoteOn(0, 0, 62, 90)
        .NoteOn(48, 0, 62, 0)
        .NoteOn(48, 0, 64, 80)
        .NoteOff(192, 0, 64)
        .EndOfTrack(0);
    return writer;
}

const std::vector<NoteRow> kTuneNotes = {
    {0, 0, 60, 100, 96}, {96, 0, 62, 90, 48}, {192, 0, 64, 80, 192}};

// GoogleTest builds a new fixture for each test, so files and reports do not carry over from one
// test to the next. Within a test the reports add up.
class MidiFormat0Test : public ::testing::Test {
  protected:
    TempDir dir;
    test::Findings recorder;
};

TEST_F(MidiFormat0Test, ReadsAFormat0FileIntoNotes) {
    MidiFormat0 sequence =
        MidiFormat0::Read(Tune().WriteTo(dir.Path("tune.mid")), recorder.reporter);
    EXPECT_TRUE(recorder.Lines().empty());
    EXPECT_EQ(sequence.State(), TrackState::Notes);
    EXPECT_EQ(sequence.Resolution(), 96);
    EXPECT_EQ(Notes(sequence), kTuneNotes);
    // The file stores the denominator as a power of two, 2 for 4, and the getter packs 3/4 as
    // 0x0304. At 96 ticks a quarter note, a measure is 3 * 96 = 288 ticks.
    EXPECT_EQ(sequence.TimeSignature(), 0x0304);
    EXPECT_EQ(sequence.MeasureTicks(), 288);
    EXPECT_EQ(sequence.Track()->At(0).value, 600000);
}

TEST_F(MidiFormat0Test, AMacBinaryHeaderIsSkipped) {
    MidiFormat0 plain = MidiFormat0::Read(Tune().WriteTo(dir.Path("plain.mid")), recorder.reporter);
    // Comparing with the plain file pins the offset: header and track have to be read from where
    // the MIDI data starts, not from byte 0 of the file.
    MidiFormat0 wrapped = MidiFormat0::Read(Tune().WithMacBinary().WriteTo(dir.Path("wrapped.mid")),
                                            recorder.reporter);
    EXPECT_TRUE(recorder.Lines().empty());
    EXPECT_EQ(Notes(wrapped), Notes(plain));
    EXPECT_EQ(wrapped.Resolution(), 96);
}

TEST_F(MidiFormat0Test, AFormat0FileOfTwoTracksGivesNoEvents) {
    MidiWriter writer(0, 96);
    writer.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack();
    writer.AddTrack().EndOfTrack();
    MidiFormat0 sequence =
        MidiFormat0::Read(writer.WriteTo(dir.Path("two.mid")), recorder.reporter);
    // ReadHeader on its own answers two tracks in format 0 with M0DT04000003. Read gives just this
    // M1DT line instead, and still hands back a track, though an empty one.
    EXPECT_EQ(recorder.Lines(),
              std::vector<std::string>{"M1DT03000002 フォーマット１ではありません。"});
    EXPECT_EQ(sequence.State(), TrackState::Notes);
    EXPECT_EQ(sequence.Track()->Count(), 0);
}

TEST_F(MidiFormat0Test, WritesFormat0WithoutRunningStatus) {
    // A new sequence has a resolution of 960, which is the 0x03 0xC0 in the header below.
    MidiFormat0 sequence(kFileCapacity);
    MidiTrack& track = *sequence.Track();
    track.AddTempo(500000, recorder.reporter);
    track.AddProgramChange(0, 77, recorder.reporter);
    // AddNote takes channel, delta, note, velocity and duration, so the second note starts 480
    // ticks after the first, exactly when the first one ends.
    track.AddNote(0, 0, 60, 100, 480);
    track.AddNote(0, 480, 62, 100, 480);
    track.AddEndOfTrack(0, recorder.reporter);
    ASSERT_TRUE(sequence.Write(dir.Path("play.mid"), recorder.reporter));
    EXPECT_TRUE(recorder.Lines().empty());

    const Bytes image = ReadAll(dir.Path("play.mid"));
    const Bytes header = {'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                          0,   0,   1,   0x03, 0xC0, 'M', 'T', 'r', 'k'};
    ASSERT_GE(image.size(), header.size());
    EXPECT_EQ(Bytes(image.begin(), image.begin() + header.size()), header);
    // 480 is 3 * 128 + 96, hence the delta bytes 0x83 0x60. Each note-off has velocity 64 and
    // comes before the note-on of the same tick. The End of Track was added at tick 480 but is
    // written behind the last note-off, at 960.
    const Bytes body = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
                        0x00, 0xC0, 77,                            // program
                        0x00, 0x90, 60,   100,                     // first note
                        0x83, 0x60, 0x80, 60,   64,                // its note-off
                        0x00, 0x90, 62,   100,                     // second note, its own status
                        0x83, 0x60, 0x80, 62,   64,   0x00, 0xFF, 0x2F, 0x00};
    // The body starts after the 14-byte header chunk and the 8 bytes of track id and length.
    EXPECT_EQ(Bytes(image.begin() + 22, image.end()), body);
    // The body is 32 bytes long, so the last of the four big-endian length bytes holds the whole
    // size.
    EXPECT_EQ(image[21], body.size());

    // The sequence is back in Notes, parsed from the bytes written.
    EXPECT_EQ(sequence.State(), TrackState::Notes);
    EXPECT_EQ(Notes(sequence),
              (std::vector<NoteRow>{{0, 0, 60, 100, 480}, {480, 0, 62, 100, 480}}));
}

TEST_F(MidiFormat0Test, WriteThenReadKeepsTheNotesThatCanSound) {
    MidiFormat0 sequence(kFileCapacity);
    sequence.SetResolution(96);
    MidiTrack& track = *sequence.Track();
    track.AddNote(0, 0, 60, 100, 50);
    track.AddNote(0, 0, 64, 0, 50);   // silent
    track.AddNote(1, 10, 67, 70, 0);  // no length
    // The delta of 10 on the dropped note still counts, which is why this one starts at tick 10.
    // Its note-off comes more than 0x1FFFFF ticks after the event before it, so the delta needs a
    // variable-length quantity of four bytes.
    track.AddNote(9, 0, 36, 127, 0x300000);
    track.AddNote(0, 20, 72, 1, 5);
    track.AddEndOfTrack(0, recorder.reporter);
    ASSERT_TRUE(sequence.Write(dir.Path("round.mid"), recorder.reporter));
    MidiFormat0 back = MidiFormat0::Read(dir.Path("round.mid"), recorder.reporter);
    const std::vector<NoteRow> expected = {
        {0, 0, 60, 100, 50}, {10, 9, 36, 127, 0x300000}, {30, 0, 72, 1, 5}};
    EXPECT_EQ(Notes(back), expected);
    // Write leaves the sequence as parsed from its own output, so the silent note and the one
    // without length are gone here too.
    EXPECT_EQ(Notes(sequence), expected);
    EXPECT_EQ(back.Resolution(), 96);
    EXPECT_TRUE(recorder.Lines().empty());
}

TEST_F(MidiFormat0Test, ATrackWithoutEndOfTrackIsStillWrittenWhole) {
    MidiWriter writer(0, 96);
    writer.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60);
    MidiFormat0 sequence =
        MidiFormat0::Read(writer.WriteTo(dir.Path("open.mid")), recorder.reporter);
    // With no End of Track to stop at, the writer still has to reach the last note-off, and its
    // output has to read back without a report.
    ASSERT_TRUE(sequence.Write(dir.Path("closed.mid"), recorder.reporter));
    EXPECT_EQ(Notes(MidiFormat0::Read(dir.Path("closed.mid"), recorder.reporter)),
              (std::vector<NoteRow>{{0, 0, 60, 100, 10}}));
    EXPECT_TRUE(recorder.Lines().empty());
}

TEST_F(MidiFormat0Test, FileErrorsEndOnlyTheOperation) {
    const std::filesystem::path missing = dir.Path("missing.mid");
    // A failed read still returns a sequence that can be used: state Notes, a track present, no
    // events in it.
    MidiFormat0 sequence = MidiFormat0::Read(missing, recorder.reporter);
    EXPECT_EQ(sequence.State(), TrackState::Notes);
    EXPECT_EQ(sequence.Track()->Count(), 0);
    const std::string cannotOpen =
        "GENE01000007 "
        "ファイルが開けませんでした。ファイルリストを絶対パスで記述してみてください。\n"
        "あるいは、出力フォルダや作業フォルダの設定などを確認してください。 [";
    // One report, the path inside it: no bare path in a box of its own.
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{cannotOpen + missing.string() + "]"});

    recorder.Clear();
    MidiFormat0 tune = MidiFormat0::Read(Tune().WriteTo(dir.Path("tune.mid")), recorder.reporter);
    // The parent folder does not exist, so opening the file fails, and the report repeats the
    // system's error text after the path.
    const std::filesystem::path unwritable = dir.Path("no-such-folder") / "out.mid";
    EXPECT_FALSE(tune.Write(unwritable, recorder.reporter));
    const std::string cannotWrite = Describe(gene::kCannotWriteFile);
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{cannotWrite + " [" + unwritable.string() +
                                                         " (No such file or directory)]"});
    EXPECT_EQ(Notes(tune), kTuneNotes);  // nothing of the song is lost
}

TEST_F(MidiFormat0Test, TheWriterStopsAtItsCapacity) {
    MidiFormat0 sequence(600);  // 344 bytes for events
    // Each note takes eight bytes here, four for the note-on and four for the note-off, so 90
    // notes would need 720 bytes and about 43 fit into 344.
    for (int i = 0; i < 90; ++i) sequence.Track()->AddNote(0, 10, 60, 100, 5);
    sequence.Track()->AddEndOfTrack(0, recorder.reporter);
    // Running out of room gives one report, yet Write returns true. A caller that must know about
    // the cut has to look at the reports, not at the result.
    EXPECT_TRUE(sequence.Write(dir.Path("full.mid"), recorder.reporter));  // what fits is written
    EXPECT_EQ(recorder.Lines(),
              std::vector<std::string>{"MDTK0D00001A データの追加に失敗しました。"});
    EXPECT_LE(ReadAll(dir.Path("full.mid")).size(), 14u + 600u - 256u);
    EXPECT_GT(Notes(sequence).size(), 30u);
}

TEST_F(MidiFormat0Test, LoadReadsAtMostTheCapacity) {
    const Bytes image = Tune().Image();
    const std::filesystem::path path = testing::WriteBytes(dir.Path("tune.mid"), image);
    // The capacities stand for nothing, part of the file, exactly the file and more than the file.
    // Load has to stop at the smaller of file size and capacity, and a cut is neither a failure
    // nor a report.
    for (const std::int32_t capacity : {0, 20, static_cast<std::int32_t>(image.size()), 4096}) {
        SCOPED_TRACE(capacity);
        MidiFormat0 sequence(capacity);
        ASSERT_TRUE(sequence.Load(path, recorder.reporter));
        const std::size_t n = std::min<std::size_t>(image.size(), capacity);
        EXPECT_EQ(Bytes(sequence.Image().begin(), sequence.Image().end()),
                  Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n)));
    }
    EXPECT_TRUE(recorder.Lines().empty());
}

TEST_F(MidiFormat0Test, PiecesOfReadAnnounceWhatFails) {
    struct Case {
        const char* name;
        Bytes image;
        // The one report expected from ReadHeader; empty means that the header is accepted.
        std::string line;
    };
    MidiWriter two(0, 96);
    two.AddTrack().EndOfTrack();
    two.AddTrack().EndOfTrack();
    const Case kCases[] = {
        {"no MThd",
         {'R', 'I', 'F', 'F', 0, 0, 0, 0},
         "M0DT04000004 MIDIファイルではないか、壊れています。"},
        {"format 1", Tune(1).Image(), "M0DT04000001 フォーマット0のファイルではありません。"},
        {"two tracks", two.Image(), "M0DT04000003 トラック数に誤りがあります。"},
        {"one-track format 0", Tune().WithMacBinary().Image(), ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        MidiFormat0 sequence(kFileCapacity);
        // Load succeeds even for bytes without MThd and leaves the sequence in Raw; refusing them
        // is up to ReadHeader.
        ASSERT_TRUE(
            sequence.Load(testing::WriteBytes(dir.Path("piece.mid"), c.image), recorder.reporter));
        EXPECT_EQ(sequence.State(), TrackState::Raw);
        EXPECT_EQ(sequence.ReadHeader(&recorder.reporter), c.line.empty());
        EXPECT_EQ(recorder.Lines(),
                  c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        if (c.line.empty()) {
            // The accepted image has a MacBinary header in front, yet the position is 14: it
            // counts from MThd and stands just behind the header chunk, where the track chunk
            // begins.
            EXPECT_EQ(sequence.Position(), 14);
            EXPECT_EQ(sequence.Resolution(), 96);
        }
    }
}

TEST_F(MidiFormat0Test, SequenceOperations) {
    MidiFormat0 sequence =
        MidiFormat0::Read(Tune().WriteTo(dir.Path("tune.mid")), recorder.reporter);
    // 6/8 at 96 ticks a quarter note is 6 * 96 * 4 / 8 = 288, the same length as the file's own
    // 3/4. The 4/4 set next gives 4 * 96 = 384, and the copy has to take that override along.
    sequence.SetTimeSignatureOverride(0x0608);
    EXPECT_EQ(sequence.MeasureTicks(), 288);
    sequence.SetTimeSignatureOverride(0x0404);
    MidiFormat0 copy = MidiFormat0::Copy(sequence, recorder.reporter);
    EXPECT_EQ(copy.TimeSignatureOverride(), 0x0404);
    EXPECT_EQ(copy.MeasureTicks(), 384);
    EXPECT_EQ(Notes(copy), kTuneNotes);

    EXPECT_TRUE(copy.HasChannel(0, recorder.reporter));
    EXPECT_FALSE(copy.HasChannel(1, recorder.reporter));
    // Each event left must be on channel 0, which one with kNoChannel would fail, while the notes
    // keep their start ticks.
    copy.KeepChannel(0);
    for (const MidiEvent& e : copy.Track()->Events()) EXPECT_EQ(e.channel, 0);
    EXPECT_EQ(Notes(copy), kTuneNotes);

    // 960 / 96 is 10, so starts and durations grow tenfold: the last note had 192 for both and now
    // has 1920.
    copy.RescaleTo(960, recorder.reporter);
    EXPECT_EQ(copy.Resolution(), 960);
    EXPECT_EQ(Notes(copy).back(), (NoteRow{1920, 0, 64, 80, 1920}));
    EXPECT_TRUE(recorder.Lines().empty());

    MidiFormat0 late(kFileCapacity);
    late.SetResolution(96);
    late.Track()->AddNote(0, 400, 60, 100, 10);
    late.Track()->AddNote(0, 10, 62, 100, 10);
    late.Track()->AddEndOfTrack(0, recorder.reporter);
    // Trimming goes by whole measures and returns the ticks cut. The first note is at 400 and a
    // measure is 384 ticks, so 384 are cut and the note keeps its place 16 ticks into the measure.
    EXPECT_EQ(late.TrimToFirstNote(recorder.reporter), 384);
    EXPECT_EQ(Notes(late).front().start, 16);

    MidiFormat0 empty(kFileCapacity);
    empty.SetResolution(0);
    // A resolution of 0 must not lead to a measure of 0 ticks; the result is 384, the length of
    // 4/4 at 96 ticks a quarter note.
    EXPECT_EQ(empty.MeasureTicks(), 384);
}

// Damaged files, each named after its defect. None may crash, read outside
// its bytes or hang; each gives its report and keeps what can be kept.
TEST_F(MidiFormat0Test, BrokenFilesGiveTheirReportsAndFallbacks) {
    struct Case {
        const char* name;
        Bytes image;
        // The reports in the order in which they must come; notes is the number of notes that
        // survive the reading.
        std::vector<std::string> lines;
        std::size_t notes;
    };
    // claimed replaces the length field of the chunk, and 0 keeps the true length. The body gets
    // no End of Track unless its bytes contain one.
    auto format0 = [](std::initializer_list<std::uint8_t> body, std::uint32_t claimed = 0) {
        MidiWriter writer(0, 96);
        testing::MidiChunk& chunk = writer.AddTrack();
        chunk.Append(Bytes(body));
        if (claimed != 0) chunk.ClaimLength(claimed);
        return writer.Image();
    };
    const std::string kInternal = "MDTK0D000001 Midiのトラックデータで内部エラーが発生しました。";
    const std::string kUndefined = "MDTK0D000002 未定義のMIDIイベントが含まれていました。";
    const std::string kLargeEvent = "MDTK0D00000B サイズが大きすぎるイベントが含まれています。";
    const std::string kLargeData =
        "MUEV06000001 "
        "イベントのデータサイズが大きすぎます。MFiの機種依存の音色設定が含まれている場合は問題あり"
        "ません。";
    const std::string kFewerChunks =
        "M1DT00000000 Midiのフォーマット１のデータでエラーが発生しました。";

    // 300 tracks are announced and one is present: first the count is reported, then the
    // shortfall, and the one track is still read.
    MidiWriter manyTracks(1, 96);
    manyTracks.ClaimTracks(300);
    manyTracks.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack();
    MidiWriter fewer(1, 96);
    fewer.ClaimTracks(3);
    fewer.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack();
    // A chunk with an unknown id ends the whole import, so the well-formed track behind it yields
    // no notes either. The ids XFIH and XFKM in the next image do pass as tracks.
    MidiWriter unknownChunk(1, 96);
    unknownChunk.AddTrack("JUNK").NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack();
    unknownChunk.AddTrack().NoteOn(0, 0, 62, 100).NoteOff(10, 0, 62).EndOfTrack();
    MidiWriter xfChunks(1, 96);
    xfChunks.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack();
    xfChunks.AddTrack("XFIH").Text(0, "info").EndOfTrack();
    xfChunks.AddTrack("XFKM").Lyric(0, "ka").EndOfTrack();
    // Two volumes within the first track and a third in the second give two different reports, one
    // with an MDTK code for the track and one with an M1DT code for the file.
    MidiWriter masterVolumes(1, 96);
    masterVolumes.AddTrack().MasterVolume(0, 100).MasterVolume(0, 90).EndOfTrack();
    masterVolumes.AddTrack()
        .MasterVolume(0, 80)
        .NoteOn(0, 0, 60, 100)
        .NoteOff(10, 0, 60)
        .EndOfTrack();
    // A length of 300 is over the 256 bytes that MidiEvent::SetData takes quietly, so two lines
    // are expected: one from the track and one from the event's buffer.
    Bytes longText = {0x00, 0xFF, 0x01, 0x82, 0x2C};  // 300 bytes
    longText.resize(longText.size() + 300, 'a');
    longText.insert(longText.end(), {0x00, 0xFF, 0x2F, 0x00});
    MidiWriter large(0, 96);
    large.AddTrack().Append(longText);
    // Together with this first event the loop makes kMaxEventsPerTrack + 1 program changes, one
    // more than the limit.
    Bytes programs = {0x00, 0xC0, 0x05};  // then program changes under running status
    for (int i = 0; i < kMaxEventsPerTrack; ++i) programs.insert(programs.end(), {0x00, 0x05});
    MidiWriter crowded(0, 96);
    crowded.AddTrack().Append(programs);

    // Chunk lengths past the data, 0x7FFFFFF0 and 0xFFFFFFFF on a few bytes, give kInternal and no
    // notes. Bad values are repaired and reading goes on: in note-above-127.mid the numbers 200
    // and 201 share one report, and note 60 still counts. A tempo whose length byte says 1 but
    // which has three bytes after it gives no report, and the note behind it survives. Status 0xF4
    // gives no report either, but there the open note is lost.
    const Case kCases[] = {
        {"not-midi.mid",
         {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'},
         {"M1DT03000004 MIDIファイルではないか、壊れています。"},
         0},
        {"empty.mid", {}, {"M1DT03000004 MIDIファイルではないか、壊れています。"}, 0},
        {"header-only.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1}, {kFewerChunks}, 0},
        {"hundreds-of-tracks.mid",
         manyTracks.Image(),
         {"M1DT03000001 トラック数のエラーです。", kFewerChunks},
         1},
        {"fewer-chunks-than-announced.mid", fewer.Image(), {kFewerChunks}, 1},
        {"unknown-chunk-id.mid",
         unknownChunk.Image(),
         {"MDTK0D000007 MIDIファイルではないか、壊れています。"},
         0},
        {"xf-chunks-read-as-tracks.mid", xfChunks.Image(), {}, 1},
        {"chunk-longer-than-file.mid",
         format0({0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0}, 0x7FFFFFF0),
         {kInternal},
         0},
        {"chunk-length-overflows.mid", format0({0x00, 0x90, 60, 100}, 0xFFFFFFFF), {kInternal}, 0},
        {"no-end-of-track.mid", format0({0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0}), {}, 1},
        {"running-status-before-any-status.mid",
         format0({0x00, 0x3C, 0x40, 0x10, 0x3C, 0x00}),
         {kUndefined},
         0},
        {"undefined-status-f4.mid",
         format0({0x00, 0x90, 60, 100, 0x10, 0xF4, 0x00, 0x00, 0xFF, 0x2F, 0x00}),
         {},
         0},
        {"truncated-vlq.mid", format0({0x00, 0x90, 60, 100, 0x81, 0x82}), {kInternal}, 0},
        {"five-byte-vlq.mid",
         format0({0x00, 0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 60, 0, 0x00, 0xFF, 0x2F,
                  0x00}),
         {},
         1},
        {"sysex-without-end.mid",
         format0({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01}),
         {kInternal},
         0},
        {"sysex-escape-past-end.mid", format0({0x00, 0xF7, 0x7F, 0x01}), {}, 0},
        {"meta-length-past-end.mid",
         format0({0x00, 0xFF, 0x05, 0x8F, 0xFF, 0xFF, 0x7F, 'l', 'a'}),
         {kInternal},
         0},
        {"tempo-length-disagrees.mid",
         format0(
             {0x00, 0xFF, 0x51, 0x01, 0x07, 0xA1, 0x20, 0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0}),
         {},
         1},
        {"tempo-zero.mid",
         format0({0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0xFF, 0x2F, 0x00}),
         {"MDTK0D000005 テンポに誤りがあります。"},
         0},
        {"time-signature-zero.mid",
         format0({0x00, 0xFF, 0x58, 0x04, 0, 2, 24, 8, 0x00, 0xFF, 0x2F, 0x00}),
         {"MDTK0D000027 拍子に異常が発生しました。"},
         0},
        {"program-above-127.mid",
         format0({0x00, 0xC0, 0x80, 0x00, 0xFF, 0x2F, 0x00}),
         {"MDTK0D00000C プログラム・チェンジで不正な番号がありました。0に調整しました。"},
         0},
        {"note-above-127.mid",
         format0({0x00, 0x90, 60,   100,  0x00, 0x90, 0xC8, 100,  0x00, 0x90,
                  0xC9, 100,  0x10, 0x80, 60,   0,    0x00, 0xFF, 0x2F, 0x00}),
         {"MDTK0D000017 内部処理のエラーでノートナンバーが異常になりましたので０に修正しました。"},
         1},
        {"event-of-300-bytes.mid", large.Image(), {kLargeEvent, kLargeData}, 0},
        {"more-events-than-a-track-holds.mid",
         crowded.Image(),
         {"MDTK0D000006 データの量が多すぎます。"},
         0},
        {"master-volumes.mid",
         masterVolumes.Image(),
         {"MDTK0D000011 複数のマスターボリュームが設定されています。",
          "M1DT03000006 マスターボリュームが複数設定されています。"},
         1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        MidiFormat0 sequence =
            MidiFormat0::Read(testing::WriteBytes(dir.Path(c.name), c.image), recorder.reporter);
        EXPECT_EQ(recorder.Lines(), c.lines);
        // Only bytes that are no MIDI file at all give a box; every repair,
        // skip and cut that the reading went on from is a notice.
        std::vector<std::string> refusals;
        // The space at the end of each prefix makes the whole code match, not just the beginning
        // of a longer one.
        std::ranges::copy_if(c.lines, std::back_inserter(refusals), [](const std::string& line) {
            return line.starts_with("M1DT03000004 ") || line.starts_with("MDTK0D000007 ");
        });
        EXPECT_EQ(recorder.Boxes(), refusals);
        EXPECT_EQ(sequence.State(), TrackState::Notes);
        // ASSERT rather than EXPECT, because Notes() dereferences the track right after.
        ASSERT_NE(sequence.Track(), nullptr);
        EXPECT_EQ(Notes(sequence).size(), c.notes);
        // The same bytes read from memory: the same reports, the same notes.
        recorder.Clear();
        MidiFormat0 fromMemory = MidiFormat0::Read(c.image, recorder.reporter);
        EXPECT_EQ(recorder.Lines(), c.lines);
        EXPECT_EQ(fromMemory.State(), TrackState::Notes);
        ASSERT_NE(fromMemory.Track(), nullptr);
        EXPECT_EQ(Notes(fromMemory), Notes(sequence));
        EXPECT_EQ(fromMemory.Resolution(), sequence.Resolution());
    }
}

TEST_F(MidiFormat0Test, TheRunningStatusBelongsToTheFileBeingRead) {
    // A file whose track starts with data bytes has no status to run on, whatever
    // the file read before it ended with.
    MidiWriter endsUnderNoteOn(0, 96);
    // The track ends with note-on status in force: 60 with velocity 0 ends the note under running
    // status.
    endsUnderNoteOn.AddTrack().NoteOn(0, 0, 60, 100).Raw(96, {60, 0});
    MidiWriter startsWithData(0, 96);
    startsWithData.AddTrack().Raw(0, {62, 100}).Raw(96, {62, 0}).EndOfTrack(0);
    // Reading startsWithData after itself is the base case; after endsUnderNoteOn, a status
    // carried over would turn 62, 100 into a note. Clearing the reports of the first read makes
    // sure that the line checked comes from the second.
    for (const MidiWriter* first : {&startsWithData, &endsUnderNoteOn}) {
        MidiFormat0::Read(first->Image(), recorder.reporter);
        recorder.Clear();
        MidiFormat0 sequence = MidiFormat0::Read(startsWithData.Image(), recorder.reporter);
        EXPECT_TRUE(Notes(sequence).empty());
        EXPECT_EQ(recorder.Lines(), std::vector<std::string>{
                                        "MDTK0D000002 未定義のMIDIイベントが含まれていました。"});
    }
    // Within one file it runs on from one track chunk into the next.
    MidiWriter twoTracks(1, 96);
    twoTracks.AddTrack().NoteOn(0, 0, 60, 100).Raw(96, {60, 0});
    // 62, 100 runs on the note-on status left by the first chunk, and 62, 0 ends that note 96
    // ticks later, which makes the second of the two notes expected.
    twoTracks.AddTrack().Raw(0, {62, 100}).Raw(96, {62, 0}).EndOfTrack(0);
    recorder.Clear();
    const MidiFormat0 merged = MidiFormat0::Read(twoTracks.Image(), recorder.reporter);
    EXPECT_EQ(Notes(merged).size(), 2u);
}

TEST_F(MidiFormat0Test, AFormat1FileLargerThanTheCapacityIsRefused) {
    // The tune needs more than 40 bytes. Load cuts a file at its capacity without a report, but
    // Read refuses this format 1 file with a box and returns an empty track.
    MidiFormat0 sequence =
        MidiFormat0::Read(Tune(1).WriteTo(dir.Path("big.mid")), recorder.reporter, 40);
    EXPECT_EQ(recorder.Boxes(), std::vector<std::string>{"M1DT03000019 データが大きすぎます。"});
    EXPECT_EQ(sequence.Track()->Count(), 0);
}

// Every field of every event of a sequence's track, its state and resolution,
// and the lines reported while it was made.
struct ReadBackOutcome {
    std::vector<std::string> lines;
    TrackState state;
    std::int32_t resolution;
    std::vector<std::tuple<int, int, int, int, int, int, int, int, int, Bytes>> events;
    bool operator==(const ReadBackOutcome&) const = default;
};

ReadBackOutcome OutcomeOf(const MidiFormat0& sequence, const test::Findings& findings) {
    ReadBackOutcome outcome{findings.Lines(), sequence.State(), sequence.Resolution(), {}};
    for (const MidiEvent& e : sequence.Track()->Events()) {
        // The buffer is taken at its full capacity, so a difference in the zero bytes after the
        // data, or in their number, counts as well. Events without data stand as empty Bytes.
        outcome.events.emplace_back(
            static_cast<int>(e.kind), e.delta, e.channel, e.note, e.duration, e.velocity, e.type,
            e.value, e.length,
            e.HasData() ? Bytes(e.Data(), e.Data() + e.DataCapacity()) : Bytes());
    }
    return outcome;
}

// The merged track of a format 1 file, as the import reads it, turned to
// OnOff and read back on its events or, where that cannot be, through the
// built image; or with ReadBackNotes where it takes the track. The merge's
// findings are not part of the outcome.
std::optional<ReadBackOutcome> ReadBack(const Bytes& image, bool onNotes) {
    // The merge reports to Discarded() and findings is created after it, so both routes are
    // compared from the same starting point.
    std::optional<MidiFormat0> sequence =
        MidiFormat1::MergedImage(image, true, test::Discarded(), kFileCapacity);
    if (!sequence) return std::nullopt;
    test::Findings findings;
    if (onNotes) {
        // A refusal has to come without a report: the other route makes its own, so a caller that
        // falls back to it would otherwise get some of them twice.
        if (!sequence->ReadBackNotes(findings.reporter)) {
            EXPECT_TRUE(findings.Lines().empty()) << "refused, yet reported";
            return std::nullopt;
        }
    } else {
        sequence->ToOnOff(findings.reporter);
        if (!sequence->BuildAndReadBack(findings.reporter)) {
            MidiTrack read(kFileCapacity);
            ParseContext context(findings.reporter);
            // ReadHeader must run before FromChunk, since it moves Position() to the track chunk;
            // the || keeps that order. A result of 0 from FromChunk counts as a failed parse.
            if (!sequence->ReadHeader(&findings.reporter) ||
                read.FromChunk(sequence->Image(), sequence->Position(), kFileCapacity, context) ==
                    0) {
                return std::nullopt;
            }
            read.ToNotes(findings.reporter);
            sequence->SetTrack(std::move(read));
            // The track handed over has already been through ToNotes, so the state of the sequence
            // is set to match. OutcomeOf records that state, and it has to equal what
            // ReadBackNotes leaves.
            sequence->SetState(TrackState::Notes);
        }
    }
    return OutcomeOf(*sequence, findings);
}

// The read-back worked out on the notes gives what the written track reads
// back as, reports included, or leaves the track alone: crossing notes of one
// key pair anew, notes held past the End of Track move it, a tick's events come
// in the writer's order, a track larger than the written image is cut there.
TEST_F(MidiFormat0Test, ReadBackOnTheNotesGivesWhatTheWrittenTrackReadsBackAs) {
    MidiWriter crossing(1, 96);
    crossing.AddTrack().TrackName(0, "crossing").Tempo(0, 500000).EndOfTrack(0);
    // Key 60 is struck at ticks 0 and 10 and released at 20 and 50; key 62 is struck twice at 50
    // and released at 70 and 75. Both routes have to pair strikes and releases alike.
    crossing.AddTrack()
        .Program(0, 0, 73)
        .NoteOn(0, 0, 60, 100)
        .NoteOn(10, 0, 60, 90)  // a second strike inside the first
        .NoteOff(10, 0, 60)
        .NoteOff(30, 0, 60)
        .NoteOn(0, 0, 62, 80)  // a double strike at one tick
        .NoteOn(0, 0, 62, 70)
        .NoteOff(20, 0, 62)
        .NoteOff(5, 0, 62)
        .EndOfTrack(0);
    // A note-off after the track's End of Track still ends its note.
    MidiWriter pastTheEnd(1, 96);
    pastTheEnd.AddTrack().Tempo(0, 400000).EndOfTrack(10);
    // The End of Track is at tick 20 and the note-off at 300, later than the End of Track of the
    // other tracks too, which are at 10 and 5.
    pastTheEnd.AddTrack().NoteOn(0, 1, 50, 100).EndOfTrack(20).NoteOff(280, 1, 50);
    pastTheEnd.AddTrack().Control(0, 2, 7, 100).EndOfTrack(5);
    MidiWriter crowdedTicks(1, 480);
    crowdedTicks.AddTrack().TimeSignature(0, 3, 2).KeySignature(0, -2, 0).Meta(0, 6, "A");
    crowdedTicks.AddTrack()
        .GmSystemOn(0)
        .NoteOn(0, 0, 64, 100)
        .Control(0, 0, 11, 90)
        .NoteOff(240, 0, 64)
        .Control(0, 0, 11, 80)
        .NoteOn(0, 0, 65, 100)
        .Lyric(0, "\x82\xa0")
        .NoteOff(240, 0, 65)
        .EndOfTrack(0);
    // This track adds its SysEx, note-off and note-on to tick 240, where the track before already
    // has a note-off, a control, a note-on and a lyric. The order within the tick therefore
    // decides whether the outcomes match.
    crowdedTicks.AddTrack()
        .PitchBend(0, 3, 0, 64)
        .NoteOn(0, 3, 40, 90)
        .SysEx(240, {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7})
        .NoteOff(0, 3, 40)
        .NoteOn(0, 3, 40, 90)
        .NoteOff(240, 3, 40)
        .EndOfTrack(0);
    // Running status, two bytes an event: as format 0 with status bytes it
    // needs more than the image holds.
    MidiWriter large(1, 96);
    Bytes controls = {0x00, 0xB0, 7, 100};
    while (controls.size() < 200000) controls.insert(controls.end(), {0x01, 11, 90});
    // The loop stops at 200,002 bytes for 66,667 controls. With a status byte on each they come to
    // 266,668, before the 40,000 note events of the next track are added.
    large.AddTrack().Append(controls).EndOfTrack(0);
    testing::MidiChunk& notes = large.AddTrack();
    // Keys run from 40 to 69 and each note is released before the next one starts, so no strikes
    // cross and the case turns on where the track is cut.
    for (int i = 0; i < 20000; ++i) notes.NoteOn(1, 1, 40 + i % 30, 100).NoteOff(2, 1, 40 + i % 30);
    notes.EndOfTrack(0);
    MidiWriter longText(1, 96);
    // 200 bytes is under the 256 that an event stores without a report, yet ReadBackNotes has to
    // leave this track alone.
    longText.AddTrack().Text(0, std::string(200, 'a')).NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60);
    MidiWriter badSignature(1, 96);
    badSignature.AddTrack().TimeSignature(0, 0, 2).NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60);

    struct Case {
        const char* name;
        Bytes image;
        bool onNotes;  // ReadBackNotes takes the track
    } const kCases[] = {
        {"crossing notes of one key", crossing.Image(), true},
        {"notes held past the End of Track", pastTheEnd.Image(), true},
        {"crowded ticks", crowdedTicks.Image(), true},
        {"larger than the written image", large.Image(), true},
        {"a text the writer reports", longText.Image(), false},
        {"a time signature the reader repairs", badSignature.Image(), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<ReadBackOutcome> expected = ReadBack(c.image, false);
        ASSERT_TRUE(expected);
        const std::optional<ReadBackOutcome> onNotes = ReadBack(c.image, true);
        // The refusal is checked as well as the result: without an outcome the comparison below is
        // skipped, so a track wrongly refused would otherwise pass unnoticed.
        ASSERT_EQ(onNotes.has_value(), c.onNotes);
        if (onNotes) {
            EXPECT_EQ(*onNotes, *expected);
        }
    }
}

TEST(FormatOf, ReadsTheFormatFieldAfterAMacBinaryHeader) {
    struct Case {
        const char* name;
        Bytes image;
        std::int32_t format;
    };
    Bytes noHeader = Tune(1).Image();
    // Just the first four bytes change, so the format field at offset 8 still says 1.
    std::copy_n("RIFF", 4, noHeader.begin());
    // -1 stands both for a format other than 0 and 1, here 2, and for an image that ends before
    // the format field.
    const Case kCases[] = {
        {"format 0", Tune(0).Image(), 0},
        {"format 1", Tune(1).Image(), 1},
        {"format 2", MidiWriter(2, 96).Image(), -1},
        {"MacBinary", Tune(1).WithMacBinary().Image(), 1},
        {"no MThd: the field is read anyway", noHeader, 1},
        {"too short", {'M', 'T', 'h', 'd', 0, 0}, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatOf(c.image), c.format);
    }
}

}  // namespace
}  // namespace kotoriba
