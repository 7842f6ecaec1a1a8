#pragma once
// What every subcommand shares: the reports it collects, its JSON output,
// number arguments and CP932 texts.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <string_view>

#include "platform/error_box.h"

namespace kotoriba::tool {

// Installs a console sink for its lifetime (lines also go to stderr) and
// gives the collected lines as the JSON "reports".
class ReportCollector {
  public:
    ReportCollector();
    ~ReportCollector();
    ReportCollector(const ReportCollector&) = delete;
    ReportCollector& operator=(const ReportCollector&) = delete;
    QJsonArray Lines() const;

  private:
    ConsoleErrorSink sink_;
    ErrorSink* previous_;
};

// One compact JSON object and a newline on stdout.
void PrintJson(const QJsonObject& object);

// A whole decimal number (the whole text), or nothing.
std::optional<int> ParseWholeNumber(std::string_view text);

// The value of --program (0..127) or --tempo (1 or more); nothing, after a
// message on stderr, when text is not such a value.
std::optional<int> ParseProgramOrTempo(std::string_view option, const char* text);

// Whether path can be opened for reading.
bool CanOpen(const char* path);

// CP932 bytes decoded to a QString.
QString FromCp932(std::string_view bytes);

}  // namespace kotoriba::tool
