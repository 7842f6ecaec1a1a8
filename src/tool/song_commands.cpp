// song-dump and render: a song file (or a downloaded song image) as JSON, and
// a song file rendered to a MIDI file as the play command does.

#include "tool/song_commands.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_pipeline.h"
#include "import/musicxml_import.h"
#include "platform/file_access.h"
#include "song/song_file.h"
#include "song/song_render.h"
#include "song/ui/cp932_text.h"
#include "tool/command_arguments.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

// The Open command's song for a file that cannot be read: 32 measures of 4/4 in C.
constexpr int kOpenMeasures = 32;
constexpr int kOpenBeats = 4;
constexpr int kOpenKey = 0;
constexpr int kRenderChannel = 0;

// A downloaded image: no byte of it is read beyond the largest image, and
// anything but a regular file (a FIFO, /dev/zero, a folder) is refused.
std::optional<std::vector<std::uint8_t>> ReadDownloadImage(const char* path) {
    FileRead read = ReadRegularFile(path, song_file::kDownloadWithMarks);
    // RunSongDump turns this into its "cannot open" message.
    if (!read.Ok()) return std::nullopt;
    // The bytes are a member of a local object, so without the move they would be copied into the
    // result.
    return std::move(read.bytes);
}

}  // namespace

// The path decides the reader: MIDI, MusicXML, or else a song file. The caller owns the song; null
// means there is none to work with, and findings made on the way are in the collector. The channel
// option counts only for MIDI and the part option only for MusicXML. partCount may be null, and is
// written only once a MusicXML score has loaded, so the caller should set it beforehand.
std::unique_ptr<SongData> OpenSongFile(const std::filesystem::path& path, ReportCollector& reports,
                                       const ImportOptions& options, int* partCount) {
    Reporter& reporter = reports.reporter;
    if (IsMidiFilePath(path)) {
        // A file refused whole, as too large, gives no song.
        if (TooLargeForMidiReader(path.c_str())) return nullptr;
        auto song = SongData::CreateEmpty();
        // Stays empty unless a channel was asked for, which leaves the choice to the importer.
        ChannelOverride chosen;
        if (options.channel) {
            // The callback gets the importer's channel by reference and overwrites it. The wanted
            // channel is captured by value, so the callback does not depend on options.
            chosen = [melody = *options.channel](int& imported, const KaraokeMidiFile&) {
                imported = melody;
            };
        }
        ImportMidiFile(path, *song, reporter, chosen);
        if (song->measureCount <= 0) return nullptr;  // no MIDI file, or not a note in it
        return song;
    }
    if (IsMusicXmlPath(path)) {
        // The part the import dialog would choose; a refused score is reported.
        const std::optional<MusicXmlScore> score = LoadMusicXmlScore(path, reporter);
        if (!score) return nullptr;
        const int parts = static_cast<int>(score->parts.size());
        // Set before the part is checked, so a caller whose part was refused still learns how many
        // there are.
        if (partCount) *partCount = parts;
        const int part = options.part.value_or(DefaultMusicXmlPart(*score));
        // Parts count from 0: a score with three takes 0 to 2, and 3 gives no song.
        if (part < 0 || part >= parts) return nullptr;
        auto song = SongData::CreateEmpty();
        ImportMusicXml(*score, part, *song, reporter);
        return song;
    }
    // An unreadable file still yields a blank song of the size given here, so a pointer alone
    // proves nothing. The collector has to be asked before the song is handed on.
    std::unique_ptr<SongData> song =
        LoadFromFile(path, kOpenMeasures, kOpenBeats, kOpenKey, reporter);
    if (reports.HasNoSong()) return nullptr;
    return song;
}

