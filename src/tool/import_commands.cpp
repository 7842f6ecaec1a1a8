// import: a MIDI file imported as the import dialog does, printed as song-dump
// prints a song, with the channel roles, the melody channel, the key and the
// number of half-note units the analysis counted.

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

constexpr const char* kUsage = "usage: kotoriba-tool import FILE.mid [--channel N]\n";

// "--channel N" with N from 1 to 16: the channel imported as the dialog's row
// would; 0-based, or -1 when the text is no such number.
int ParseChannel(std::string_view text) {
    int channel = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || channel > kChannelCount) return -1;
        channel = channel * 10 + (c - '0');
    }
    return text.empty() || channel < 1 || channel > kChannelCount ? -1 : channel - 1;
}

}  // namespace

int RunImport(int argc, char** argv) {
    int channel = -1;
    if (argc == 3 && std::string_view(argv[1]) == "--channel") {
        channel = ParseChannel(argv[2]);
        if (channel < 0) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    } else if (argc != 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (std::string_view(argv[0]).starts_with("--")) {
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
    ChannelOverride chosen;
    if (channel >= 0) chosen = [channel](int& melody, const KaraokeMidiFile&) { melody = channel; };
    const ImportResult result = ImportMidiFile(path, *song, chosen);

    QJsonObject object = SongJson(*song);
    QJsonArray roles;
    for (ChannelRole role : result.roles) roles.append(static_cast<int>(role));
    object["roles"] = roles;
    object["melodyChannel"] = result.melodyChannel;
    object["key"] = QString::fromStdString(result.keyName);
    object["units"] = static_cast<qint64>(result.units);
    object["reports"] = reports.Lines();
    PrintJson(object);
    return 0;
}

}  // namespace kotoriba::tool
