#include "tool/tool_output.h"

#include <QByteArray>
#include <QJsonDocument>
#include <cstdio>
#include <string>

#include "platform/file_access.h"
#include "report/error_codes.h"
#include "song/song_file.h"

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
