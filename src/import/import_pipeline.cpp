#include "import/import_pipeline.h"

#include "import/karaoke_midi_file.h"
#include "import/lyric_text.h"
#include "song/cp932.h"
#include "song/song_data.h"

namespace kotoriba {

ImportResult ImportMidiFile(const std::filesystem::path& path, SongData& song,
                            const ChannelOverride& channelOverride, const ImportChoices& choices) {
    KaraokeMidiFile file(path);
    PrepareLyrics(file);
    file.RescaleTo(kImportResolution);
    ChannelAnalysis analysis;
    analysis.Run(file.MainTrack(), kImportResolution);
    ImportResult result;
    static_cast<MelodyImport&>(result) =
        ImportMelody(file, analysis, song, channelOverride, choices);
    // A file without song information is named by its track name, not left
    // to a caption of empty fields.
    if (song.info.title[0] == '\0') {
        SetFieldText(song.info.title, Cp932Prefix(TrackTitle(file), sizeof song.info.title - 1));
    }
    result.roles = analysis.role;
    return result;
}

}  // namespace kotoriba
