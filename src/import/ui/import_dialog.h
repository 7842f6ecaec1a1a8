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
//     song_ = ImportDialog::Run(this, std::move(song_), path, &outcome);
//     if (!song_) return;  // the cancel button: no song until another file is opened
//     ...set the scroll range, fill the view, caption and tempo from *song_
//     if (!outcome.fileMessage.isEmpty()) ...show it in a box
//
// Run blocks in the dialog's modal loop. A preview still playing when the
// dialog closes is stopped before Run returns, so the main window may start its
// own playback at once. A playback that runs when the preview starts (the main
// window's) is stopped first: there is one playback at a time.

#include <QColor>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controls/button_picture.h"
#include "controls/dialog_colours.h"
#include "controls/offscreen_control.h"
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
inline constexpr const char* kRunnerUpMark = "（次点）";

// The findings text of an import: metre, tempo, key and melody channel, and a
// line for a metre that does not fit or changes within the song.
QString ImportFindingsText(const ImportResult& findings);

// What the window says, once and in plain words, after importing a MIDI file
// that could not be read whole; the technical lines are in the notices.
inline constexpr const char* kMidiNotOpenedMessage =
    "このファイルを開けませんでした。楽譜は空です。";
inline constexpr const char* kMidiTooLargeMessage =
    "このMIDIファイルは大きすぎるため読めませんでした。楽譜は空です。";
inline constexpr const char* kNotAMidiFileMessage =
    "このファイルはMIDIファイルではないか、壊れているため読めませんでした。楽譜は空です。";
// %1: the measures of the song made from what could be read.
inline constexpr const char* kDamagedMidiMessage =
    "このMIDIファイルには壊れているところがあります。読めたところから%1小節の楽譜を作りました。"
    "くわしくは「お知らせ」をクリックしてご覧ください。";

// What Run gives back beside the song.
struct ImportDialogOutcome {
    // The MIDI channel (0-based) the import button wrote into the song; empty
    // when no MIDI channel was imported.
    std::optional<int> importedChannel;
    // One of the messages above for a MIDI file read with trouble and
    // imported; empty otherwise.
    QString fileMessage;
    // What the import left out or wrote otherwise than the file plays it, in
    // the player's words; empty when it wrote every note as it stands.
    QString simplificationNotice;
    // How much later (ticks at 96 per quarter) the song's music sounds than
    // the file's, after the upbeat found or chosen: the accompaniment follows.
    std::int64_t musicDelay = 0;
};

// Labels (UTF-8): an ideographic space and a space place the text on the face.
inline constexpr const char* kImportLabel = "　 読　込";
inline constexpr const char* kCancelLabel = "　 取　消";
inline constexpr const char* kPreviewPlayLabel = "　 再　生";
inline constexpr const char* kPreviewStopLabel = "　 停　止";

class ImportDialog : public QDialog {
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
                                         ImportDialogOutcome* outcome = nullptr);

    ImportDialog(std::unique_ptr<SongData> song, std::filesystem::path path,
                 QWidget* parent = nullptr);
    ~ImportDialog() override;

    // The import dialog in use (the button handlers reach it here); null when none.
    static ImportDialog* Instance();

    // The button set's handlers: index is the button's row (ImportButton).
    // Import runs on press, the play button toggles the preview on press, and
    // the import and cancel buttons close the dialog on release.
    void OnButtonPressed(int index);
    void OnButtonReleased(int index);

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
    QString FileMessage() const;
    // What the last import simplified (ImportDialogOutcome); empty before one.
    QString SimplificationNoticeText() const { return simplificationNotice_; }
    // ImportDialogOutcome::musicDelay of the last import.
    std::int64_t MusicDelay() const { return musicDelay_; }

    // The choices the import is run with (what it found, unless changed).
    ImportChoices Choices() const;
    ButtonPicture& Buttons() { return *buttons_; }

  public slots:
    // Stops a running preview first: no preview outlives the dialog's loop.
    void done(int result) override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void SetUpDialog();
    void CreateButtons();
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
    // Each line not yet shown goes to the notices.
    void ShowAsNotices(const std::vector<std::string>& lines);

    std::filesystem::path path_;
    std::unique_ptr<SongData> song_;
    std::unique_ptr<ButtonPicture> buttons_;
    std::unique_ptr<MidiFormat0> previewSequence_;    // the file as read, for the preview
    std::optional<MusicXmlScore> score_;              // a MusicXML file, as read
    bool scoreFile_ = false;                          // the path names a MusicXML file
    std::shared_ptr<const MidiFormat0> previewCopy_;  // the one channel being played
    // Starts and stops the previews: the player may wait for this (UI) thread
    // to show a report while it starts, so this thread never waits for it.
    std::unique_ptr<PlaybackWorker> worker_ = std::make_unique<PlaybackWorker>();
    bool playing_ = false;
    std::uint64_t preview_ = 0;  // number of the preview that playing_ belongs to

    QComboBox* channelList_ = nullptr;
    ImportResult findings_;
    std::optional<int> importedChannel_;
    QString simplificationNotice_;
    std::int64_t musicDelay_ = 0;
    int foundUpbeat_ = 0;  // sixteenths before the first bar line, as the import found it
    std::vector<std::string> readingReports_;  // what reading the file said
    std::set<std::string> shownNotices_;
    QLabel* findingsLabel_ = nullptr;
    QSpinBox* beatsSpin_ = nullptr;
    QSpinBox* tempoSpin_ = nullptr;
    QComboBox* keyList_ = nullptr;
    QSpinBox* upbeatSpin_ = nullptr;
    QLabel* noticeLine_ = nullptr;
    std::array<OffscreenControl*, kImportButtonCount> buttonControls_{};
};

}  // namespace kotoriba
