#pragma once
// MIDI output ports of the system (ALSA sequencer or JACK here, WinMM on
// Windows, CoreMIDI on macOS) through RtMidi.

#include <memory>
#include <optional>

#include "platform/midi_output.h"

namespace kotoriba {

// Devices 0..n-1 are the ports RtMidi finds; the mapper is port mapperPort
// (nullopt: there is no mapper, opening it gives kBadDeviceId).
std::unique_ptr<MidiOutput> MakeRtMidiOutput(std::optional<int> mapperPort = std::nullopt);

}  // namespace kotoriba
