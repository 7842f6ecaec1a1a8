#include "app/song_session.h"

#include <vector>

#include "import/import_pipeline.h"
#include "import/musicxml_reader.h"
#include "import/musicxml_writer.h"
#include "import/ui/import_dialog.h"
#include "report/error_codes.h"
#include "song/song_edit.h"
#include "song/song_file.h"
#include "song/song_file_writer.h"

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
    // What reading says goes on to the window; whether the file held a song
    // at all decides where Save writes.
    DiagnosticCollector found;
    Reporter collected(found);
    song_ = LoadFromFile(path, kOpenMeasures, kOpenBeats, kOpenKey, collected);
    const Diagnostics findings = found.Take();
    for (const Diagnostic& finding : findings) services_.reporter.Report(finding);
    // A song file holds the melody alone.
    accompaniment_.reset();
    // Saving over a file that held no song would lose it: Save asks for a name.
    Replaced(Contains(findings, message::kNotASongFile) ? std::filesystem::path() : path);
    return {false, song_ != nullptr, std::nullopt, QString()};
}

SongSession::Opened SongSession::Import(const std::filesystem::path& path, QWidget* parent) {
    if (!song_) song_ = SongData::CreateEmpty();
    const SongData* before = song_.get();
    const std::vector<std::uint8_t> bytesBefore = SongFileImage(*song_);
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
    // A dialog closed without importing leaves the song, and its edits, as they were.
    if (song_.get() != before || !song_ || SongFileImage(*song_) != bytesBefore) Replaced({});
    return {true, song_ != nullptr, std::move(outcome.fileMessage),
            std::move(outcome.simplificationNotice)};
}

void SongSession::Replaced(std::filesystem::path file) {
    file_ = std::move(file);
    editor_.SetSong(song_.get());
}

void SongSession::New(const NewSongChoice& choice) {
    song_ = NewSong(choice.beatsPerMeasure, choice.measures, choice.keyIndex);
    accompaniment_.reset();
    Replaced({});
}

bool SongSession::Save(const std::filesystem::path& path, Reporter& reporter) {
    if (!song_) return false;
    FileFailure failure;
    if (!SaveSongFile(path, *song_, &failure)) {
        reporter.Error(gene::kCannotWriteFile, {failure.Describe()});
        return false;
    }
    file_ = path;
    song_->sourcePath = path.string();
    editor_.MarkSaved();
    return true;
}

bool SongSession::ExportMusicXml(const std::filesystem::path& path, Notation notation,
                                 Reporter& reporter) {
    if (!song_) return false;
    FileFailure failure;
    if (!SaveMusicXmlFile(path, *song_, notation, &failure)) {
        reporter.Error(gene::kCannotWriteFile, {failure.Describe()});
        return false;
    }
    return true;
}

void SongSession::SetAccompaniment(std::optional<Accompaniment> accompaniment) {
    accompaniment_ = std::move(accompaniment);
}

}  // namespace kotoriba
