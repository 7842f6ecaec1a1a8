#include "app/song_session.h"

#include "import/import_pipeline.h"
#include "import/musicxml_reader.h"
#include "import/ui/import_dialog.h"
#include "song/song_file.h"

namespace kotoriba {
namespace {

// A song file that cannot be read opens as 32 empty measures of 4/4 in C.
constexpr int kOpenMeasures = 32;
constexpr int kOpenBeats = 4;
constexpr int kOpenKey = 0;

}  // namespace

SongSession::SongSession(const WindowServices& services) : services_(services) {}

SongSession::Opened SongSession::Open(const std::filesystem::path& path, QWidget* parent) {
    // A MIDI file (karaoke files, .kar, are MIDI files too) or a MusicXML score
    // is imported through the import dialog.
    if (IsMidiFilePath(path) || IsMusicXmlPath(path)) return Import(path, parent);
    song_ = LoadFromFile(path, kOpenMeasures, kOpenBeats, kOpenKey, services_.reporter);
    // A song file holds the melody alone.
    accompaniment_.reset();
    return {false, song_ != nullptr, std::nullopt, QString()};
}

SongSession::Opened SongSession::Import(const std::filesystem::path& path, QWidget* parent) {
    if (!song_) song_ = SongData::CreateEmpty();
    ImportDialogOutcome outcome;
    song_ = ImportDialog::Run(
        parent, std::move(song_), path,
        ImportDialogServices{services_.reporter, services_.notices, services_.playback}, &outcome);
    // The file's other channels stay with the song while it is open.
    if (outcome.importedChannel) {
        // The dialog has shown what reading the file says; a third time would
        // only repeat it.
        DiscardingSink quiet;
        Reporter quietReporter(quiet);
        accompaniment_ = ReadAccompaniment(path, *outcome.importedChannel, quietReporter);
        if (accompaniment_) accompaniment_->delay = outcome.musicDelay;
    } else if (!song_ || IsMusicXmlPath(path)) {
        accompaniment_.reset();
    }
    return {true, song_ != nullptr, std::move(outcome.fileMessage),
            std::move(outcome.simplificationNotice)};
}

void SongSession::SetAccompaniment(std::optional<Accompaniment> accompaniment) {
    accompaniment_ = std::move(accompaniment);
}

}  // namespace kotoriba
