#pragma once
// MIDI output ports of the system (ALSA sequencer or JACK here, WinMM on
// Windows, CoreMIDI on macOS) through RtMidi.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/midi_output.h"

namespace kotoriba {

// Devices 0..n-1 are the ports RtMidi finds; the mapper is port mapperPort
// (nullopt: there is no mapper, opening it gives kBadDeviceId).
std::unique_ptr<MidiOutput> MakeRtMidiOutput(std::optional<int> mapperPort = std::nullopt);

// The names of the ports, port 0 first, as the system gives them (for the
// user to choose one); none without a MIDI system.
std::vector<std::string> MidiOutputPortNames();

}  // namespace kotoriba
