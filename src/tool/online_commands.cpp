// songs and fetch-song: the song server's list as the download dialog shows
// it, and one song image saved to a file.
//
//   songs [--server URL] [--search WORD]
//     [{"row": <list row>, "title": "...", "key": "...", "page": "..."}, ...]
//   fetch-song KEY OUT [--server URL]
//     {"key": "...", "out": "...", "bytes": N}
//
// The server is --server, else KOTORIBA_SERVER, else the local song server.
// Both exit 1 with the reader's message on stderr when the server fails them.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "online/internet.h"
#include "online/song_list.h"
#include "online/song_server.h"
#include "song/ui/cp932_text.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

constexpr const char* kLocalServer = "http://127.0.0.1:8642";

std::string DefaultServer() {
    const char* environment = std::getenv("KOTORIBA_SERVER");
    return environment && *environment ? environment : kLocalServer;
}

bool CheckServer(const std::string& server) {
    if (IsHttpUrl(server)) return true;
    PrintError(ToolText("kotoriba-tool",
                        "--server には http:// か https:// で始まるアドレスを指定してください: %1")
                   .arg(QString::fromStdString(server)));
    return false;
}

void PrintFailure(const Internet& internet) {
    std::fprintf(
        stderr, "%s\n",
        internet.LastError().empty() ? kConnectFailedMessage : internet.LastError().c_str());
}

}  // namespace

int RunSongs(int argc, char** argv) {
    std::string server = DefaultServer();
    std::string word;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--server" && i + 1 < argc) {
            server = argv[++i];
        } else if (arg == "--search" && i + 1 < argc) {
            word = argv[++i];  // as typed, UTF-8
        } else {
            PrintUsage("usage: kotoriba-tool songs [--server URL] [--search WORD]\n");
            return 2;
        }
    }
    if (!CheckServer(server)) return 2;
    ReportCollector reports;
    Internet internet;
    if (!internet.GetHtml(SongListUrl(server)) || internet.Size() == 0) {
        PrintFailure(internet);
        return 1;
    }
    const std::vector<SongListRow> rows = ParseSongList(internet.Data());
    QJsonArray shown;
    for (int row : ShownRows(rows, word)) {
        QJsonObject entry;
        entry["row"] = row;
        entry["title"] = FromCp932(rows[row].title);
        entry["key"] = FromCp932(rows[row].fileKey);
        entry["page"] = FromCp932(rows[row].page);
        shown.append(entry);
    }
    std::printf("%s\n", QJsonDocument(shown).toJson(QJsonDocument::Compact).constData());
    return 0;
}

int RunFetchSong(int argc, char** argv) {
    std::string server = DefaultServer();
    std::vector<const char*> positional;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--server" && i + 1 < argc) {
            server = argv[++i];
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != 2) {
        PrintUsage("usage: kotoriba-tool fetch-song KEY OUT [--server URL]\n");
        return 2;
    }
    if (!CheckServer(server)) return 2;
    ReportCollector reports;
    const std::string key = ToCp932(QString::fromUtf8(positional[0]));
    Internet internet;
    if (!internet.GetHtml(SongFileUrl(server, key))) {
        PrintFailure(internet);
        return 1;
    }
    std::ofstream out(positional[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(internet.Data().data()),
              static_cast<std::streamsize>(internet.Size()));
    out.close();
    if (!out) {
        PrintError(ToolText("kotoriba-tool", "%1 に書き込めません")
                       .arg(QString::fromLocal8Bit(positional[1])));
        return 1;
    }
    QJsonObject result;
    result["key"] = QString::fromUtf8(positional[0]);
    result["out"] = QString::fromUtf8(positional[1]);
    result["bytes"] = static_cast<qint64>(internet.Size());
    result["reports"] = reports.Lines();
    PrintJson(result);
    return 0;
}

}  // namespace kotoriba::tool
