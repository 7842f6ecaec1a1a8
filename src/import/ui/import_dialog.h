#pragma once
// ImportDialog: the dialog that imports a MIDI file into the song. It lists
// the file's channels (drum channels left out) so that the user can listen to
// them one at a time, and offers "　 読　込" (import the melody into the song)
// and "　 取　消" (cancel: the song is deleted). Each row names the channel's
// instrument and range; the list starts on the channel the analysis takes for
// the melody, and the selected channel is the one imported. Below, the dialog
// shows the metre, tempo, key, melody channel and its runner-up the import
// found, and lets the user change metre, tempo and key, and move the first bar
// line by sixteenths, before the score is written.
//
// A MusicXML score (.musicxml, .xml, .mxl) is listed by its parts instead,
// with the part the import would choose selected; there the list also chooses
// the part that is imported, and the preview plays that part's melody.
//
// How the main window opens a ".mid" path (any case of the extension):
//
//     if (!song_) song_ = SongData::CreateEmpty();
//     ImportDialogOutcome outcome;
//     song_ = ImportDialog::Run(this, std::move(song_), path, services, &outcome);
//     if (!song_) return;  // the cancel button: no song until another file is opened
//     ...set the scroll range, fill the view, caption and tempo from *song_
//     if (outcome.fileMessage) reporter.Report(*outcome.fileMessage);
//
// Run blocks in the dialog's modal loop. A preview still playing when the
// dialog closes is stopped before Run returns, so the main window may start its
// own playback at once. A playback that runs when the preview starts (the main
// window's) is stopped first: there is one playback at a time.

#include <QColor>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controls/dialog_colours.h"
#include "controls/notice_line.h"
#include "controls/skinned_dialog.h"
#include "import/import_pipeline.h"
#include "import/musicxml_reader.h"
#include "midi/midi_format0.h"
#include "playback/playback_worker.h"
#include "song/song_data.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace kotoriba {

// The dialog's buttons, by their index in the button set.
enum class ImportButton { Import = 0, Cancel = 1, PlayStop = 2 };
inline constexpr int kImportButtonCount = 3;

// The object names of the dialog's controls (QObject::findChild finds them):
// the channel list, the findings, the choices, and "importButton0"..
// "importButton2" by ImportButton row.
inline constexpr const char* kChannelListName = "channelList";
inline constexpr const char* kFindingsLabelName = "findingsLabel";
inline constexpr const char* kBeatsSpinName = "beatsSpin";
inline constexpr const char* kImportTempoSpinName = "tempoSpin";
inline constexpr const char* kKeyListName = "keyList";
inline constexpr const char* kUpbeatSpinName = "upbeatSpin";
QString ImportButtonControlName(ImportButton button);

inline const QColor kImportButtonTextColour{127, 127, 0};

// What follows the row of the voice that comes next after the melody (UTF-8).
inline constexpr const char* kRunnerUpMark =
    QT_TRANSLATE_NOOP("kotoriba::ImportDialog", "（次点）");

// The findings text of an import: metre, tempo, key and melody channel, and a
// line for a metre that does not fit or changes within the song.
QString ImportFindingsText(const ImportResult& findings);

// What Run gives back beside the song.
struct ImportDialogOutcome {
    // The MIDI channel (0-based) the import button wrote into the song; empty
    // when no MIDI channel was imported.
    std::optional<int> importedChannel;
    // What the window says, once and in plain words, after importing a MIDI
    // file that could not be read whole (message::kMidiNotOpened,
    // kMidiTooLarge, kNotAMidiFile, kDamagedMidi); the technical lines are in
    // the notices. Empty otherwise.
    std::optional<Diagnostic> fileMessage;
    // What the import left out or wrote otherwise than the file plays it, in
    // the player's words; empty when it wrote every note as it stands.
    QString simplificationNotice;
    // How much later (ticks at 96 per quarter) the song's music sounds than
    // the file's, after the upbeat found or chosen: the accompaniment follows.
    std::int64_t musicDelay = 0;
};

// What the dialog reports to, shows its notices from and plays its previews on:
// the window's.
struct ImportDialogServices {
    Reporter& reporter;
    NoticeLog& notices;
    PlaybackControl& playback;
};

// Labels (UTF-8): an ideographic space and a space place the text on the face.
inline constexpr const char* kImportLabel =
    QT_TRANSLATE_NOOP("kotoriba::ImportDialog", "　 読　込");
inline constexpr const char* kCancelLabel =
    QT_TRANSLATE_NOOP("kotoriba::ImportDialog", "　 取　消");
inline constexpr const char* kPreviewPlayLabel =
    QT_TRANSLATE_NOOP("kotoriba::ImportDialog", "　 再　生");
