#include "app/sound_messages.h"

#include <QFileInfo>
#include <string_view>

#include "report/error_codes.h"

namespace kotoriba {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Hint(const char* what) {
    return QStringLiteral("%1で、%2を選んでください。")
        .arg(QString::fromUtf8(kSoundSettingsPlace), QString::fromUtf8(what));
}

QString SoundFontText(const QString& path) {
    const QFileInfo file(path);
    const QString why = file.exists()
                            ? QStringLiteral("SoundFont のファイルではないか、壊れています。")
                            : QStringLiteral("そのファイルがありません。");
    return QStringLiteral("SoundFont「%1」を読み込めないので、音を出せません。\n場所: %2\n%3\n")
               .arg(file.fileName(), path, why) +
           Hint("使う SoundFont");
}

}  // namespace

QString DeviceWords(const std::string& device) {
    const std::string_view name = device;
    if (name == "synth") return QStringLiteral("シンセサイザー");
    if (name.starts_with("wav:"))
        return QStringLiteral("WAV ファイル「%1」").arg(FromUtf8(name.substr(4)));
    if (name.starts_with("record:"))
        return QStringLiteral("記録ファイル「%1」").arg(FromUtf8(name.substr(7)));
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos)
        return QStringLiteral("MIDI ポート %1").arg(FromUtf8(name));
    return FromUtf8(name);
}

std::optional<PlainMessage> PlainSoundMessage(const Diagnostic& diagnostic,
                                              const std::string& device) {
    const QString details = FromUtf8(Describe(diagnostic));
    if (diagnostic.code == mdct::kSoundFontUnusable) {
        const std::string path = diagnostic.arguments.empty() ? "" : diagnostic.arguments[0];
        return PlainMessage{SoundFontText(FromUtf8(path)), details};
    }
    if (diagnostic.code == mdct::kNoAudioOutput) {
        return PlainMessage{
            QStringLiteral("スピーカーに音を出せません（音声の出力を開けませんでした）。\n"
                           "ほかのソフトが音声を使っていないか、音声の設定を確かめてください。"
                           "MIDI ポートや WAV ファイルに出すこともできます。\n") +
                Hint("音の出し方"),
            details};
    }
    if (diagnostic.code == mdct::kOpenFailed) {
        const QString text = device.empty() || device == "none"
                                 ? QStringLiteral("音を出す装置がありません。\n")
                                 : QStringLiteral("音を出す装置（%1）を開けませんでした。\n")
                                       .arg(DeviceWords(device));
        return PlainMessage{text + Hint("音の出し方"), details};
    }
    return std::nullopt;
}

}  // namespace kotoriba
