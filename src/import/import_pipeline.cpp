#include "import/import_pipeline.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "import/karaoke_midi_file.h"
#include "import/lyric_text.h"
#include "import/upbeat.h"
#include "song/cp932.h"
#include "song/song_data.h"

namespace kotoriba {

bool IsMidiFilePath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mid" || extension == ".midi" || extension == ".kar";
}

ImportResult ImportMidiFile(const std::filesystem::path& path, SongData& song, Reporter& reporter,
                            const ChannelOverride& channelOverride, const ImportChoices& choices) {
    KaraokeMidiFile file(path, reporter);
    PrepareLyrics(file, reporter);
    file.RescaleTo(kImportResolution, reporter);
    const ChannelAnalysis analysis =
        AnalyseChannels(file.MainTrack(), kImportResolution, file.LyricsTrack());
    // An upbeat ends the first measure, which rests until it: the whole file
    // comes later by what the upbeat lacks of a measure.
    int melody = analysis.MelodyChannel();
    if (channelOverride) channelOverride(melody, file);
    const int beats = std::clamp(
        choices.beats.value_or(
            MetreOfPacked(WrittenTimeSignature(file.MainTrack(), kImportResolution)).beats),
        kMinMeasureBeats, kMaxMeasureBeats);
    constexpr std::int64_t kSixteenth = kImportResolution / 4;
    const std::int64_t measure = std::int64_t{kImportResolution} * beats;
    std::int64_t barLine =
        choices.upbeatSixteenths
            ? std::clamp<std::int64_t>(*choices.upbeatSixteenths * kSixteenth, 0, measure - 1)
            : FindFirstBarLine(file.MainTrack(), melody, kImportResolution, beats);
    barLine = barLine / kSixteenth * kSixteenth;
    if (barLine > 0) DelayFile(file, measure - barLine, reporter);
    ImportResult result;
    result.upbeatSixteenths = static_cast<int>(barLine / kSixteenth);
    result.musicDelay = barLine > 0 ? measure - barLine : 0;
    static_cast<MelodyImport&>(result) =
        ImportMelody(file, analysis, song, reporter, channelOverride, choices);
    // A file without song information is named by its XF information, else
    // by its karaoke title line, else by its track name, not left to a
    // caption of empty fields.
    const XfSongInfo xf = XfInformation(file);
    auto fill = [](auto& field, const std::string& text) {
        if (field[0] == '\0') SetFieldText(field, Cp932Prefix(text, sizeof field - 1));
    };
    std::string title = xf.title;
    if (title.empty()) title = KarTitle(file);
    if (title.empty()) title = TrackTitle(file);
    fill(song.info.title, title);
    fill(song.info.composer, xf.composer);
    fill(song.info.lyricist, xf.lyricist);
    result.roles = analysis.role;
    result.runnerUp = analysis.runnerUp;
    return result;
}

}  // namespace kotoriba
