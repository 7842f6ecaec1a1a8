#pragma once
// The language of the program's own words. Every text is written in Japanese
// in the source; translations/kotoriba_en.ts holds the English, built into
// the program. The desktop's locale chooses (Japanese for "ja", English
// otherwise); a kept setting or --language ja|en overrides it. Texts that come
// from the songs stay as they are.
//
//     const Language language = ChooseLanguage(options.language, LoadLanguageSetting(),
//                                              QLocale::system());
//     const InstalledTranslations translations(language);  // after the QApplication

#include <memory>
#include <optional>
#include <string_view>

class QLocale;
class QTranslator;

namespace kotoriba {

enum class Language { Japanese, English };

// The language of a code, "ja" or "en"; nothing for any other.
std::optional<Language> LanguageNamed(std::string_view code);
// "ja" or "en".
const char* LanguageCode(Language language);

// The first of the locale's languages that the program speaks (the desktop's
// list, LANGUAGE included, for the system locale); English when it names
// others only, and Japanese, the language the program is written in, when it
// names none ("C", "POSIX", "C.UTF-8").
Language LanguageOfLocale(const QLocale& locale);
// option (this run only), else setting (kept), else the locale's.
Language ChooseLanguage(std::optional<Language> option, std::optional<Language> setting,
                        const QLocale& locale);

// The language kept in the settings file ("language" in
// ~/.config/kotoriba/kotoriba.conf); nothing when none or an unknown one is kept.
std::optional<Language> LoadLanguageSetting();
// Keeps language; nothing forgets the choice, so the locale decides again.
void SaveLanguageSetting(std::optional<Language> language);

// The program's texts in language, from the resources; null for Japanese,
// the language they are written in.
std::unique_ptr<QTranslator> LoadProgramTranslation(Language language);

// The program's translation and Qt's own (its file, print and message
// dialogs) for language, installed in the application while this lives.
class InstalledTranslations {
  public:
    explicit InstalledTranslations(Language language);
    ~InstalledTranslations();
    InstalledTranslations(const InstalledTranslations&) = delete;
    InstalledTranslations& operator=(const InstalledTranslations&) = delete;

  private:
    std::unique_ptr<QTranslator> program_;
    std::unique_ptr<QTranslator> qt_;
};

}  // namespace kotoriba
