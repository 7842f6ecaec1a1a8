/*
 * Gathers what the engine reports while a command runs and writes the command's JSON. Each
 * diagnostic goes through Receive, which prints it and stores it under one mutex; the queries take
 * the same mutex, so they may run while reports still arrive. Reports and errors go to stderr and
 * only JSON to stdout, which keeps stdout parseable.
 */
#include "tool/tool_output.h"

#include <QByteArray>
#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "midi/midi_track.h"
#include "platform/file_access.h"
#include "report/error_codes.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {

void ReportCollector::Receive(Diagnostic diagnostic) {
    // The line and the fatal flag are taken before the diagnostic is moved into found_. Printing
    // and storing share one lock, so stderr and Lines() have the same order.
    const QString line = ReportText(diagnostic);
    const bool fatal = IsFatal(diagnostic);
    {
        std::lock_guard lock(mutex_);
        PrintLine(line);
        std::fflush(stderr);
        found_.push_back(std::move(diagnostic));
    }
    // Out of memory ends the command, with the low byte of its code.
    if (fatal) std::exit(static_cast<int>(gene::kOutOfMemory.number & 0xFF));
}

QJsonArray ReportCollector::Lines() const {
    std::lock_guard lock(mutex_);
    QJsonArray lines;
    for (const Diagnostic& diagnostic : found_) {
        lines.append(QString::fromStdString(Describe(diagnostic)));
    }
    return lines;
}

bool ReportCollector::HasWriteFailure() const {
    std::lock_guard lock(mutex_);
    return Contains(found_, gene::kCannotWriteFile);
}

bool ReportCollector::HasNoSong() const {
    std::lock_guard lock(mutex_);
    return Contains(found_, message::kNotASongFile) || Contains(found_, sgdt::kOldData);
}

void PrintJson(const QJsonObject& object) {
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fputc('\n', stdout);
}

bool CanOpen(const char* path) { return CheckRegularFile(path) == FileKind::Regular; }

bool TooLargeForMidiReader(const char* path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A size that cannot be read counts as not too large, and a file of exactly kFileCapacity
    // bytes passes.
    if (error || size <= static_cast<std::uintmax_t>(kFileCapacity)) return false;
    PrintError(ToolText("kotoriba-tool",
                        "%1 は MIDI ファイルとして読める大きさ (%2 バイト) を超えています")
                   .arg(QString::fromLocal8Bit(path))
                   .arg(kFileCapacity));
    return true;
}

}  // namespace kotoriba::tool
