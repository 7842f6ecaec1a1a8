/*
 * Turns a diagnostic of the sound output into a text for the player, with the report's own line
 * beside it as details. PlainSoundMessage picks the wording by the diagnostic's code and ends each
 * text with the sentence from Hint, which sends the reader to the sound settings. When a device
 * could not be opened, DeviceWords puts its name into words by its prefix. No state is kept.
 */
#include "app/sound_messages.h"

#include <QFileInfo>
#include <string_view>

#include "language/report_text.h"
#include "report/error_codes.h"

namespace kotoriba {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text of what must be marked with QT_TRANSLATE_NOOP in the SoundMessages context, because tr
// looks it up here at run time.
QString Hint(const char* what) {
    return SoundMessages::tr("%1で、%2を選んでください。")
        .arg(SoundMessages::tr(kSoundSettingsPlace), SoundMessages::tr(what));
}

QString SoundFontText(const QString& path) {
    const QFileInfo file(path);
    const QString why = file.exists()
                            ? SoundMessages::tr("SoundFont のファイルではないか、壊れています。")
                            : SoundMessages::tr("そのファイルがありません。");
    // One arg call fills all three places together, so a file name holding "%2" is not itself
    // filled in.
    return SoundMessages::tr("SoundFont「%1」を読み込めないので、音を出せません。\n場所: %2\n%3\n")
               .arg(file.fileName(), path, why) +
           Hint(QT_TRANSLATE_NOOP("kotoriba::SoundMessages", "使う SoundFont"));
}

}  // namespace

QString DeviceWords(const std::string& device) {
    const std::string_view name = device;
    if (name == "synth") return SoundMessages::tr("シンセサイザー");
    if (name.starts_with("wav:"))
        return SoundMessages::tr("WAV ファイル「%1」").arg(FromUtf8(name.substr(4)));
    if (name.starts_with("record:"))
        return SoundMessages::tr("記録ファイル「%1」").arg(FromUtf8(name.substr(7)));
    // Digits alone are a port: "1" becomes "MIDI ポート 1". The empty test is needed because
    // find_first_not_of finds nothing in an empty name either.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos)
        return SoundMessages::tr("MIDI ポート %1").arg(FromUtf8(name));
    return FromUtf8(name);
}

std::optional<PlainMessage> PlainSoundMessage(const Diagnostic& diagnostic,
                                              const std::string& device) {
    const QString details = ReportLine(diagnostic);
    if (diagnostic.code == mdct::kSoundFontUnusable) {
        // A report without arguments gives an empty path, which reads as a file that is not there.
        const std::string path = diagnostic.arguments.empty() ? "" : diagnostic.arguments[0];
        return PlainMessage{SoundFontText(FromUtf8(path)), details};
    }
    if (diagnostic.code == mdct::kNoAudioOutput) {
        return PlainMessage{
            SoundMessages::tr("スピーカーに音を出せません（音声の出力を開けませんでした）。\n"
                              "ほかのソフトが音声を使っていないか、音声の設定を確かめてください。"
                              "MIDI ポートや WAV ファイルに出すこともできます。\n") +
                Hint(QT_TRANSLATE_NOOP("kotoriba::SoundMessages", "音の出し方")),
            details};
    }
    if (diagnostic.code == mdct::kOpenFailed) {
        const QString text = device.empty() || device == "none"
                                 ? SoundMessages::tr("音を出す装置がありません。\n")
                                 : SoundMessages::tr("音を出す装置（%1）を開けませんでした。\n")
                                       .arg(DeviceWords(device));
        return PlainMessage{text + Hint(QT_TRANSLATE_NOOP("kotoriba::SoundMessages", "音の出し方")),
                            details};
    }
    return std::nullopt;
}

}  // namespace kotoriba
