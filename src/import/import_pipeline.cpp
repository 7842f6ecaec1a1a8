#include "import/import_pipeline.h"

#include "import/karaoke_midi_file.h"

namespace kotoriba {

ImportResult ImportMidiFile(const std::filesystem::path& path, SongData& song,
                            const ChannelOverride& channelOverride) {
    KaraokeMidiFile file(path);
    file.RescaleTo(kImportResolution);
    ChannelAnalysis analysis;
    analysis.Run(file.MainTrack(), kImportResolution);
    const MelodyImport melody = ImportMelody(file, analysis, song, channelOverride);

    ImportResult result;
    result.roles = analysis.role;
    result.melodyChannel = melody.melodyChannel;
    result.keyName = melody.keyName;
    result.units = melody.units;
    result.measures = melody.measures;
    return result;
}

}  // namespace kotoriba
