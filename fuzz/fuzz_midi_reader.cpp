// The Standard MIDI File reader on arbitrary bytes: the format 1 reader and the
// format 0 reader (with its format 1 fallback) on the image in memory, and the
// track operations that follow a read (writing the image back, quantising,
// rescaling).

#include <cstdint>
#include <span>
#include <string>

#include "midi/midi_format0.h"
#include "midi/midi_format1.h"
#include "platform/error_box.h"

namespace {

void Exercise(kotoriba::MidiFormat0& sequence) {
    using namespace kotoriba;
    MidiTrack* track = sequence.Track();
    if (track == nullptr || sequence.State() != TrackState::Notes) return;
    MidiFormat0 copy = MidiFormat0::Copy(sequence);
    copy.TrimToFirstNote();
    copy.RescaleTo(96);
    copy.Track()->Quantize(4, 6, 96, 0, 0);
    copy.Track()->MakeMonophonic(kNoChannel);
    copy.Track()->EndTick();
    copy.Track()->TotalTicks();
    MidiFormat1 split = MidiFormat1::FromFormat0(copy);
    MidiFormat0 merged(kFileCapacity);
    merged.Track()->SetState(TrackState::Notes);
    split.MergeInto(merged);
    sequence.ToOnOff();
    sequence.BuildImage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kotoriba;
    static kotoriba::SilentErrorSink sink;
    static bool installed = [] {
        InstallErrorSink(&sink);
        InstallProgramEnd([](int) {});
        return true;
    }();
    (void)installed;
    if (size > static_cast<std::size_t>(kFileCapacity)) return 0;
    const std::span<const std::uint8_t> image(data, size);

    MidiFormat1 file = MidiFormat1::FromImage(image, true);
    MidiFormat0 fromMemory(kFileCapacity);
    fromMemory.Track()->SetState(TrackState::Notes);
    if (file.TrackCount() > 0) file.MergeInto(fromMemory);
    Exercise(fromMemory);
    [[maybe_unused]] const std::int32_t format = FormatOf(image);

    MidiFormat0 sequence = MidiFormat0::Read(image);
    Exercise(sequence);
    return 0;
}
