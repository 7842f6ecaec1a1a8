/*
 * Turns report codes into lines for the reader: the code's source text goes through a translation
 * function, and Describe then joins the result with the diagnostic. The shorter overloads supply
 * the application's translators or a bare diagnostic.
 */
#include "language/report_text.h"

#include <QCoreApplication>
#include <string>

#include "report/error_codes.h"

namespace kotoriba {

QString ReportLine(const Diagnostic& diagnostic, const TextTranslator& translate) {
    // The table's texts are literals: the view ends where the literal does.
    const std::string source(TextOf(diagnostic.code));
    QString text = translate(kReportContext, source.c_str());
    if (text.isEmpty()) text = QString::fromStdString(source);
    return QString::fromStdString(Describe(diagnostic, text.toStdString()));
}

QString ReportLine(const Diagnostic& diagnostic) {
    return ReportLine(diagnostic, [](const char* context, const char* text) {
        return QCoreApplication::translate(context, text);
    });
}

QString ReportLine(ReportCode code) { return ReportLine(Diagnostic{code, Severity::Error, {}}); }

// The lookup happens at each call, so a kept function follows translators installed or removed
// later.
TextWords ProgramWords() {
    return [](const char* context, const char* text) {
        return QCoreApplication::translate(context, text).toStdString();
    };
}

}  // namespace kotoriba
