#include "import/import_pipeline.h"

#include "import/karaoke_midi_file.h"

namespace kotoriba {

ImportResult ImportMidiFile(const std::filesystem::path& path, SongData& song,
                            const ChannelOverride& channelOverride, const ImportChoices& choices) {
    KaraokeMidiFile file(path);
    file.RescaleTo(kImportResolution);
    ChannelAnalysis analysis;
    analysis.Run(file.MainTrack(), kImportResolution);
    ImportResult result;
    static_cast<MelodyImport&>(result) =
        ImportMelody(file, analysis, song, channelOverride, choices);
    result.roles = analysis.role;
    return result;
}

}  // namespace kotoriba
