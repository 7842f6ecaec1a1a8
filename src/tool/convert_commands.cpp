// convert: any score the program opens (a song file, a MIDI or karaoke file,
// a MusicXML score) written as a song file (.ksd) or a MusicXML score
// (.musicxml or .xml, compressed .mxl), the way Save and Export MusicXML
// write them. MIDI files and scores are imported as the import dialog does,
// with its choice of channel or part.

#include <QJsonObject>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "import/import_pipeline.h"
#include "import/musicxml_reader.h"
#include "import/musicxml_writer.h"
#include "midi/midi_track.h"
#include "notation/notation_tables.h"
#include "report/error_codes.h"
#include "song/song_file_writer.h"
#include "tool/command_arguments.h"
#include "tool/song_commands.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

// Turns one score file into another in a single pass: the arguments are parsed, the output format
// is taken from OUT's extension, IN is opened into a SongData, and that song goes to the matching
// writer. Everything that can be judged from the arguments alone is refused with status 2 before
// IN is touched. Once a song has been looked for, the outcome is printed as JSON even when nothing
// was written, with the messages gathered in one ReportCollector.
constexpr const char* kUsage =
    "usage: kotoriba-tool convert IN OUT.(ksd|musicxml|xml|mxl) [--channel N] [--part N] "
    "[--notation N]\n";

// The notation whose instrument a MusicXML score is written for, as the
// program starts: 尺八(都山流).
constexpr int kStartNotation = 1;

enum class OutputKind { SongFile, MusicXml, CompressedMusicXml };

// Only the last extension counts and ASCII case is ignored, so "Song.KSD" gives ".ksd" and
// SongFile. A name that is nothing but ".ksd" has no extension for std::filesystem and gives
// nothing.
std::optional<OutputKind> KindOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (extension == ".ksd") return OutputKind::SongFile;
    if (extension == ".musicxml" || extension == ".xml") return OutputKind::MusicXml;
    if (extension == ".mxl") return OutputKind::CompressedMusicXml;
    return std::nullopt;
}

// The name for the JSON's "format"; .xml and .musicxml both give "musicxml".
const char* FormatName(OutputKind kind) {
    switch (kind) {
        case OutputKind::SongFile:
            return "ksd";
        case OutputKind::MusicXml:
            return "musicxml";
        case OutputKind::CompressedMusicXml:
            break;
    }
    return "mxl";
}

// in and out point into argv, so they hold no copy of the names.
struct ConvertOptions {
    const char* in = nullptr;
    const char* out = nullptr;
    ImportOptions import;
    int notation = kStartNotation;
};

// Prints its own message before returning nothing, so the caller only has to return 2. An option
// given twice keeps its last value.
std::optional<ConvertOptions> ParseOptions(int argc, char** argv) {
    ConvertOptions options;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that ends the line without its value matches no branch below and falls through
        // to the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--channel" && hasValue) {
            const auto value = ParseOptionValue(arg, argv[++i], 1, kChannelCount);
            if (!value) return std::nullopt;
            options.import.channel = *value - 1;  // the dialog's rows count from 1
        } else if (arg == "--part" && hasValue) {
            const auto value = ParseOptionValue(arg, argv[++i], 1, 9999);
            if (!value) return std::nullopt;
            // Zero-based from here on: --part 2 is stored as 1.
            options.import.part = *value - 1;
        } else if (arg == "--notation" && hasValue) {
            const auto value = ParseOptionValue(arg, argv[++i], 0, kNotationCount - 1);
            if (!value) return std::nullopt;
            options.notation = *value;
        } else if (!arg.starts_with("--") && !options.in) {
            options.in = argv[i];
        } else if (!arg.starts_with("--") && !options.out) {
            options.out = argv[i];
        } else {
            PrintUsage(kUsage);
            return std::nullopt;
        }
    }
    if (!options.in || !options.out) {
        PrintUsage(kUsage);
        return std::nullopt;
    }
    // Checked after the loop because options may come before IN, whose name decides which of them
    // apply.
    const bool midi = IsMidiFilePath(options.in);
    const bool score = IsMusicXmlPath(options.in);
    if ((options.import.channel && !midi) || (options.import.part && !score)) {
        PrintError(
            ToolText("kotoriba-tool",
                     "--channel は MIDI ファイルに、--part は MusicXML ファイルにだけ使えます"));
        return std::nullopt;
    }
    return options;
}

// Both MusicXML kinds take the same call, so only the extension of out tells them apart there. A
// song file ignores notation.
bool Write(OutputKind kind, const std::filesystem::path& out, const SongData& song, int notation,
           FileFailure& failure) {
    if (kind == OutputKind::SongFile) return SaveSongFile(out, song, &failure);
    return SaveMusicXmlFile(out, song, static_cast<Notation>(notation), &failure);
}

}  // namespace

int RunConvert(int argc, char** argv) {
    const std::optional<ConvertOptions> options = ParseOptions(argc, argv);
    if (!options) return 2;
    const std::filesystem::path out(options->out);
    const std::optional<OutputKind> kind = KindOf(out);
    if (!kind) {
        PrintError(
            ToolText("kotoriba-tool",
                     "OUT は .ksd、.musicxml、.xml、.mxl のどれかで終わる名前にしてください: %1")
                .arg(QString::fromLocal8Bit(options->out)));
        return 2;
    }
    if (!CanOpen(options->in)) {
        PrintError(
            ToolText("kotoriba-tool", "%1 を開けません").arg(QString::fromLocal8Bit(options->in)));
        return 1;
    }

    ReportCollector reports;
    // Stays 0 unless the opening counts parts, which the check below relies on.
    int partCount = 0;
    const std::unique_ptr<SongData> song =
        OpenSongFile(options->in, reports, options->import, &partCount);
    // Only the opened file tells how many parts it has. With 2 parts, --part 3 is stored as 2 and
    // refused, while --part 2 passes as 1. A count of 0 is left to the missing-song branch.
    if (options->import.part && *options->import.part >= partCount && partCount > 0) {
        PrintError(ToolText("kotoriba-tool", "--part %1: このファイルのパートは %2 個です")
                       .arg(*options->import.part + 1)
                       .arg(partCount));
        return 2;
    }
    QJsonObject object;
    object["in"] = QString::fromLocal8Bit(options->in);
    object["out"] = QString::fromLocal8Bit(options->out);
    object["format"] = FormatName(*kind);
    const bool noSong = !song;
    bool written = false;
    if (noSong) {
        PrintError(ToolText("kotoriba-tool", "%1 から楽譜が得られないので、何も書きませんでした")
                       .arg(QString::fromLocal8Bit(options->in)));
    } else {
        object["measureCount"] = song->measureCount;
        FileFailure failure;
        written = Write(*kind, out, *song, options->notation, failure);
        // Has to come before reports.Lines() below, or the JSON would lack the reason for the
        // failure.
        if (!written) reports.reporter.Error(gene::kCannotWriteFile, {failure.Describe()});
    }
    object["written"] = written;
    object["reports"] = reports.Lines();
    PrintJson(object);
    return written ? 0 : 1;
}

}  // namespace kotoriba::tool