// The texts are kept as CP932 in the song and converted here. Cells and chords are written as
// plain arrays, so their meaning lies in the position alone; a change of order changes the output
// format for whoever reads it.
QJsonObject SongJson(const SongData& song) {
    QJsonObject info;
    info["title"] = FromCp932(FieldText(song.info.title));
    info["composer"] = FromCp932(FieldText(song.info.composer));
    info["lyricist"] = FromCp932(FieldText(song.info.lyricist));
    info["tempo"] = song.info.tempo;

    QJsonArray cells;
    // The count comes from the song's length, not from the size of the cell storage.
    const int cellCount = song.CellsInSong();
    for (int index = 0; index < cellCount; ++index) {
        const SongCell& cell = song.cells[index];
        QJsonArray row;
        // The slot numbers come first and the lyrics follow in the same row.
        for (std::int32_t value : cell.slot) row.append(value);
        for (const auto& lyric : cell.lyric) row.append(FromCp932(FieldText(lyric)));
        cells.append(row);
    }
    QJsonArray chords;
    const int beatCount = song.BeatsInSong();
    for (int beat = 0; beat < beatCount; ++beat) {
        chords.append(QJsonArray{FromCp932(FieldText(song.beatChords[beat].chordA)),
                                 FromCp932(FieldText(song.beatChords[beat].chordB))});
    }

    QJsonObject object;
    object["measureCount"] = song.measureCount;
    object["beatsPerMeasure"] = song.beatsPerMeasure;
    object["formatWord"] = song.formatWord;
    object["keyIndex"] = song.keyIndex;
    object["keyName"] = FromCp932(FieldText(song.keyName));
    object["info"] = info;
    object["cells"] = cells;
    object["chords"] = chords;
    object["songText"] = FromCp932(FieldText(song.songText));
    return object;
}

int RunSongDump(int argc, char** argv) {
    const std::optional<SongDumpArguments> arguments = ParseSongDumpArguments(argc, argv);
    if (!arguments) return 2;
    // Points into arguments, which must stay alive as long as path is used.
    const char* path = arguments->path.c_str();
    const bool download = arguments->download;

    std::unique_ptr<SongData> song;
    ReportCollector reports;
    if (download) {
        // No CanOpen on this branch, since ReadDownloadImage does its own refusing.
        const auto bytes = ReadDownloadImage(path);
        if (bytes) song = FromDownload(*bytes, reports.reporter);
    } else if (CanOpen(path)) {
        // Calls LoadFromFile itself, not OpenSongFile, which would turn an unreadable file into
        // null. Here the blank song is dumped with the reports, and the exit code tells the
        // difference.
        song = LoadFromFile(path, kOpenMeasures, kOpenBeats, kOpenKey, reports.reporter);
    }
    // Null when the image was refused, when it made no song, or when the file did not open.
    if (!song) {
        PrintError(ToolText("kotoriba-tool", "%1 を開けません").arg(QString::fromLocal8Bit(path)));
        return 1;
    }
    QJsonObject object = SongJson(*song);
    object["reports"] = reports.Lines();
    PrintJson(object);
    return reports.HasNoSong() ? 1 : 0;
}

int RunRender(int argc, char** argv) {
    const std::optional<RenderArguments> arguments = ParseRenderArguments(argc, argv);
    if (!arguments) return 2;
    if (!CanOpen(arguments->song.c_str())) {
        PrintError(ToolText("kotoriba-tool", "%1 を開けません")
                       .arg(QString::fromStdString(arguments->song)));
        return 1;
    }

    ReportCollector reports;
    // The song is used below without a null test, which relies on LoadFromFile giving the blank
    // song when reading fails.
    auto song =
        LoadFromFile(arguments->song, kOpenMeasures, kOpenBeats, kOpenKey, reports.reporter);
    // Settled once, so the tempo rendered and the tempo reported are the same.
    const int tempoBpm = arguments->tempo.value_or(song->info.tempo);
    const bool written = RenderSong(arguments->out, arguments->program, kRenderChannel, tempoBpm,
                                    *song, reports.reporter);

    QJsonObject object;
    object["out"] = QString::fromLocal8Bit(arguments->out.c_str());
    object["written"] = written;
    object["program"] = arguments->program;
    object["tempo"] = tempoBpm;
    object["measureCount"] = song->measureCount;
    object["reports"] = reports.Lines();
    PrintJson(object);
    // Both tests count: a blank song standing in for an unreadable file can be written without
    // trouble, and only HasNoSong then shows that nothing of FILE was rendered.
    return written && !reports.HasNoSong() ? 0 : 1;
}

}  // namespace kotoriba::tool
