#pragma once
// Marks an engine text for the translation tools. The engine keeps the text
// as written (Japanese, the program's own language) and knows nothing of
// translations; lupdate reads KOTORIBA_TEXT(context, text) as
// QT_TRANSLATE_NOOP, so the English of translations/ holds it, and the
// program's edge shows it translated (language/report_text.h for the code
// table).
#define KOTORIBA_TEXT(context, text) text

#include <functional>
#include <string>

namespace kotoriba {

// The words of the reader's language for a marked text (the edge's
// translator); empty when it has none.
using TextWords = std::function<std::string(const char* context, const char* text)>;

// text of context in words' language, the text itself where words has none.
inline std::string InWords(const TextWords& words, const char* context, const char* text) {
    std::string shown = words ? words(context, text) : std::string();
    return shown.empty() ? std::string(text) : shown;
}

}  // namespace kotoriba
