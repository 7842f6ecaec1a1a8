#include "tool/tool_output.h"

#include <QByteArray>
#include <QJsonDocument>
#include <cstdio>
#include <filesystem>
#include <string>

#include "midi/midi_track.h"
#include "platform/file_access.h"
#include "report/error_codes.h"
#include "song/song_file.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
ReportCollector::ReportCollector() : previous_(InstallErrorSink(&sink_)) {}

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

bool CanOpen(const char* path) { return CheckRegularFile(path) == FileKind::Regular; }

bool TooLargeForMidiReader(const char* path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size <= static_cast<std::uintmax_t>(kFileCapacity)) return false;
    PrintError(ToolText("kotoriba-tool",
                        "%1 は MIDI ファイルとして読める大きさ (%2 バイト) を超えています")
                   .arg(QString::fromLocal8Bit(path))
                   .arg(kFileCapacity));
    return true;
}

bool ReportsWriteFailure(const QJsonArray& reports) {
    // The tag and the code, "GENE01000008", start the line.
    const QString tagAndCode =
        QString::fromStdString(FormatErrorLine(ErrorModule::General, gene::kCannotWriteFile))
            .left(12);
    for (const QJsonValue& line : reports) {
        if (line.toString().startsWith(tagAndCode)) return true;
    }
    return false;
}

}  // namespace kotoriba::tool

namespace kotoriba::tool {

bool ReportsNoSong(const QJsonArray& reports) {
    constexpr ErrorCode kUnusableImage = 4;
    for (const QJsonValue& value : reports) {
        const std::string line = value.toString().toStdString();
        if (line == kNotASongFileMessage || IsReportOf(line, ErrorModule::SongData, kUnusableImage))
            return true;
    }
    return false;
}

}  // namespace kotoriba::tool
