#include "app/sound_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "app/install_paths.h"
#include "app/settings.h"
#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

class SoundSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    }
    QTemporaryDir config_;
};

// Each output is kept as the device name it stands for and read back as it was.
TEST_F(SoundSettingsTest, EachOutputIsKeptAndReadBack) {
    EXPECT_EQ(LoadSoundSettings(), SoundSettings{});
    struct Case {
        SoundSettings settings;
        std::string device;
    };
    const Case cases[] = {
        {{SoundOutput::Synthesizer, 0, {}, QStringLiteral("/sf/FluidR3_GM.sf2")}, "synth"},
        {{SoundOutput::MidiPort, 2, {}, {}}, "2"},
        {{SoundOutput::WavFile, 0, QStringLiteral("/tmp/練習.wav"), {}}, "wav:/tmp/練習.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        SaveSoundSettings(c.settings);
        EXPECT_EQ(LoadSoundSettings(), c.settings);
        EXPECT_EQ(ToMidiOutputSetting(c.settings).device, c.device);
    }
    // Devices the dialog does not offer, and values edited by hand, read as the default.
    EXPECT_FALSE(FromMidiOutputSetting({"record:/tmp/r.txt", ""}).has_value());
    EXPECT_FALSE(FromMidiOutputSetting({"none", ""}).has_value());
    for (const char* device : {"mapper", "record:/tmp/r.txt", "-1"}) {
        OpenSettings().setValue(QStringLiteral("sound/device"), QString::fromLatin1(device));
        EXPECT_EQ(LoadSoundSettings(), SoundSettings{}) << device;
    }
}

// At start the command line (or its variables, which the parser folds in)
// stands above the kept choice; without any SoundFont named, the one
// installed with the program plays.
TEST_F(SoundSettingsTest, TheCommandLineStandsAboveTheKeptChoice) {
    const SoundSettings kept{SoundOutput::WavFile, 0, QStringLiteral("/tmp/kept.wav"),
                             QStringLiteral("/sf/kept.sf2")};
    CommandLine none;
    EXPECT_EQ(StartSoundSetting(none, kept).device, "wav:/tmp/kept.wav");
    EXPECT_EQ(StartSoundSetting(none, kept).soundFont, "/sf/kept.sf2");
    CommandLine options;
    options.midiOut = "record:/tmp/r.txt";
    options.soundfont = "/sf/given.sf2";
    EXPECT_EQ(StartSoundSetting(options, kept).device, "record:/tmp/r.txt");
    EXPECT_EQ(StartSoundSetting(options, kept).soundFont, "/sf/given.sf2");
    EXPECT_EQ(StartSoundSetting(none, SoundSettings{}).soundFont, InstalledSoundFontFile());
}

}  // namespace
}  // namespace kotoriba
