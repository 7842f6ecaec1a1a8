/*
 * Parses numbers strictly, collects error reports, prints JSON and decodes CP932 for the
 * subcommands. A ReportCollector takes over the installed error sink while it lives, so it must be
 * created before the work whose reports are wanted and read before it is destroyed. JSON goes to
 * stdout and complaints about values go to stderr, which keeps the two apart for a calling
 * program.
 */
#include "tool/tool_output.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>

namespace kotoriba::tool {
namespace {}  // namespace

std::optional<int> ParseWholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12a" is refused by the end
    // check. Empty text and overflow set error; "-5" is accepted, "+5" is not.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// sink_ is declared before previous_, so it is already built when its address is installed.
ReportCollector::ReportCollector() : previous_(InstallErrorSink(&sink_)) {}

// Runs before sink_ is destroyed, so the installed pointer never dangles. Nested collectors must
// end in reverse order.
ReportCollector::~ReportCollector() { InstallErrorSink(previous_); }

QJsonArray ReportCollector::Lines() const {
    QJsonArray lines;
    for (const std::string& line : sink_.Lines()) lines.append(QString::fromStdString(line));
    return lines;
}

void PrintJson(const QJsonObject& object) {
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fputc('\n', stdout);
}

std::optional<int> ParseProgramOrTempo(std::string_view option, const char* text) {
    const std::optional<int> value = ParseWholeNumber(text);
    // Testing value first keeps an empty optional from being dereferenced. Any option other than
    // --program gets the tempo rule.
    const bool valid =
        option == "--program" ? value && *value >= 0 && *value <= 127 : value && *value >= 1;
    if (valid) return value;
    std::fprintf(stderr, "kotoriba-tool: bad value for %.*s: %s\n", static_cast<int>(option.size()),
                 option.data(), text);
    return std::nullopt;
}

bool CanOpen(const char* path) { return std::ifstream(path, std::ios::binary).is_open(); }

QString FromCp932(std::string_view bytes) {
    QStringDecoder decoder("windows-31j");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace kotoriba::tool
