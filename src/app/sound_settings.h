#pragma once
// Where the sound goes: the built-in synthesizer, a MIDI output port or a WAV
// file, and the SoundFont the synthesizer plays with. Kept with the other
// choices (settings.h); --midi-out and --soundfont (or their environment
// variables) stand above the kept choice at start.

#include <QString>

#include "app/command_line.h"
#include "platform/midi_output.h"

namespace kotoriba {

enum class SoundOutput { Synthesizer, MidiPort, WavFile };

struct SoundSettings {
    SoundOutput output = SoundOutput::Synthesizer;
    int port = 0;       // MidiPort: the port's number, 0 the first
    QString wavFile;    // WavFile: the file written at the end of each playback
    QString soundFont;  // empty: the SoundFont installed with the program
    // What the listen mode hears: an audio input's device name (audio_input.h).
    QString audioInput = QStringLiteral("default");

    bool operator==(const SoundSettings&) const = default;
};

// The kept output, SoundFont and audio input.
SoundSettings LoadSoundSettings();
void SaveSoundSettings(const SoundSettings& settings);

// The output device and SoundFont of settings ("synth", "N" or "wav:FILE");
// an empty SoundFont stays empty.
MidiOutputSetting ToMidiOutputSetting(const SoundSettings& settings);
// The settings a device name stands for; nullopt for record: and none, which
// the dialog does not offer.
std::optional<SoundSettings> FromMidiOutputSetting(const MidiOutputSetting& setting);

// The setting a run starts with: the kept one (none for a screenshot run or
// with --reset-settings), the command line's device and SoundFont over it,
// and the installed SoundFont where none is named.
MidiOutputSetting StartSoundSetting(const CommandLine& options, const SoundSettings& kept);

}  // namespace kotoriba
