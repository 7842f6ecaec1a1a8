// library: the rows the library dialog shows for a start folder, every song or
// the songs a search word finds, as a JSON array of titles and file names.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "library/song_library.h"
#include "report/diagnostic.h"
#include "song/ui/cp932_text.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

constexpr const char* kUsage = "usage: kotoriba-tool library [--start DIR] [--search WORD]\n";

}  // namespace

int RunLibrary(int argc, char** argv) {
    std::filesystem::path start = std::filesystem::current_path();
    std::string word;
    for (int i = 0; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--start") == 0 && hasValue) {
            start = argv[++i];
        } else if (std::strcmp(argv[i], "--search") == 0 && hasValue) {
            word = argv[++i];  // as typed, UTF-8
        } else {
            PrintUsage(kUsage);
            return 2;
        }
    }
    std::error_code error;
    if (!std::filesystem::is_directory(start, error)) {
        PrintError(ToolText("kotoriba-tool", "フォルダ %1 がありません")
                       .arg(QString::fromStdString(start.string())));
        return 1;
    }
    const SongLibrary library(start);
    // As the dialog does: an empty word lists every song.
    const LibraryRows rows = word.empty() ? library.AllSongs() : library.Matching(word);
    if (rows.limit == RowLimit::Reached) {
        PrintLine(ReportText(Diagnostic{message::kLibraryFull, Severity::Error, {}}));
    }

    QJsonArray out;
    for (const LibraryRow& row : rows.rows) {
        const QString file = QFile::decodeName(QByteArray::fromStdString(row.fileName));
        out.append(QJsonObject{
            {"title", row.ShowsFileName() ? file : FromCp932(row.summary->title)},
            {"file", file},
        });
    }
    const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace kotoriba::tool
