#pragma once
// The microphone, at the program's edge as the MIDI output is. Which input
// there is comes from one setting, a device name:
//   "default"    the system's default audio input, through Qt Multimedia
//   NAME         the input Qt Multimedia describes by that name
//   "file:PATH"  a recording (WAV, FLAC, ...) delivered at its own pace as if
//                it were played into the microphone, then silence: the listen
//                mode on a machine without one, and for tests
//   "none"       no input at all
// An open capture delivers one channel of samples (-1..1) on a thread of
// its own, in pieces of about 10 ms, until it is destroyed.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>

namespace kotoriba {

struct CommandLine;

inline constexpr const char* kDefaultAudioInput = "default";
inline constexpr const char* kNoAudioInput = "none";
inline constexpr const char* kFileAudioInputPrefix = "file:";

// Called on the capture's thread; it must return quickly.
using AudioDelivery = std::function<void(std::span<const float> samples)>;

class AudioCapture {
  public:
    // Stops the deliveries: none runs once the destructor has returned.
    virtual ~AudioCapture() = default;
    virtual int SampleRate() const = 0;
};

struct AudioOpenResult {
    std::unique_ptr<AudioCapture> capture;
    QString failure;  // why there is no capture, in the user's words
};

class AudioInput {
  public:
    virtual ~AudioInput() = default;
    virtual AudioOpenResult Open(AudioDelivery deliver) = 0;
};

// True if device is one of the device names above (any NAME counts).
bool IsAudioInputDevice(const QString& device);

// The input the setting names.
std::unique_ptr<AudioInput> MakeAudioInput(const QString& device);

// The names of the audio inputs Qt Multimedia finds, for a settings dialog.
QStringList AudioInputDeviceNames();

// The input kept with the sound settings ("sound/audioIn"), default when none.
QString LoadAudioInputSetting();
void SaveAudioInputSetting(const QString& device);
// The input a run starts with: --audio-in (or KOTORIBA_AUDIO_IN) over the
// kept one.
QString StartAudioInputDevice(const CommandLine& options, const QString& kept);

}  // namespace kotoriba
