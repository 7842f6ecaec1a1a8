// import: a MIDI file imported as the import dialog does, printed as song-dump
// prints a song, with the channel roles, the melody channel, the key and the
// number of half-note units the analysis counted, and the metre, tempo and key
// the import chose.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <string>
#include <string_view>

#include "import/import_pipeline.h"
#include "song/song_data.h"
#include "tool/song_commands.h"
#include "tool/tool_output.h"

namespace kotoriba::tool {
namespace {

constexpr const char* kUsage = "usage: kotoriba-tool import FILE.mid\n";

const char* FitName(MetreFit fit) {
    switch (fit) {
        case MetreFit::Exact:
            return "exact";
        case MetreFit::TwoMeasuresInOne:
            return "twoMeasuresInOne";
        case MetreFit::Fallback:
            break;
    }
    return "fallback";
}

QJsonObject MetreJson(const ImportResult& result) {
    QJsonObject metre;
    metre["beats"] = result.beats;
    if (result.timeSignature != 0) {
        metre["timeSignature"] =
            QStringLiteral("%1/%2").arg(result.timeSignature >> 8).arg(result.timeSignature & 0xFF);
    }
    metre["fit"] = FitName(result.metre.fit);
    metre["changes"] = result.metreChanges;
    return metre;
}

}  // namespace

int RunImport(int argc, char** argv) {
    if (argc != 1 || std::string_view(argv[0]).starts_with("--")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* path = argv[0];
    if (!CanOpen(path)) {
        std::fprintf(stderr, "kotoriba-tool: cannot open %s\n", path);
        return 1;
    }

    ReportCollector reports;
    auto song = SongData::CreateEmpty();
    const ImportResult result = ImportMidiFile(path, *song);

    QJsonObject object = SongJson(*song);
    QJsonArray roles;
    for (ChannelRole role : result.roles) roles.append(static_cast<int>(role));
    object["roles"] = roles;
    object["melodyChannel"] = result.melodyChannel;
    object["key"] = QString::fromStdString(result.keyName);
    object["metre"] = MetreJson(result);
    object["tempo"] = result.tempo;
    object["tempoFound"] = result.fileTempo.found;
    object["units"] = static_cast<qint64>(result.units);
    object["reports"] = reports.Lines();
    PrintJson(object);
    return 0;
}

}  // namespace kotoriba::tool
