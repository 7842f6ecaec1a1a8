// The Standard MIDI File reader on arbitrary bytes: the format 1 path from
// memory, the format 0 path from a file, and the track operations that follow
// a read (writing the image back, quantising, rescaling).

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "midi/midi_format0.h"
#include "midi/midi_format1.h"
#include "platform/error_box.h"

namespace {

const std::filesystem::path& ScratchFile() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("fuzz_midi_reader." + std::to_string(getpid()) + ".mid");
    return path;
}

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
    SetRunningStatus(0);
    const auto n = static_cast<std::int32_t>(size);

    MidiFormat1 file = MidiFormat1::FromImage(data, n, true);
    MidiFormat0 fromMemory(kFileCapacity);
    fromMemory.Track()->SetState(TrackState::Notes);
    if (file.TrackCount() > 0) file.MergeInto(fromMemory);
    Exercise(fromMemory);
    FormatOf(data, n);

    if (std::FILE* f = std::fopen(ScratchFile().c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
        MidiFormat0 sequence = MidiFormat0::Read(ScratchFile());
        Exercise(sequence);
    }
    return 0;
}
