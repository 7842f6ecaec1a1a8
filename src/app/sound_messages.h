#pragma once
// What a player reads when the sound does not come: what failed, named in
// plain words, and what to do about it. The report's own line (its code, a
// device's words) goes to the message's details.

#include <QCoreApplication>
#include <QString>
#include <optional>
#include <string>

#include "report/diagnostic.h"

namespace kotoriba {

// Where the sound settings are found, for the messages that send the user there.
inline constexpr const char* kSoundSettingsPlace =
    QT_TRANSLATE_NOOP("kotoriba::SoundMessages", "窓の右下の「音の設定」ボタン");

// The context of the sound messages' texts.
struct SoundMessages {
    Q_DECLARE_TR_FUNCTIONS(kotoriba::SoundMessages)
};

struct PlainMessage {
    QString text;     // for the player
    QString details;  // the report line, for the details view
};

// The plain message for a report of the sound output (MDCT 0x07000001 no
// device opened, 0x07000005 a SoundFont that cannot be loaded, 0x07000006 no
// audio output); device is the output in use ("synth", "0", "wav:FILE",
// "none", empty when unknown). Nullopt for any other finding.
std::optional<PlainMessage> PlainSoundMessage(const Diagnostic& diagnostic,
                                              const std::string& device);

// The output a device name stands for, in the player's words ("シンセサイザー",
// "MIDI ポート 1", "WAV ファイル「/tmp/a.wav」").
QString DeviceWords(const std::string& device);

}  // namespace kotoriba
