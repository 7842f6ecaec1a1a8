#pragma once
// MainWindow: the main window. It holds the 64 score cells, the seven
// buttons, the notation, display-size and lyrics combos, the tempo and key
// spins, the page scroll bar and the fingering charts, and wires them to the
// song session (the open song, opening files) and the playback session (the
// playbacks). Its commands open songs, switch notation, display size,
// lyrics, key and page, and play the song with the playing measure tinted
// and a fingering chart following it.

#include <QBrush>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/chart_panel.h"
#include "app/command_line.h"
#include "app/listen_mode.h"
#include "app/new_song_dialog.h"
#include "app/playback_session.h"
#include "app/practice_panel.h"
#include "app/song_session.h"
#include "app/window_services.h"
#include "controls/button_picture.h"
#include "controls/dialog_colours.h"
#include "controls/dialog_look.h"
#include "controls/offscreen_control.h"
#include "controls/picture_slot.h"
#include "midi/midi_format0.h"
#include "notation/ui/fingering_chart.h"
#include "notation/ui/fingering_legend.h"
#include "notation/ui/score_view.h"
#include "output/ui/output_dialog.h"
#include "practice/accompaniment.h"
#include "practice/practice_sequence.h"
#include "song/playback_transposer.h"
#include "song/song_data.h"

class QCheckBox;
class QComboBox;
class QInputMethodEvent;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace kotoriba {

class EmptyScoreHint;
class HelpWindow;
class PrintPicture;
class SignPalette;

inline constexpr int kCellCount = kScoreCellCount;
// Room right of the fingering chart's place, to the window's edge.
inline constexpr int kChartPanelMargin = 8;

inline constexpr int kTempoMin = 30, kTempoMax = 340, kTempoInitial = 120;
inline constexpr int kKeyMin = -12, kKeyMax = 12;

// A page of the score is one screen of cells; the scroll bar counts pages.
inline constexpr int kMeasuresPerPage = kScoreCellCount;

// What a horizontal scroll asks for, as the scroll bar reports it.
enum class ScrollCode {
    LineLeft,
    LineRight,
    PageLeft,
    PageRight,
    ThumbPosition,  // the thumb was released at the reported position
    ThumbTrack,     // the thumb is being dragged
    LeftEnd,
    RightEnd,
    EndScroll,
};

// The object names of the window's controls (QObject::findChild finds them).
inline constexpr const char* kNotationComboName = "notationCombo";
inline constexpr const char* kDisplaySizeComboName = "displaySizeCombo";
inline constexpr const char* kLyricsComboName = "lyricsCombo";
inline constexpr const char* kTempoSpinName = "tempoSpin";
inline constexpr const char* kKeySpinName = "keySpin";
inline constexpr const char* kPageScrollBarName = "pageScrollBar";
inline constexpr const char* kAccompanimentBoxName = "accompanimentBox";
inline constexpr const char* kMuteMelodyBoxName = "muteMelodyBox";
inline constexpr const char* kSoundSettingsButtonName = "soundSettingsButton";
// "cell0".."cell63" and "button0".."button6" (the button's MainButton row).
QString CellControlName(int cell);
QString ButtonControlName(int button);

// A song as the window names it: its title, else its file's name (empty for
// a new song not yet saved).
QString SongName(const SongData& song, const QString& path);
// The window's title with a song open: "name — Kotoriba".
QString WindowTitleFor(const QString& songName);

class MainWindow : public QDialog {
    Q_OBJECT

