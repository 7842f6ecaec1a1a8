#pragma once
// What every subcommand shares: the reports it collects and its JSON output.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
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

// Whether path can be opened for reading.
bool CanOpen(const char* path);

}  // namespace kotoriba::tool
