/*
 * Picks a run's language, reading the kept setting only when neither a screenshot nor a settings
 * reset was asked for.
 */
#include "app/language_choice.h"

namespace kotoriba {

Language LanguageOfRun(const CommandLine& options, const QLocale& locale) {
    const bool firstStart = !options.screenshot.empty() || options.resetSettings;
    return ChooseLanguage(options.language, firstStart ? std::nullopt : LoadLanguageSetting(),
                          locale);
}

}  // namespace kotoriba