  public:
    // The window's findings go to services.reporter, its playbacks to
    // services.playback; both outlive the window.
    explicit MainWindow(const WindowServices& services, CommandLine options = {},
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The seven buttons' press handler: index is the button's row (MainButton).
    void OnButtonPressed(int index);
    // The about box, offered by the window's context menu, and the sound
    // settings, by the 音の設定 button and the menu; a new audio input is heard
    // from the next take on.
    void ShowAboutBox();
    void ShowSoundSettings();
    // Closes the window (終了, Ctrl+Q), after asking when something would be
    // lost; Enter and Esc never close it.
    void Quit();
    // True when nothing would be lost by closing now, or the user said to
    // close anyway (a playback runs, the song has an unsaved change).
    bool MayClose();
    // The help button: the help window, opened once and brought to the front.
    void ShowHelp();
    HelpWindow* Help() const;
    // The library button: after a moment, the library dialog; its song is opened.
    void OpenLibrary();

    // Opens a song file, or imports a MIDI file (extension "mid" in any case),
    // and shows its first page with its caption and tempo.
    void OpenSongPath(const QString& path);
    // A file chosen from the recent files or dropped on the window: opened
    // when it is there, else said so (and a recent file that is gone is
    // forgotten).
    void OpenChosenFile(const QString& path);
    // A file handed by a second start of the program (empty: none): the
    // window comes to the front and opens it, once no dialog of this one runs.
    void TakeHandedFile(const QString& path);
    // What the score area says with no song open; hidden while one is.
    EmptyScoreHint& EmptyHint() const { return *emptyHint_; }
    // The recent files, newest first (none in a screenshot run).
    QStringList RecentFiles() const;
    // The start folder's Archive: the open dialog starts there when it exists.
    QString ArchiveFolder() const;
    // The page scroll bar's handler; position is the thumb's for ThumbPosition.
    void OnHScroll(ScrollCode code, int position);
    // Plays the song, or stops the playback that runs.
    void PlayOrStop();
    // Renders the song with the chosen tempo and the notation's sound program.
    bool RenderPlayFile(const std::filesystem::path& path);
    // Applies the command line's file, notation, display size, key and page as
    // the controls would.
    void ApplyStartOptions();

    // Picture export and printing (main_window_output.cpp). The output dialog,
    // whose command runs once it has gone; each command beeps without a song
    // and leaves the page shown as it was.
    void RunOutputDialog();
    // The save dialog (bitmap or PNG), then SavePictureTo.
    void SavePicture();
    // The whole score as one picture in the file at path; false (reported)
    // when it cannot be written.
    bool SavePictureTo(const QString& path);
    // The print dialog, then PrintScoreOn.
    void PrintScore();
    // The whole score on printer, already chosen, 32 measures a page.
    void PrintScoreOn(PrintPicture& printer);

    const CommandLine& Options() const { return options_; }
    const QString& StartFolder() const { return startFolder_; }
    // The user's data folder (data_folder.h); made by the first playback.
    const QString& DataFolder() const { return dataFolder_; }
    int KeyShift() const { return keyShift_; }
    int FirstMeasure() const { return firstMeasure_; }
    bool Playing() const { return playback_.Playing(); }
    SongData* Song() const { return song_.Song(); }
    Notation CurrentNotation() const;
    ScoreView& View() { return *scoreView_; }
    HoleChart& Holes() { return charts_->Holes(); }
    KeyboardChart& Keyboard() { return charts_->Keyboard(); }
    ButtonPicture& Buttons() { return *buttons_; }
    // The page number beside the scroll bar, "page / pages".
    QString PageLabelText() const;
    // The notice line's text: the newest notice, or empty.
    QString NoticeLineText() const;

    // The accompaniment of an imported MIDI file (its other channels), kept
    // while the song is open; none for a song file. The 伴奏 box plays it
    // with the melody, the second box mutes the melody.
    void SetAccompaniment(std::optional<Accompaniment> accompaniment);
    bool HasAccompaniment() const { return song_.TheAccompaniment().has_value(); }

    // Practice (main_window_practice.cpp): the count-in, the loop, the key fit
    // and the fingering legend.
    PracticePanel& Practice();
    FingeringLegend* Legend() const { return legend_; }
    void FitKeyToInstrument();
    void ShowFingeringLegend();
    // A Shift+click on cell: the loop's first or last measure.
    void PickLoopMeasure(int cell);

    // Listening (main_window_listen.cpp): the 聴く button runs takes, each a
    // playback with the melody left to the player; the microphone comes
    // from the program's edge.
    void UseAudioInput(std::unique_ptr<AudioInput> input);
    ListenMode& Listen() { return *listen_; }
    // The listen button's handler: starts a run of takes, or stops the one
    // that runs.
    void ListenOrStop();

    // Esc and the window's close button come here: the window closes only
    // when MayClose agrees.
    void reject() override;
    // Editing (main_window_edit.cpp). A click on a note, or F2, puts the
    // cursor on the score; while it shows, the arrows move it, the edit keys
    // change the song at it and Esc hides it. Every edit is one step of the
    // song session's undo stack (Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y).
    bool Editing() const { return editing_; }
    void StartEditing();
    void StopEditing();
    SongEditor& Editor() { return song_.Editor(); }
    // A click at point (the cell's pixels) in cell: the cursor on the note
    // whose sign or lyric is nearest.
    void ClickCell(int cell, QPointF point);
    // The note a key or a palette sign types in the current notation, in the
    // register nearest the note at the cursor; false when text types none.
    bool TypeNote(const QString& text);
    // The shown note (after the key shift) at the cursor.
    bool SetShownNote(int note);
    // The syllable under the note at the cursor, and its beat's chord;
    // false (the reason reported) for a text the song cannot hold.
    bool SetSyllableAtCursor(const QString& text);
    bool SetChordAtCursor(const QString& text);
    // The dialogs for them, for the song information, and the palette.
    void EditSyllable();
    void EditChord();
    void EditSongInformation();
    void ShowPalette();
    SignPalette* Palette() const;

    // The song's files (the context menu and their shortcuts). Each that
    // replaces the song asks first to save an unsaved change.
    void NewSong();
    void NewSong(const NewSongChoice& choice);
    // Saves to the song's file, or asks for one; false when nothing was saved.
    bool SaveSong();
    bool SaveSongAs();
    bool SaveSongTo(const QString& path);
    void ExportMusicXml();
    bool ExportMusicXmlTo(const QString& path);
    // An unsaved change is saved, or let go, as the user answers; false when
    // the user chose to keep the song (or its saving failed).
    bool ConfirmDiscard();
    // The window closes (any way it is asked to) only once ConfirmDiscard agrees.
    void done(int result) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The controls of the window's bottom rows, made by CreateFixedControls.
    struct Controls {
        std::array<QLabel*, 4> labels{};
        QComboBox* notation = nullptr;
        QComboBox* displaySize = nullptr;
        QComboBox* lyrics = nullptr;
        QSpinBox* tempo = nullptr;
        QSpinBox* key = nullptr;
        QCheckBox* accompaniment = nullptr;
        QCheckBox* muteMelody = nullptr;
        QScrollBar* pageScrollBar = nullptr;
        QLabel* pageLabel = nullptr;
        QLabel* noticeLine = nullptr;
        QPushButton* soundSettings = nullptr;
    };

    void SetUpWindow();
    void CreateFixedControls();
    void CreateAccompanimentControls();
    void UpdateAccompanimentBoxes();
    void CreateCells();
    void CreateButtons();
    void FillCombos();
    void ConnectControls();
    // Shortcuts, focus and names of the buttons (main_window_keys.cpp).
    void CreateKeyboardAccess();
    // Tab visits the controls row by row, left to right, as they stand.
    void OrderTabs();
    void NameControls();
    int ButtonIndexOf(const QWidget* widget) const;  // -1 for no button
    void OnNotationChanged(int selection);
    void OnDisplaySizeChanged(int selection);
    void OnLyricsChanged(int selection);
    void OnKeyEditChanged(int value);
    void ShowPage(int page);
    void CreatePageLabel();
    void UpdatePageLabel();
    // Turns the page when playback enters another page (main_window_pages.cpp).
    void FollowPlayingMeasure(int measure);
    void RefillView();
    // No song on screen: the caption, the page range and the cells of none.
    void ShowNoSong();
    void ChooseAndOpenFile();
    // The download button: the song server's list, store pages and previews.
    void DownloadSongs();
    int LastPage() const;
    // What the play button plays: the notation's program, the tempo field, the
    // accompaniment boxes and the practice panel.
    PlayRequest MakePlayRequest();
    int PlayProgram() const;
    // Playback, on the UI thread: a played event and the playback's end.
    void OnPlayedEvent(std::int32_t tick, int note);
    void OnPlaybackEnded();
    void StopPlayback();
    // Back to idle: cells untinted, charts hidden, the play label, the tempo
    // field as before a practice.
    void EndPlaybackState();
    void SetPlayLabel(const QString& label);
    void ShutDown();
    void CreatePracticeControls();
    // The loop's outline and ranges, and the legend, for the page shown.
    void UpdatePracticeView();
    void CreateListenControls();
    void CreateSoundSettingsButton();
    void CreateEmptyScoreHint();
    // The opened file heads the recent files (not in a screenshot run).
    void RememberOpenedFile(const QString& path);
    // The context menu's submenu of the recent files.
    void AddRecentFilesMenu(QMenu& menu);
    // The listen mode hears device from now on (a run that goes on is ended).
    void SwitchAudioInput(const QString& device);
    // The run's take begins listening for the prepared playback; false
    // (after a beep and a message) when it cannot.
    bool BeginTake();
    // A take's playback ended by itself, or was stopped.
    void OnTakePlayed();
    void OnTakeStopped();
    // The fingering charts leave the needle room while a take is heard.
    void SetChartRoom(bool listening);
    // Editing (main_window_edit.cpp).
    void CreateEditing();
    // A key the cursor's edits take; false for any other.
    bool EditKey(QKeyEvent* event);
    void OnSongEdited();
    void ShowEditCursor();
    // The window's caption: the song's, with a star before it for an unsaved change.
    void UpdateCaption();
    // The open song's name in the caption and the questions (無題 for a new one).
    QString ShownSongName() const;
    // A song opened or made anew: its first page, caption and tempo.
    void ShowNewSong(const QString& path);
    void AddEditItems(QMenu& menu);

    WindowServices services_;
    CommandLine options_;
    QString startFolder_;
    QString dataFolder_;
    SongSession song_;
    PlaybackSession playback_;
    int firstMeasure_ = 0;
    int lastPlayedPage_ = -1;  // the page of the last played measure, -1 at playback start
    int keyShift_ = 0;
    std::unique_ptr<ScoreView> scoreView_;
    std::array<OffscreenControl*, kCellCount> cellControls_{};
    std::unique_ptr<ChartPanel> charts_;
    std::unique_ptr<ButtonPicture> buttons_;
    std::array<OffscreenControl*, 7> buttonControls_{};
    Controls controls_;
    QBrush backgroundBrush_{kDialogBackground};  // made once, used by every paint
    std::unique_ptr<PracticePanel> practice_;
    QPointer<FingeringLegend> legend_;
    QPointer<HelpWindow> help_;
    EmptyScoreHint* emptyHint_ = nullptr;                   // a child of the window
    OutputOptions outputOptions_ = DefaultOutputOptions();  // the output dialog's, for the session
    std::unique_ptr<ListenMode> listen_;
    bool editing_ = false;
    QString captionPath_;  // what names a song without information
    int shownSongTempo_ = -1;
    QPointer<QDialog> paletteWindow_;
    SignPalette* palette_ = nullptr;
};

}  // namespace kotoriba
