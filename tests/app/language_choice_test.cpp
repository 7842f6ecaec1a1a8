/*
 * Checks which language a run speaks, given a saved English setting, a Japanese locale and various
 * command lines.
 */
#include "app/language_choice.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace kotoriba {
namespace {

// The kept choice counts in an ordinary run only; --language counts always.
TEST(LanguageChoiceTest, TheKeptSettingCountsWhereTheRunKeepsSettings) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // This must precede the save, since setPath does not affect QSettings objects that already
    // exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    SaveLanguageSetting(Language::English);
    // The locale differs from the saved setting, so each result shows which of them was used.
    const QLocale japanese(QStringLiteral("ja_JP"));

    struct Case {
        const char* name;
        CommandLine options;
        Language spoken;
    };
    CommandLine screenshot;
    screenshot.screenshot = "out.png";
    CommandLine reset;
    reset.resetSettings = true;
    // Copied from the screenshot options, so the language option is tested in a run that ignores
    // the saved setting.
    CommandLine option = screenshot;
    option.language = Language::English;
    const Case kCases[] = {
        {"an ordinary run takes the setting", {}, Language::English},
        {"a screenshot shows a first start", screenshot, Language::Japanese},
        {"so does --reset-settings", reset, Language::Japanese},
        {"--language counts in a screenshot too", option, Language::English},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LanguageOfRun(c.options, japanese), c.spoken);
    }
}

}  // namespace
}  // namespace kotoriba