inline constexpr const char* kPreviewStopLabel =
    QT_TRANSLATE_NOOP("kotoriba::ImportDialog", "　 停　止");

class ImportDialog : public SkinnedDialog {
    Q_OBJECT

  public:
    // Runs the dialog modally over parent for the MIDI file at path and gives
    // the song back: filled by the import button, null after the cancel button,
    // as it was when the dialog is closed otherwise (Esc, the close box). A null
    // song on entry is replaced by an empty one. outcome, when given, gets the
    // channel imported and the message on the file's trouble. Reading the file
    // shows no box: its reports go to the notices, each once.
    static std::unique_ptr<SongData> Run(QWidget* parent, std::unique_ptr<SongData> song,
                                         const std::filesystem::path& path,
                                         const ImportDialogServices& services,
                                         ImportDialogOutcome* outcome = nullptr);

    ImportDialog(std::unique_ptr<SongData> song, std::filesystem::path path,
                 const ImportDialogServices& services, QWidget* parent = nullptr);
    ~ImportDialog() override;

    // The button set's handlers: index is the button's row (ImportButton).
    // Import runs on press, the play button toggles the preview on press, and
    // the import and cancel buttons close the dialog on release.
    void OnButtonPressed(int index) override;
    void OnButtonReleased(int index) override;

    // The song as it stands; null after the cancel button.
    SongData* Song() const { return song_.get(); }
    std::unique_ptr<SongData> TakeSong() { return std::move(song_); }
    // True from the play button's press until the preview stops or ends.
    bool Previewing() const { return playing_; }
    // The channel (the part of a MusicXML score) on row of the list (item
    // data), or -1 for no such row.
    int ChannelOfRow(int row) const;
    // True when the dialog lists the parts of a MusicXML score.
    bool ListsParts() const { return score_.has_value(); }
    // The MIDI channel the last import wrote into the song; empty before one.
    std::optional<int> ImportedChannel() const { return importedChannel_; }
    // The message on the file's trouble after an import (ImportDialogOutcome).
    std::optional<Diagnostic> FileMessage() const;
    // What the last import simplified (ImportDialogOutcome); empty before one.
    QString SimplificationNoticeText() const { return simplificationNotice_; }
    // ImportDialogOutcome::musicDelay of the last import.
    std::int64_t MusicDelay() const { return musicDelay_; }

    // The choices the import is run with (what it found, unless changed).
    ImportChoices Choices() const;

  protected:
    // Stops a running preview first: no preview outlives the dialog's loop.
    void OnClosing() override;

  private:
    void SetUpDialog();
    void FillChannelList();
    void FillPartList();
    void CreateChoiceControls();
    void CreateBarLineControl();
    void SetUpbeatRange(int beats);
    void ShowScoreUpbeat();
    void ShowFindings();
    void RunImport();
    void StartPreview();
    void StopPreview();
    void OnPreviewEnded(std::uint64_t preview);
    void SetPlayLabel(const char* label);
    void ShutDown();
    // Each finding not yet shown goes to the notices: an error as a repair,
    // the rest as they are.
    void ShowAsNotices(const Diagnostics& found);

    std::filesystem::path path_;
    std::unique_ptr<SongData> song_;
    Reporter& reporter_;
    NoticeLog& notices_;
    PlaybackControl& playback_;
    std::unique_ptr<MidiFormat0> previewSequence_;    // the file as read, for the preview
    std::optional<MusicXmlScore> score_;              // a MusicXML file, as read
    bool scoreFile_ = false;                          // the path names a MusicXML file
    std::shared_ptr<const MidiFormat0> previewCopy_;  // the one channel being played
    // Starts and stops the previews on a thread of its own, so that the
    // dialog never waits for a device to open or to close.
    std::unique_ptr<PlaybackWorker> worker_;
    bool playing_ = false;
    std::uint64_t preview_ = 0;  // numbers the previews: a stopped one's end changes nothing

    QComboBox* channelList_ = nullptr;
    ImportResult findings_;
    std::optional<int> importedChannel_;
    QString simplificationNotice_;
    std::int64_t musicDelay_ = 0;
    int foundUpbeat_ = 0;         // sixteenths before the first bar line, as the import found it
    Diagnostics readingReports_;  // what reading the file said
    std::set<std::string> shownNotices_;
    QLabel* findingsLabel_ = nullptr;
    QSpinBox* beatsSpin_ = nullptr;
    QSpinBox* tempoSpin_ = nullptr;
    QComboBox* keyList_ = nullptr;
    QSpinBox* upbeatSpin_ = nullptr;
    QLabel* noticeLine_ = nullptr;
};

}  // namespace kotoriba
