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
    const QString notSoundFont = dir.filePath("notes.sf2");
    QFile file(notSoundFont);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a SoundFont");
    file.close();
    const auto line = [](ErrorCode code, const std::string& detail = {}) {
        const std::string text = FormatErrorLine(ErrorModule::MidiControl, code);
        return detail.empty() ? text : text + " [" + detail + "]";
    };
    struct Case {
        const char* name;
        std::string line;
        std::string device;
        const char* says;  // nullptr: no plain message
    };
    const Case cases[] = {
        {"a missing SoundFont", line(0x07000005, "/x/y.sf2"), "synth",
         "そのファイルがありません。"},
        {"a file that is no SoundFont", line(0x07000005, notSoundFont.toStdString()), "synth",
         "SoundFont のファイルではないか、壊れています。"},
        {"no audio output", line(0x07000006), "synth", "スピーカーに音を出せません"},
        {"a MIDI port", line(0x07000001), "2", "音を出す装置（MIDI ポート 2）を開けませんでした。"},
        {"the synthesizer", line(0x07000001), "synth", "（シンセサイザー）"},
        {"no device at all", line(0x07000001), "", "音を出す装置がありません。"},
        {"another report", "MDTK0D000002 未定義のMIDIイベントが含まれていました。", "synth",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PlainMessage> message = PlainSoundMessage(c.line, c.device);
        if (!c.says) {
            EXPECT_FALSE(message.has_value());
            continue;
        }
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(message->text.contains(QString::fromUtf8(c.says)))
            << message->text.toStdString();
        EXPECT_TRUE(message->text.contains(QString::fromUtf8(kSoundSettingsPlace)));
        EXPECT_EQ(message->details, QString::fromStdString(c.line));
    }
}

}  // namespace
}  // namespace kotoriba
