/*
 * Checks how sound error reports become messages for the player. Each case passes a diagnostic and
 * the device in use to PlainSoundMessage, then looks for a telling phrase in the answer. The same
 * report code can give different texts, depending on the file it names or on the device.
 */
#include "app/sound_messages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "report/error_codes.h"

namespace kotoriba {
namespace {

// Each sound report in the player's words; any other line is left alone.
TEST(SoundMessagesTest, EachSoundReportInPlainWords) {
    QTemporaryDir dir;
    // This file exists but has the wrong content, so it must get another message than the missing
    // path, though both share one report code.
    const QString notSoundFont = dir.filePath("notes.sf2");
    QFile file(notSoundFont);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a SoundFont");
    file.close();
    const auto error = [](ReportCode code, std::vector<std::string> arguments = {}) {
        return Diagnostic{code, Severity::Error, std::move(arguments)};
    };
    struct Case {
        const char* name;
        Diagnostic found;
        std::string device;
        // Only a part of the expected text, as the message also holds the place of the sound
        // settings.
        const char* says;  // nullptr: no plain message
    };
    const Case cases[] = {
        {"a missing SoundFont", error(mdct::kSoundFontUnusable, {"/x/y.sf2"}), "synth",
         "そのファイルがありません。"},
        {"a file that is no SoundFont",
         error(mdct::kSoundFontUnusable, {notSoundFont.toStdString()}), "synth",
         "SoundFont のファイルではないか、壊れています。"},
        {"no audio output", error(mdct::kNoAudioOutput), "synth", "スピーカーに音を出せません"},
        {"a MIDI port", error(mdct::kOpenFailed), "2",
         "音を出す装置（MIDI ポート 2）を開けませんでした。"},
        {"the synthesizer", error(mdct::kOpenFailed), "synth", "（シンセサイザー）"},
        {"no device at all", error(mdct::kOpenFailed), "", "音を出す装置がありません。"},
        {"another report", error(mdtk::kUndefinedEvent), "synth", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PlainMessage> message = PlainSoundMessage(c.found, c.device);
        // A report that is not about sound gives no message at all, so the caller can tell it
        // apart.
        if (!c.says) {
            EXPECT_FALSE(message.has_value());
            continue;
        }
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(message->text.contains(QString::fromUtf8(c.says)))
            << message->text.toStdString();
        EXPECT_TRUE(message->text.contains(QString::fromUtf8(kSoundSettingsPlace)));
        // The technical wording is not lost: it travels in the details.
        EXPECT_EQ(message->details, QString::fromStdString(Describe(c.found)));
    }
}

}  // namespace
}  // namespace kotoriba
