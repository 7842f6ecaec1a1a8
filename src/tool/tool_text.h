#pragma once
// The tool's own messages on stderr, in the locale's language: written in
// Japanese like every text of the program, their English in
// translations/kotoriba_en.ts. Its JSON keeps its keys and values whatever
// the language.
//
//     PrintError(ToolText("kotoriba-tool", "%1 を開けません").arg(path));
//
// lupdate reads ToolText(context, text) as QT_TRANSLATE_NOOP: the text must be
// a literal there.

#include <QString>
#include <string_view>

#include "report/diagnostic.h"

namespace kotoriba::tool {

// text of context in the language of the locale (Japanese for "ja", English
// otherwise). The tool makes no QCoreApplication, so it keeps its own
// translator.
QString ToolText(const char* context, const char* text);

// The report line of diagnostic for stderr, its text in the locale's language
// (the JSON's "reports" keep the program's own, Japanese).
QString ReportText(const Diagnostic& diagnostic);

// text, a line on stderr.
void PrintLine(const QString& text);
// "kotoriba-tool: " and message, a line on stderr.
void PrintError(const QString& message);

// usage, a text that begins "usage: ", on stderr with that word in the
// locale's language (the syntax after it is the same in each).
void PrintUsage(std::string_view usage);

}  // namespace kotoriba::tool
