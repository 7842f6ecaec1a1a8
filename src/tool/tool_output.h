#pragma once
// What every subcommand shares: the reports it collects and its JSON output.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <string_view>

#include "platform/error_box.h"
#include "report/error_codes.h"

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
    // Where the command's own findings go: the same lines.
    Reporter Reports() { return Reporter(sink_); }

  private:
    ConsoleErrorSink sink_;
    ErrorSink* previous_;
};

// One compact JSON object and a newline on stdout.
void PrintJson(const QJsonObject& object);

// Whether path is a regular file that can be opened for reading (a FIFO,
// device or folder is refused at once).
bool CanOpen(const char* path);

// Whether the MIDI readers refuse path as larger than they take (the
// readers report it; a command then fails).
bool TooLargeForMidiReader(const char* path);

// Whether the reports hold a write failure of an output file.
bool ReportsWriteFailure(const QJsonArray& reports);

// Whether the reports say that the song file read was no song at all (not a
// song file, an unusable downloaded image): the empty song stood in for it.
bool ReportsNoSong(const QJsonArray& reports);

}  // namespace kotoriba::tool
