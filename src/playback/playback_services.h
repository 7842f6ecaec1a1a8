#pragma once
// What a playback runs on: the timer of its steps, the output service of its
// device and where its reports go. The program's edge hands them in; nothing
// inside the player looks them up.

#include <functional>
#include <memory>

#include "platform/midi_output.h"
#include "platform/timer.h"
#include "report/reporter.h"

namespace kotoriba {

struct PlaybackServices {
    Timer& timer;
    std::shared_ptr<MidiOutput> output;  // nullptr: no output at all
    Reporter& reporter;
};

// Gives the services of the next playback (asked once as each one starts, so
// that a changed output setting holds from the next playback on).
using PlaybackServicesSource = std::function<PlaybackServices()>;

}  // namespace kotoriba
