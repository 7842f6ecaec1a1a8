// The Standard MIDI File reader on arbitrary bytes: the format 1 reader and the
// format 0 reader (with its format 1 fallback) on the image in memory, and the
// track operations that follow a read (writing the image back, quantising,
// rescaling). The read-back of a written track worked out on its events, and
// on the notes before they are written, must give what the written image reads
// back as.
//
// At the reader's full size one input takes a few hundred milliseconds: every
// pass over 100 000 events is instrumented. The work is done once per distinct
// sequence; fuzz_midi_reader.options runs it at full size, and test.sh also
// runs it with a small -max_len, where it makes thousands of runs a second.

#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "midi/midi_format0.h"
#include "midi/midi_format1.h"
#include "report/reporter.h"

namespace {

// Every field of every event, and the lines reported while it was made.
struct Outcome {
    std::vector<std::string> lines;
    std::vector<std::tuple<int, int, int, int, int, int, int, int, int, std::vector<std::uint8_t>>>
        events;
    bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(const kotoriba::MidiTrack& track, const kotoriba::DiagnosticCollector& sink) {
    Outcome outcome{sink.Lines(), {}};
    for (const kotoriba::MidiEvent& e : track.Events()) {
        outcome.events.emplace_back(
            static_cast<int>(e.kind), e.delta, e.channel, e.note, e.duration, e.velocity, e.type,
            e.value, e.length,
            e.HasData() ? std::vector<std::uint8_t>(e.Data(), e.Data() + e.DataCapacity())
                        : std::vector<std::uint8_t>());
    }
    return outcome;
}

// BuildAndReadBack must give what the built image reads back as, reports
// included. Both start from one conversion to note-ons and note-offs, the
// costliest step at full size; the image built here is also the one every
// read sequence is written as.
void CheckReadBack(const kotoriba::MidiFormat0& sequence, kotoriba::Reporter& reporter) {
    using namespace kotoriba;
    MidiFormat0 onEvents = MidiFormat0::Copy(sequence, reporter);
    onEvents.ToOnOff(reporter);
    MidiFormat0 viaImage(kFileCapacity);
    if (onEvents.Track()) viaImage.SetTrack(*onEvents.Track());
    viaImage.SetResolution(onEvents.Resolution());
    viaImage.SetState(onEvents.State());
    // Each way on a reporter of its own: both start with their repairs unsaid.
    DiagnosticCollector imageSink;
    Reporter imageReporter(imageSink);
    viaImage.BuildImage(imageReporter);
    MidiTrack readBack(kFileCapacity);
    ParseContext context(imageReporter);
    if (viaImage.ReadHeader(&imageReporter) &&
        readBack.FromChunk(viaImage.Image(), viaImage.Position(), kFileCapacity, context) > 0) {
        readBack.ToNotes(imageReporter);
    }
    const Outcome expected = OutcomeOf(readBack, imageSink);
    DiagnosticCollector eventsSink;
    Reporter eventsReporter(eventsSink);
    // Else the image is built, as above.
    const bool inPlace = onEvents.BuildAndReadBack(eventsReporter);
    const bool same = !inPlace || OutcomeOf(*onEvents.Track(), eventsSink) == expected;
    if (!same) __builtin_trap();
}

// ReadBackNotes, where it takes a Notes sequence, must give what ToOnOff and
// BuildAndReadBack give (through the built image where they cannot read back
// on the events), reports included. Each way on a reporter of its own: both
// start with their repairs unsaid.
void CheckReadBackNotes(const kotoriba::MidiFormat0& sequence, kotoriba::Reporter& reporter) {
    using namespace kotoriba;
    MidiFormat0 onNotes = MidiFormat0::Copy(sequence, reporter);
    MidiFormat0 viaOnOff = MidiFormat0::Copy(sequence, reporter);
    DiagnosticCollector fastSink;
    Reporter fastReporter(fastSink);
    const bool taken = onNotes.ReadBackNotes(fastReporter);
    const Outcome fast = OutcomeOf(*onNotes.Track(), fastSink);
    const std::int32_t fastResolution = onNotes.Resolution();
    DiagnosticCollector slowSink;
    Reporter slowReporter(slowSink);
    viaOnOff.ToOnOff(slowReporter);
    MidiTrack readBack(kFileCapacity);
    const MidiTrack* expected = viaOnOff.Track();
    if (!viaOnOff.BuildAndReadBack(slowReporter)) {
        ParseContext context(slowReporter);
        if (viaOnOff.ReadHeader(&slowReporter) &&
            readBack.FromChunk(viaOnOff.Image(), viaOnOff.Position(), kFileCapacity, context) > 0) {
            readBack.ToNotes(slowReporter);
        }
        expected = &readBack;
    }
    const bool same = !taken || (OutcomeOf(*expected, slowSink) == fast &&
                                 viaOnOff.Resolution() == fastResolution);
    if (!same) __builtin_trap();
}

void Exercise(kotoriba::MidiFormat0& sequence, kotoriba::Reporter& reporter) {
    using namespace kotoriba;
    MidiTrack* track = sequence.Track();
    if (track == nullptr || sequence.State() != TrackState::Notes) return;
    MidiFormat0 copy = MidiFormat0::Copy(sequence, reporter);
    copy.TrimToFirstNote(reporter);
    copy.RescaleTo(96, reporter);
    copy.Track()->Quantize(4, 6, 96, 0, 0, reporter);
    copy.Track()->MakeMonophonic(kNoChannel, reporter);
    copy.Track()->EndTick(reporter);
    copy.Track()->TotalTicks();
    MidiFormat1 split = MidiFormat1::FromFormat0(copy, reporter);
    MidiFormat0 merged(kFileCapacity);
    merged.Track()->SetState(TrackState::Notes);
    split.MergeInto(merged, reporter);
    CheckReadBack(sequence, reporter);
    CheckReadBackNotes(sequence, reporter);
}

bool SameEvents(const kotoriba::MidiFormat0& a, const kotoriba::MidiFormat0& b) {
    if (a.State() != b.State() || a.Resolution() != b.Resolution()) return false;
    if (!a.Track() || !b.Track()) return a.Track() == b.Track();
    const kotoriba::DiagnosticCollector none;
    return OutcomeOf(*a.Track(), none).events == OutcomeOf(*b.Track(), none).events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kotoriba;
    DiscardingSink sink;
    Reporter reporter(sink);
    if (size > static_cast<std::size_t>(kFileCapacity)) return 0;
    const std::span<const std::uint8_t> image(data, size);

    MidiFormat1 file = MidiFormat1::FromImage(image, true, reporter);
    MidiFormat0 fromMemory(kFileCapacity);
    fromMemory.Track()->SetState(TrackState::Notes);
    if (file.TrackCount() > 0) file.MergeInto(fromMemory, reporter);
    Exercise(fromMemory, reporter);
    [[maybe_unused]] const std::int32_t format = FormatOf(image);

    // A format 1 file read as format 0 is merged as above; the same events
    // need not be worked through twice.
    MidiFormat0 sequence = MidiFormat0::Read(image, reporter);
    if (!SameEvents(sequence, fromMemory)) Exercise(sequence, reporter);
    return 0;
}
