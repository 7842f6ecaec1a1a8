#pragma once
// SoundSettingsDialog: where the sound goes (the built-in synthesizer, a MIDI
// output port, a WAV file), the SoundFont the synthesizer plays with, its
// path shown and chosen with a file dialog, and the microphone the listen
// mode hears. A plain Qt dialog: every control
// is reached with Tab, Enter takes the choice and Esc cancels.
//
//     if (auto chosen = SoundSettingsDialog::Run(this, kept, MidiOutputPortNames()))
//         SaveSoundSettings(*chosen);

#include <QDialog>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/sound_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kotoriba {

// The object names of the dialog's controls (QObject::findChild finds them).
inline constexpr const char* kOutputComboName = "outputCombo";
inline constexpr const char* kPortComboName = "portCombo";
inline constexpr const char* kWavFileEditName = "wavFileEdit";
inline constexpr const char* kWavFileButtonName = "wavFileButton";
inline constexpr const char* kSoundFontEditName = "soundFontEdit";
inline constexpr const char* kSoundFontButtonName = "soundFontButton";
inline constexpr const char* kAudioInputComboName = "audioInputCombo";
inline constexpr const char* kSoundProblemLabelName = "soundProblemLabel";

class SoundSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    // Runs the dialog modally over parent, starting from current; ports are the
    // MIDI output ports' names, inputs the audio inputs' names. The choice, or
    // nullopt when it was cancelled. overridden says that the command line's
    // --midi-out, --soundfont or --audio-in stands above the choice in this
    // run (a line of the dialog tells so).
    static std::optional<SoundSettings> Run(QWidget* parent, const SoundSettings& current,
                                            const std::vector<std::string>& ports,
                                            bool overridden = false,
                                            const QStringList& inputs = {});

    SoundSettingsDialog(const SoundSettings& current, const std::vector<std::string>& ports,
                        bool overridden, const QStringList& inputs = {}, QWidget* parent = nullptr);

    // What the controls say now.
    SoundSettings Chosen() const;

    void accept() override;

  private:
    void CreateControls(const std::vector<std::string>& ports, const QStringList& inputs,
                        bool overridden);
    void CreateOutputControls(const std::vector<std::string>& ports);
    void CreateSoundFontControls();
    void CreateInputControls(const QStringList& inputs);
    void LayOutControls(bool overridden);
    void Show(const SoundSettings& settings);
    void UpdateControls();
    void ChooseWavFile();
    void ChooseSoundFont();
    // Why the choice cannot be taken as it stands; empty when it can.
    QString Problem() const;

    QComboBox* output_ = nullptr;
    QComboBox* port_ = nullptr;
    QLineEdit* wavFile_ = nullptr;
    QPushButton* wavButton_ = nullptr;
    QLineEdit* soundFont_ = nullptr;
    QPushButton* soundFontButton_ = nullptr;
    QLabel* soundFontInUse_ = nullptr;
    QComboBox* audioInput_ = nullptr;
    QLabel* problem_ = nullptr;
};

// The sound settings of the running program: the dialog over parent with the
// kept settings; the choice is kept and, under the command line's --midi-out
// and --soundfont as at start, becomes sound's output from the next playback.
// The choice, for the caller to take the audio input from; nullopt when the
// dialog was cancelled.
std::optional<SoundSettings> EditSoundSettings(QWidget* parent, const CommandLine& options,
                                               MidiOutputChoice& sound);

}  // namespace kotoriba
