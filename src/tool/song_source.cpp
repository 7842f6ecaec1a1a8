/*
 * Picks one of three readers by the path's name: MIDI, then MusicXML, then the song file reader,
 * which takes each name the first two tests leave. The two importers fill an empty song in place,
 * and a song still without measures afterwards is dropped, which leaves song null. kind is set
 * before reading, so it is right even when no song comes back.
 */
#include "tool/song_source.h"

#include "import/import_pipeline.h"
#include "import/musicxml_import.h"
#include "song/song_file.h"

namespace kotoriba::tool {
namespace {

// The Open command's song for a file that cannot be read: 32 measures of 4/4 in C.
constexpr int kOpenMeasures = 32;
constexpr int kOpenBeats = 4;
constexpr int kOpenKey = 0;

}  // namespace

SongSource OpenSongSource(const std::filesystem::path& path, const ImportOptions& options) {
    SongSource source;
    if (IsMidiFilePath(path)) {
        source.kind = "midi";
        auto song = SongData::CreateEmpty();
        ChannelOverride chosen;
        if (options.channel) {
            // Overwrites the importer's channel through the reference; without the option chosen
            // stays default-constructed.
            chosen = [melody = *options.channel](int& imported, const KaraokeMidiFile&) {
                imported = melody;
            };
        }
        ImportMidiFile(path, *song, chosen);
        if (song->measureCount > 0) source.song = std::move(song);
        return source;
    }
    if (IsMusicXmlPath(path)) {
        source.kind = "musicxml";
        const std::optional<MusicXmlScore> score = LoadMusicXmlScore(path);
        if (!score) return source;
        source.partCount = static_cast<int>(score->parts.size());
        const int part = options.part.value_or(DefaultMusicXmlPart(*score));
        // With 3 parts, 0 to 2 pass. partCount is already set by then.
        if (part < 0 || part >= source.partCount) return source;
        auto song = SongData::CreateEmpty();
        ImportMusicXml(*score, part, *song);
        if (song->measureCount > 0) source.song = std::move(song);
        return source;
    }
    source.kind = "song";
    source.song = LoadFromFile(path, kOpenMeasures, kOpenBeats, kOpenKey);
    return source;
}

}  // namespace kotoriba::tool
