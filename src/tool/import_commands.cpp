// import: a MIDI or MusicXML file imported as the import dialog does, printed
// as song-dump prints a song. For a MIDI file: the channel roles, the melody
// channel, the key and the number of half-note units the analysis counted,
// and the metre and tempo the import chose.
// For a MusicXML file (.musicxml, .xml, .mxl): the parts, the part imported
// (from 1; --part N chooses another than the default) and the notes moved to
// the nearest slot.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "import/import_pipeline.h"
#include "import/musicxml_import.h"
#include "song/song_data.h"
#include "tool/command_arguments.h"
#include "tool/song_commands.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

constexpr const char* kUsage =
    "usage: kotoriba-tool import FILE.mid|FILE.midi|FILE.kar [--channel N]\n"
    "       kotoriba-tool import FILE.musicxml|FILE.xml|FILE.mxl [--part N]\n";

QJsonArray PartsJson(const MusicXmlScore& score) {
    QJsonArray parts;
    for (const MusicXmlPart& part : score.parts) {
        QJsonObject object;
        object["name"] = QString::fromStdString(part.name);
        object["instrument"] = QString::fromStdString(part.instrument);
        object["notes"] = static_cast<qint64>(part.melody.size());
        object["low"] = part.low;
        object["high"] = part.high;
        object["lyrics"] = part.hasLyrics;
        parts.append(object);
    }
    return parts;
}

// The switch has no default, so a compiler can warn about an unhandled enumerator. Fallback leaves
// by break and shares the last return with values outside the enum.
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
    // The signature is packed as numerator in the high byte and denominator in the low one: 0x0304
    // prints as "3/4". Zero means there is none, and the field is then left out of the object.
    if (result.timeSignature != 0) {
        metre["timeSignature"] =
            QStringLiteral("%1/%2").arg(result.timeSignature >> 8).arg(result.timeSignature & 0xFF);
    }
    metre["fit"] = FitName(result.metre.fit);
    metre["changes"] = result.metreChanges;
    return metre;
}

QJsonObject SimplifiedJson(const MelodySimplification& simplified) {
    return QJsonObject{{"graces", simplified.graces},
                       {"ornaments", simplified.ornaments},
                       {"retimed", simplified.retimed},
                       {"beyondEnd", simplified.beyondEnd},
                       {"notice", QString::fromStdString(SimplificationNotice(simplified))}};
}

int ImportScore(const char* path, std::optional<int> part) {
    ReportCollector reports;
    const std::optional<MusicXmlScore> score = LoadMusicXmlScore(path, reports.reporter);
    if (!score) {
        PrintJson(QJsonObject{{"reports", reports.Lines()}});
        return 1;
    }
    const int partCount = static_cast<int>(score->parts.size());
    if (part && (*part < 1 || *part > partCount)) {
        PrintError(ToolText("kotoriba-tool", "--part %1: このファイルのパートは %2 個です")
                       .arg(*part)
                       .arg(partCount));
        return 2;
    }
    auto song = SongData::CreateEmpty();
    const MusicXmlImport result = ImportMusicXml(
        *score, part ? *part - 1 : DefaultMusicXmlPart(*score), *song, reports.reporter);

    QJsonObject object = SongJson(*song);
    object["parts"] = PartsJson(*score);
    object["part"] = result.part + 1;
    object["key"] = QString::fromStdString(result.keyName);
    object["movedNotes"] = result.simplified.retimed;
    object["simplified"] = SimplifiedJson(result.simplified);
    object["runnerUp"] = RankMusicXmlParts(*score).runnerUp + 1;
    object["reports"] = reports.Lines();
    PrintJson(object);
    return song->measureCount > 0 ? 0 : 1;
}

// The channel imported, as the dialog's selected row would choose it (0-based);
// none: the analysis's melody channel.
int ImportMidi(const char* path, std::optional<int> channel) {
    ReportCollector reports;
    auto song = SongData::CreateEmpty();
    ChannelOverride chosen;
    if (channel) {
        chosen = [melody = *channel](int& imported, const KaraokeMidiFile&) { imported = melody; };
    }
    const ImportResult result = ImportMidiFile(path, *song, reports.reporter, chosen);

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
    object["runnerUp"] = result.runnerUp;
    object["upbeat"] = result.upbeatSixteenths;
    object["simplified"] = SimplifiedJson(result.simplified);
    object["reports"] = reports.Lines();
    PrintJson(object);
    // A file refused whole, as too large, or that is no MIDI file, or holds
    // no melody, gives no song.
    if (TooLargeForMidiReader(path)) return 1;
    return song->measureCount > 0 ? 0 : 1;
}

}  // namespace

int RunImport(int argc, char** argv) {
    const char* path = nullptr;
    std::optional<int> part;
    std::optional<int> channel;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--channel" && i + 1 < argc) {
            // 1 to 16, as the dialog's rows count the channels.
            const std::optional<int> value = ParseWholeNumber(argv[++i]);
            if (!value || *value < 1 || *value > kChannelCount) {
                PrintUsage(kUsage);
                return 2;
            }
            channel = *value - 1;
        } else if (arg == "--part" && i + 1 < argc) {
            const std::string_view text = argv[++i];
            int value = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size()) {
                PrintUsage(kUsage);
                return 2;
            }
            part = value;
        } else if (!arg.starts_with("--") && path == nullptr) {
            path = argv[i];
        } else {
            PrintUsage(kUsage);
            return 2;
        }
    }
    const bool score = path != nullptr && IsMusicXmlPath(path);
    if (path == nullptr || (part && !score) || (channel && score)) {
        PrintUsage(kUsage);
        return 2;
    }
    if (!CanOpen(path)) {
        PrintError(ToolText("kotoriba-tool", "%1 を開けません").arg(QString::fromLocal8Bit(path)));
        return 1;
    }
    return score ? ImportScore(path, part) : ImportMidi(path, channel);
}

}  // namespace kotoriba::tool
