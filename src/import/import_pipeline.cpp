#include "import/import_pipeline.h"

#include "import/karaoke_midi_file.h"
#include "import/lyric_text.h"
#include "song/cp932.h"
#include "song/song_data.h"

namespace kotoriba {

ImportResult ImportMidiFile(const std::filesystem::path& path, SongData& song,
                            const ChannelOverride& channelOverride) {
    KaraokeMidiFile file(path);
    PrepareLyrics(file);
    file.RescaleTo(kImportResolution);
    ChannelAnalysis analysis;
    analysis.Run(file.MainTrack(), kImportResolution);
    const MelodyImport melody = ImportMelody(file, analysis, song, channelOverride);
    // A file without song information is named by its track name, not left
    // to a caption of empty fields.
    if (song.info.title[0] == '\0') {
        SetFieldText(song.info.title, Cp932Prefix(TrackTitle(file), sizeof song.info.title - 1));
    }

    ImportResult result;
    result.roles = analysis.role;
    result.melodyChannel = melody.melodyChannel;
    result.keyName = melody.keyName;
    result.units = melody.units;
    result.measures = melody.measures;
    return result;
}

}  // namespace kotoriba
