#pragma once
// The report lines a reader sees: the code as it is ("SGDT00000004") and its
// text in the program's language. The engine's table holds the Japanese texts
// (marked for the translation tools); the translation holds their English,
// in the context kReportContext.

#include <QString>
#include <functional>

#include "report/diagnostic.h"
#include "report/translatable_text.h"

namespace kotoriba {

inline constexpr const char* kReportContext = "kotoriba::Report";

// text (a text of the code table) through translate (context, text); the text
// itself when translate has none.
using TextTranslator = std::function<QString(const char* context, const char* text)>;

// The line of diagnostic with its text translated by translate.
QString ReportLine(const Diagnostic& diagnostic, const TextTranslator& translate);
// The line of diagnostic in the language of the installed translators.
QString ReportLine(const Diagnostic& diagnostic);
QString ReportLine(ReportCode code);

// The engine's marked texts (KOTORIBA_TEXT) in the language of the installed
// translators.
TextWords ProgramWords();

}  // namespace kotoriba
