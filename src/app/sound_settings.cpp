/*
 * Converts the sound choice between the SoundSettings of the dialog, the device string and file
 * name of MidiOutputSetting, and the values kept in QSettings. Loading and saving both pass
 * through the device string, so the store holds "synth", "3" or "wav:out.wav". StartSoundSetting
 * then lays the command line over the kept choice.
 */
#include "app/sound_settings.h"

#include <QFile>
#include <charconv>
#include <string_view>

#include "app/audio_input.h"
#include "app/install_paths.h"
#include "app/settings.h"

namespace kotoriba {
namespace {

constexpr std::string_view kWavPrefix = "wav:";

// The kept output, as its device name says it; a value edited by hand that
// names no device the dialog offers reads as the default.
const char* const kDeviceKey = "sound/device";
const char* const kSoundFontKey = "sound/soundFont";

// Encodes the path as the file system's bytes; FromMidiOutputSetting undoes this with
// QFile::decodeName.
std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

MidiOutputSetting ToMidiOutputSetting(const SoundSettings& settings) {
    MidiOutputSetting setting;
    // Only the chosen output's own value goes into the device string, so saving with Synthesizer
    // chosen keeps neither the port nor the WAV name.
    switch (settings.output) {
        case SoundOutput::Synthesizer:
            setting.device = "synth";
            break;
        case SoundOutput::MidiPort:
            setting.device = std::to_string(settings.port);
            break;
        case SoundOutput::WavFile:
            setting.device = std::string(kWavPrefix) + FileName(settings.wavFile);
            break;
    }
    setting.soundFont = FileName(settings.soundFont);
    return setting;
}

std::optional<SoundSettings> FromMidiOutputSetting(const MidiOutputSetting& setting) {
    SoundSettings settings;
    // Set before the device is looked at, so each successful return carries the SoundFont.
    settings.soundFont = QFile::decodeName(QByteArray::fromStdString(setting.soundFont));
    const std::string_view device = setting.device;
    if (!IsMidiOutputDevice(device)) return std::nullopt;
    if (device == "synth") return settings;
    if (device.starts_with(kWavPrefix)) {
        settings.output = SoundOutput::WavFile;
        settings.wavFile = QFile::decodeName(
            QByteArray::fromStdString(std::string(device.substr(kWavPrefix.size()))));
        return settings;
    }
    int port = 0;
    const auto [end, error] = std::from_chars(device.data(), device.data() + device.size(), port);
    // The number must take up the whole name: "12" is port 12, "1a" stops early, and a name
    // without leading digits or a number too large for int is an error.
    if (error != std::errc() || end != device.data() + device.size()) return std::nullopt;
    settings.output = SoundOutput::MidiPort;
    settings.port = port;
    return settings;
}

SoundSettings LoadSoundSettings() {
    const QSettings store = OpenSettings();
    MidiOutputSetting setting;
    setting.device =
        store.value(QLatin1String(kDeviceKey), QStringLiteral("synth")).toString().toStdString();
    setting.soundFont = FileName(store.value(QLatin1String(kSoundFontKey)).toString());
    SoundSettings settings = FromMidiOutputSetting(setting).value_or(SoundSettings{});
    // The device string does not carry the audio input, so it is loaded separately, after the
    // conversion.
    settings.audioInput = LoadAudioInputSetting();
    return settings;
}

void SaveSoundSettings(const SoundSettings& settings) {
    QSettings store = OpenSettings();
    const MidiOutputSetting setting = ToMidiOutputSetting(settings);
    store.setValue(QLatin1String(kDeviceKey), QString::fromStdString(setting.device));
    store.setValue(QLatin1String(kSoundFontKey), settings.soundFont);
    store.sync();
    SaveAudioInputSetting(settings.audioInput);
}

MidiOutputSetting StartSoundSetting(const CommandLine& options, const SoundSettings& kept) {
    MidiOutputSetting setting = ToMidiOutputSetting(kept);
    if (!options.midiOut.empty()) setting.device = options.midiOut;
    if (!options.soundfont.empty()) setting.soundFont = options.soundfont;
    // Comes last, so the installed SoundFont is used only when neither the command line nor the
    // kept choice names one.
    if (setting.soundFont.empty()) setting.soundFont = InstalledSoundFontFile();
    return setting;
}

}  // namespace kotoriba
