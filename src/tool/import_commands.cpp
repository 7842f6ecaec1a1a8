// import: a MIDI file imported as the import dialog does, printed as song-dump
// prints a song, with the channel roles, the melody channel, the key and the
// number of half-note units the analysis counted.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringDecoder>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "import/import_pipeline.h"
#include "platform/error_box.h"
#include "song/song_data.h"

namespace kotoriba::tool {
namespace {

constexpr const char* kUsage = "usage: kotoriba-tool import FILE.mid\n";

QString FromCp932(std::string_view bytes) {
    QStringDecoder decoder("windows-31j");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The song in the layout of song-dump.
QJsonObject ImportedSongJson(const CSongData& song) {
    QJsonObject info;
    info["title"] = FromCp932(FieldText(song.info.title));
    info["composer"] = FromCp932(FieldText(song.info.composer));
    info["lyricist"] = FromCp932(FieldText(song.info.lyricist));
    info["tempo"] = song.info.tempo;

    QJsonArray cells;
    for (int index = 0; index < song.CellsInSong(); ++index) {
        QJsonArray row;
        for (std::int32_t value : song.cells[index].slot) row.append(value);
        for (const auto& lyric : song.cells[index].lyric) row.append(FromCp932(FieldText(lyric)));
        cells.append(row);
    }
    QJsonArray chords;
    for (int beat = 0; beat < song.BeatsInSong(); ++beat) {
        const BeatChord& chord = song.beatChords[beat];
        chords.append(
            QJsonArray{FromCp932(FieldText(chord.chordA)), FromCp932(FieldText(chord.chordB))});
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

}  // namespace

int RunImport(int argc, char** argv) {
    if (argc != 1 || std::string_view(argv[0]).starts_with("--")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* path = argv[0];
    if (!std::ifstream(path, std::ios::binary).is_open()) {
        std::fprintf(stderr, "kotoriba-tool: cannot open %s\n", path);
        return 1;
    }

    ConsoleErrorSink sink;
    ErrorSink* previous = InstallErrorSink(&sink);
    auto song = CSongData::CreateEmpty();
    const ImportResult result = ImportMidiFile(path, *song);
    InstallErrorSink(previous);

    QJsonObject object = ImportedSongJson(*song);
    QJsonArray roles;
    for (ChannelRole role : result.roles) roles.append(static_cast<int>(role));
    object["roles"] = roles;
    object["melodyChannel"] = result.melodyChannel;
    object["key"] = QString::fromStdString(result.keyName);
    object["units"] = static_cast<qint64>(result.units);
    QJsonArray reports;
    for (const std::string& line : sink.Lines()) reports.append(QString::fromStdString(line));
    object["reports"] = reports;

    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace kotoriba::tool
