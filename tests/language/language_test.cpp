/*
 * Checks how the program settles on Japanese or English, keeps that choice and puts it into
 * effect. The choice comes from an option, a stored setting and a locale, each consulted when
 * those before it are empty. Codes such as "ja" link the stored text to the enum, and a translator
 * object turns the Japanese source texts into English. The settings test points QSettings at a
 * temporary folder before it loads or saves anything, and the last test needs a live
 * QCoreApplication, since installed translators belong to the application.
 */
#include "language/language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

namespace kotoriba {
namespace {

TEST(LanguageTest, TheLocaleChoosesAndASettingOrTheOptionOverrides) {
    struct Case {
        const char* name;
        const char* locale;
        // An empty optional means that source was not given, so the next one decides.
        std::optional<Language> option, setting;
        Language chosen;
    };
    constexpr auto ja = Language::Japanese;
    constexpr auto en = Language::English;
    const Case kCases[] = {
        {"a Japanese desktop", "ja_JP", {}, {}, ja},
        {"Japanese with no territory", "ja", {}, {}, ja},
        {"an English desktop", "en_US", {}, {}, en},
        {"a British one", "en_GB", {}, {}, en},
        {"any other language", "de_DE", {}, {}, en},
        {"the C locale names no language: the program's own", "C", {}, {}, ja},
        {"POSIX, the same", "POSIX", {}, {}, ja},
        {"C.UTF-8, the same", "C.UTF-8", {}, {}, ja},
        {"the setting over the C locale", "C", {}, en, en},
        {"the setting over the locale", "ja_JP", {}, en, en},
        {"the setting over an English locale", "en_US", {}, ja, ja},
        {"the option over the setting", "en_US", ja, en, ja},
        {"the option over the locale", "ja_JP", en, {}, en},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseLanguage(c.option, c.setting, QLocale(QString::fromLatin1(c.locale))),
                  c.chosen);
    }
}

TEST(LanguageTest, CodesNameTheTwoLanguages) {
    EXPECT_EQ(LanguageNamed("ja"), Language::Japanese);
    EXPECT_EQ(LanguageNamed("en"), Language::English);
    EXPECT_EQ(LanguageNamed("EN"), std::nullopt);
    EXPECT_EQ(LanguageNamed("fr"), std::nullopt);
    EXPECT_EQ(LanguageNamed(""), std::nullopt);
    // Round trip: the code written for a language has to read back as that same language, or a
    // saved choice would be lost on the next load.
    for (Language language : {Language::Japanese, Language::English}) {
        EXPECT_EQ(LanguageNamed(LanguageCode(language)), language);
    }
}

TEST(LanguageTest, TheSettingIsKeptAndForgotten) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Must come before the first load or save. It moves the user's settings for the whole process
    // into the temporary folder, so the first load finds nothing stored and the saves do not touch
    // the real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    EXPECT_EQ(LoadLanguageSetting(), std::nullopt);
    SaveLanguageSetting(Language::English);
    EXPECT_EQ(LoadLanguageSetting(), Language::English);
    SaveLanguageSetting(Language::Japanese);
    EXPECT_EQ(LoadLanguageSetting(), Language::Japanese);
    // Saving nullopt takes the choice back: the next load finds no setting, not the Japanese saved
    // just before.
    SaveLanguageSetting(std::nullopt);
    EXPECT_EQ(LoadLanguageSetting(), std::nullopt);
    // A value written by hand that names no language counts as none.
    QSettings(config.filePath("kotoriba/kotoriba.conf"), QSettings::NativeFormat)
        .setValue("language", "fr");
    EXPECT_EQ(LoadLanguageSetting(), std::nullopt);
}

// The translation built into the program is the one of translations/.
TEST(LanguageTest, TheEnglishTranslationIsBuiltIn) {
    // The source texts are Japanese already, so null is the expected answer here and not a failure
    // to load.
    EXPECT_EQ(LoadProgramTranslation(Language::Japanese), nullptr);
    const std::unique_ptr<QTranslator> english = LoadProgramTranslation(Language::English);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->translate("kotoriba::LibraryDialog", "書庫"), "Library");
}

TEST(LanguageTest, InstalledTranslationsSpeakTheLanguageWhileTheyLive) {
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are declared before it and outlive it.
    int argc = 1;
    char name[] = "language_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const char* kContext = "kotoriba::LibraryDialog";
    {
        const InstalledTranslations english(Language::English);
        EXPECT_EQ(QCoreApplication::translate(kContext, "書庫"), "Library");
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    }
    // The English object ended with its block, so the lookup falls back to the source text.
    EXPECT_EQ(QCoreApplication::translate(kContext, "書庫"), "書庫");
    const InstalledTranslations japanese(Language::Japanese);
    EXPECT_EQ(QCoreApplication::translate(kContext, "書庫"), "書庫");
    // Qt's own texts (its dialogs' buttons) follow the same choice.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "キャンセル");
}

}  // namespace
}  // namespace kotoriba
