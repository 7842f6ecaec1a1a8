#pragma once
// MIDI output through the FluidSynth software synthesizer: live through the
// default audio driver, or rendered into a WAV file. Both play a single melody
// line at a comfortable level and hold louder passages below full scale with a
// limiter, so that chords are never clipped.

#include <memory>
#include <string>

#include "platform/midi_output.h"

namespace kotoriba {

// The mapper is FluidSynth with soundFont, played through FluidSynth's default
// audio driver (opening it gives kNoMidiPort, with the result's soundFont set
// when the SoundFont cannot be loaded and audioOutputFailed when no audio
// output opens); devices 0..n-1 are those of ports, and the synthesizer counts
// as one more device.
std::unique_ptr<MidiOutput> MakeSynthOutput(std::string soundFont,
                                            std::unique_ptr<MidiOutput> ports);

// One device (also the mapper) that keeps every message with its time and, when
// the port closes, renders them through FluidSynth with soundFont into a
// 44.1 kHz 16-bit stereo WAV file at path. Opening gives kNoMidiPort (and the
// result's soundFont) when the SoundFont cannot be loaded and kInvalidParameter
// when path cannot be created.
std::unique_ptr<MidiOutput> MakeWavOutput(std::string path, std::string soundFont);

inline constexpr int kWavSampleRate = 44100;

}  // namespace kotoriba
