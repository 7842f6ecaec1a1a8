/*
 * Translates the tool's messages and writes them to stderr. Every Print function ends in
 * PrintText, which converts to the local 8-bit encoding, and ToolText supplies the words, also as
 * the callback of ReportLine.
 */
#include "tool/tool_text.h"

#include <QByteArray>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <memory>

#include "language/language.h"
#include "language/report_text.h"

namespace kotoriba::tool {
namespace {

void PrintText(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

}  // namespace

QString ToolText(const char* context, const char* text) {
    // Loaded once, at the first call, so a later change of locale has no effect.
    static const std::unique_ptr<QTranslator> translation =
        LoadProgramTranslation(LanguageOfLocale(QLocale::system()));
    const QString translated = translation ? translation->translate(context, text) : QString();
    // Without a translator or an entry, the Japanese source text itself is shown.
    return translated.isEmpty() ? QString::fromUtf8(text) : translated;
}

QString ReportText(const Diagnostic& diagnostic) { return ReportLine(diagnostic, &ToolText); }

void PrintLine(const QString& text) { PrintText(text + QLatin1Char('\n')); }

void PrintError(const QString& message) {
    PrintText(QStringLiteral("kotoriba-tool: ") + message + QLatin1Char('\n'));
}

void PrintUsage(std::string_view usage) {
    constexpr std::string_view kWord = "usage:";
    if (usage.starts_with(kWord)) {
        PrintText(ToolText("kotoriba-tool", "使い方:"));
        // Only the word goes; the blank after it stays. No newline is added, so usage must bring
        // its own.
        usage.remove_prefix(kWord.size());
    }
    PrintText(QString::fromUtf8(usage.data(), static_cast<qsizetype>(usage.size())));
}

}  // namespace kotoriba::tool
