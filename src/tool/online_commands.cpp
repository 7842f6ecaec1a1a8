// songs and fetch-song: the song server's list as the download dialog shows
// it, and one song image saved to a file.
//
//   songs [--server URL] [--search WORD]
//     [{"row": <list row>, "title": "...", "key": "...", "page": "..."}, ...]
//   fetch-song KEY OUT [--server URL]
//   fetch-song KEY --archive FOLDER [--server URL]
//     {"key": "...", "out": "...", "bytes": N, "reports": [...]}
//
// fetch-song keeps only a whole song image: OUT is written through the atomic
// write path, or the image is saved into FOLDER as the store page's
// "楽譜を開く" saves it into the Archive (under its key, never replacing
// another song). The server is --server, else KOTORIBA_SERVER, else the local
// song server. Both exit 1 with the message on stderr when the server fails
// them, when the answer is no song (empty, a web page, cut at the reader's
// capacity, another size) or when it cannot be written.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "online/internet.h"
#include "online/song_list.h"
#include "online/song_server.h"
#include "platform/atomic_file_writer.h"
#include "report/error_codes.h"
#include "song/ui/cp932_text.h"
#include "tool/commands.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

constexpr const char* kLocalServer = "http://127.0.0.1:8642";

std::string DefaultServer() {
    const char* environment = std::getenv("KOTORIBA_SERVER");
    // A variable that is set but empty counts as unset.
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
    PrintLine(ReportText(
        internet.Failure().value_or(Diagnostic{message::kConnectFailed, Severity::Error, {}})));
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
    if (!internet.GetHtml(SongListUrl(server))) {
        PrintFailure(internet);
        return 1;
    }
    if (internet.Size() == 0) {
        PrintLine(ReportText(Diagnostic{message::kEmptyList, Severity::Error, {}}));
        return 1;
    }
    // A list longer than the reader takes is read as far as it came.
    if (internet.Cut())
        PrintLine(ReportText(Diagnostic{message::kBufferFull, Severity::Error, {}}));
    const std::vector<SongListRow> rows = ParseSongList(internet.Data(), reports.reporter);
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
    const char* archive = nullptr;
    std::vector<const char*> positional;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--server" && i + 1 < argc) {
            server = argv[++i];
        } else if (arg == "--archive" && i + 1 < argc) {
            archive = argv[++i];
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != (archive ? 1u : 2u)) {
        PrintUsage("usage: kotoriba-tool fetch-song KEY (OUT | --archive FOLDER) [--server URL]\n");
        return 2;
    }
    if (!CheckServer(server)) return 2;
    ReportCollector reports;
    const std::string key = ToCp932(QString::fromUtf8(positional[0]));
    const FetchedSong fetched = FetchSongImage(server, key);
    if (fetched.outcome != SongDownload::Song) {
        PrintLine(fetched.problem ? ReportText(*fetched.problem) : QString());
        return 1;
    }
    FileFailure failure;
    std::optional<std::filesystem::path> out;
    if (archive) {
        out = SaveSongImage(archive, key, fetched.image, &failure);
    } else if (WriteFileAtomically(positional[1], fetched.image, &failure)) {
        out = positional[1];
    }
    if (!out) {
        reports.reporter.Error(gene::kCannotWriteFile, {failure.Describe()});
        PrintError(ToolText("kotoriba-tool", "%1 に書き込めません")
                       .arg(QString::fromStdString(failure.Describe())));
        return 1;
    }
    QJsonObject result;
    result["key"] = QString::fromUtf8(positional[0]);
    result["out"] = QString::fromStdString(out->string());
    result["bytes"] = static_cast<qint64>(fetched.image.size());
    result["reports"] = reports.Lines();
    PrintJson(result);
    return 0;
}

std::span<const Runner> OnlineRunners() {
    static const Runner kRunners[] = {{"songs", RunSongs}, {"fetch-song", RunFetchSong}};
    return kRunners;
}

}  // namespace kotoriba::tool
