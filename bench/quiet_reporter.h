#pragma once
// Where a benchmark's findings go when it does not count them (nowhere), and
// what its playbacks run on.

#include <memory>
#include <string>

#include "platform/midi_output.h"
#include "platform/timer.h"
#include "playback/playback_control.h"
#include "report/reporter.h"

namespace kotoriba::bench {

inline Reporter& QuietReporter() {
    static DiscardingSink sink;
    static Reporter reporter(sink);
    return reporter;
}

// What a benchmark's playbacks run on: the real timer and a record: device
// writing to path (output is null when the device cannot be made).
struct RecordedPlayback {
    explicit RecordedPlayback(const std::string& path)
        : output(SelectMidiOutput({"record:" + path, ""})) {}
    ThreadTimer timer;
    std::shared_ptr<MidiOutput> output;
    PlaybackControl control{[this] { return PlaybackServices{timer, output, QuietReporter()}; }};
};

}  // namespace kotoriba::bench
