// fit: the key shift that puts a song on the instrument of a notation.

#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "practice/key_fit.h"
#include "song/song_file.h"
#include "tool/command_arguments.h"
#include "tool/song_commands.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

// Loads a song, asks FitKey for the shift that suits the chosen notation and prints the answer as
// JSON. RunFit checks the arguments first, then that the file opens, then loads it through
// OpenSongFile, so imported formats work as well as song files. Bad arguments give exit code 2 and
// a file without a song gives 1. When the file opens but yields no song, the reports are still
// printed as JSON beside the message on stderr.
constexpr const char* kUsage = "usage: kotoriba-tool fit FILE [--notation N]\n";

}  // namespace

int RunFit(int argc, char** argv) {
    const char* path = nullptr;
    Notation notation = Notation::KinkoShakuhachi;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--notation" && i + 1 < argc) {
            const std::optional<int> index = ParseWholeNumber(argv[++i]);
            // Text that is no whole number and a number that names no notation both leave this
            // empty, so one message serves both.
            const std::optional<Notation> chosen =
                index ? NotationFromIndex(*index) : std::optional<Notation>();
            if (!chosen) {
                // The ++i above has already moved on, so argv[i] is the refused value, not the
                // option.
                PrintError(ToolText("kotoriba-tool", "%1 の値が正しくありません: %2")
                               .arg(QStringLiteral("--notation"), QString::fromLocal8Bit(argv[i])));
                return 2;
            }
            notation = *chosen;
        } else if (!path && !arg.starts_with("--")) {
            // A second bare word finds path set and falls through to the usage text.
            path = argv[i];
        } else {
            PrintUsage(kUsage);
            return 2;
        }
    }
    if (!path) {
        PrintUsage(kUsage);
        return 2;
    }
    if (!CanOpen(path)) {
        PrintError(ToolText("kotoriba-tool", "%1 を開けません").arg(QString::fromLocal8Bit(path)));
        return 1;
    }
    ReportCollector reports;
    const std::unique_ptr<SongData> song = OpenSongFile(path, reports);
    if (!song) {
        std::fprintf(stderr, "kotoriba-tool: cannot read %s\n", path);
        PrintJson(QJsonObject{{"reports", reports.Lines()}});
        return 1;
    }
    const KeyFit fit = FitKey(*song, notation);

    QJsonObject object;
    object["shift"] = fit.shift;
    object["flute"] = QString::fromStdString(fit.flute);
    object["outOfRange"] = fit.outOfRange;
    object["halfHole"] = fit.halfHole;
    object["message"] = QString::fromStdString(KeyFitMessage(fit));
    object["reports"] = reports.Lines();
    PrintJson(object);
    // Still needed after a successful load: OpenSongFile asks HasNoSong only for song files, not
    // on its MIDI and MusicXML branches.
    return reports.HasNoSong() ? 1 : 0;
}

}  // namespace kotoriba::tool
