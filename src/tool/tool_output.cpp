#include "tool/tool_output.h"

#include <QByteArray>
#include <QJsonDocument>
#include <cstdio>
#include <fstream>
#include <string>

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

bool CanOpen(const char* path) { return std::ifstream(path, std::ios::binary).is_open(); }

}  // namespace kotoriba::tool
