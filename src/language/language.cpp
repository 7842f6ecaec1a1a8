/*
 * Settles which of two languages the program speaks and loads the translators for it. An option, a
 * kept setting and the locale are tried in that order, and InstalledTranslations then puts the
 * matching translators into the application. Loading and saving the setting each open the same
 * store for the length of the call, so both sides depend on one key.
 */
#include "language/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace kotoriba {
namespace {

constexpr const char* kProgramTranslation = ":/i18n/kotoriba_en.qm";
constexpr const char* kLanguageKey = "language";

// The window's settings file (see app/settings.cpp).
QSettings OpenSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kotoriba"),
                     QStringLiteral("kotoriba"));
}

QLocale::Language QtLanguage(Language language) {
    return language == Language::Japanese ? QLocale::Japanese : QLocale::English;
}

}  // namespace

// The match is exact: "JA" or "ja_JP" gives nothing, so such a value in the settings counts as no
// choice.
std::optional<Language> LanguageNamed(std::string_view code) {
    if (code == "ja") return Language::Japanese;
    if (code == "en") return Language::English;
    return std::nullopt;
}

const char* LanguageCode(Language language) { return language == Language::Japanese ? "ja" : "en"; }

// A language the program lacks doesn't end the search: "de", "ja" gives Japanese, "de" alone gives
// English after the loop, and "C" alone leaves namesALanguage false and gives Japanese.
Language LanguageOfLocale(const QLocale& locale) {
    bool namesALanguage = false;
    for (const QString& name : locale.uiLanguages()) {
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::Japanese) return Language::Japanese;
        if (language == QLocale::English) return Language::English;
        // "C", "POSIX" and "C.UTF-8" name no language: a build machine's or a
        // container's default, not a reader's choice.
        if (language != QLocale::C && language != QLocale::AnyLanguage) namesALanguage = true;
    }
    return namesALanguage ? Language::English : Language::Japanese;
}

Language ChooseLanguage(std::optional<Language> option, std::optional<Language> setting,
                        const QLocale& locale) {
    if (option) return *option;
    if (setting) return *setting;
    return LanguageOfLocale(locale);
}

std::optional<Language> LoadLanguageSetting() {
    const QString code = OpenSettings().value(QLatin1String(kLanguageKey)).toString();
    return LanguageNamed(code.toStdString());
}

void SaveLanguageSetting(std::optional<Language> language) {
    QSettings store = OpenSettings();
    if (language) {
        store.setValue(QLatin1String(kLanguageKey), QLatin1String(LanguageCode(*language)));
    } else {
        store.remove(QLatin1String(kLanguageKey));
    }
    // Writes the change out at once instead of leaving it to the store's destructor.
    store.sync();
}

std::unique_ptr<QTranslator> LoadProgramTranslation(Language language) {
    if (language == Language::Japanese) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // The file is built from translations/kotoriba_en.ts into the resources:
    // a build without it is broken, and its texts then stay in Japanese.
    if (!translator->load(QLatin1String(kProgramTranslation))) return nullptr;
    return translator;
}

// program_ stays null for Japanese or after a failed load, while qt_ is an object in either case.
// Qt searches the translator installed last first, so Qt's own texts are looked up before the
// program's.
InstalledTranslations::InstalledTranslations(Language language)
    : program_(LoadProgramTranslation(language)), qt_(std::make_unique<QTranslator>()) {
    if (program_) QCoreApplication::installTranslator(program_.get());
    // Without Qt's translation files (qt6-translations-l10n) its own texts stay English.
    if (qt_->load(QLocale(QtLanguage(language)), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt_.get());
    }
}

// Runs before the members are destroyed, so the application never holds a pointer to a deleted
// translator. Removing qt_ when its load failed does nothing.
InstalledTranslations::~InstalledTranslations() {
    if (program_) QCoreApplication::removeTranslator(program_.get());
    QCoreApplication::removeTranslator(qt_.get());
}

}  // namespace kotoriba
