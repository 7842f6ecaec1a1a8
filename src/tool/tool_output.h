#pragma once
// What every subcommand shares: the reports it collects and its JSON output.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <mutex>
#include <string_view>

#include "report/reporter.h"

namespace kotoriba::tool {

// A command's findings: each line goes to stderr as it comes and is kept for
// the JSON "reports". One per command, built where the command starts; the
// engine reports to its reporter.
class ReportCollector : public DiagnosticSink {
  public:
    ReportCollector() = default;
    ReportCollector(const ReportCollector&) = delete;
    ReportCollector& operator=(const ReportCollector&) = delete;

    void Receive(Diagnostic diagnostic) override;
    // Every line so far, in order.
    QJsonArray Lines() const;
    // Whether a write failure of an output file was reported.
    bool HasWriteFailure() const;
    // Whether the song file read was no song at all (not a song file, an
    // unusable downloaded image): the empty song stood in for it.
    bool HasNoSong() const;

    Reporter reporter{*this};

  private:
    mutable std::mutex mutex_;
    Diagnostics found_;
};

// One compact JSON object and a newline on stdout.
void PrintJson(const QJsonObject& object);

// Whether path is a regular file that can be opened for reading (a FIFO,
// device or folder is refused at once).
bool CanOpen(const char* path);

// Whether the MIDI readers refuse path as larger than they take (the
// readers report it; a command then fails).
bool TooLargeForMidiReader(const char* path);

}  // namespace kotoriba::tool
