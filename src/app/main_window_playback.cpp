// Playback from the main window: the play/stop button renders the song into
// the data folder, reads it back and plays it. The player calls back on its
// own threads; there only the sent note is transposed, and every effect on
// the window (tint, chart, labels) is posted to the UI thread, guarded by a
// QPointer to the window and tagged with the number of its playback, so that
// a call left over from a stopped playback or a closed window does nothing. Starting and stopping
// run on the playback worker's thread, so the window never waits for the player.

#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QPointer>
#include <QSpinBox>
#include <algorithm>

#include "app/data_folder.h"
#include "app/main_buttons.h"
#include "app/main_window.h"
#include "notation/ui/fill_view.h"
#include "platform/file_access.h"
#include "platform/ui_post.h"
#include "playback/playback_control.h"
#include "report/error_codes.h"
#include "song/song_render.h"

namespace kotoriba {
namespace {

constexpr int kRenderChannel = 0;
constexpr int kNoNote = -1;
// In the row of the window's edits, right of the page scroll bar, under the
// chart that follows the melody: the row holds no room beside the play button.
const QRect kAccompanimentRect(1078, 664, 52, 20);
const QRect kMuteMelodyRect(1132, 664, 96, 20);
const QColor kDisabledLabelColour{96, 112, 96};

}  // namespace

void MainWindow::CreateAccompanimentControls() {
    accompanimentBox_ = new QCheckBox(QStringLiteral("伴奏"), this);
    accompanimentBox_->setObjectName(kAccompanimentBoxName);
    accompanimentBox_->setGeometry(kAccompanimentRect);
    accompanimentBox_->setToolTip(QStringLiteral("MIDI ファイルの旋律以外のチャンネルも鳴らす"));
    muteMelodyBox_ = new QCheckBox(QStringLiteral("旋律を消す"), this);
    muteMelodyBox_->setObjectName(kMuteMelodyBoxName);
    muteMelodyBox_->setGeometry(kMuteMelodyRect);
    muteMelodyBox_->setToolTip(QStringLiteral("伴奏だけを鳴らして、旋律は自分で吹く"));
    connect(accompanimentBox_, &QCheckBox::toggled, muteMelodyBox_, &QWidget::setEnabled);
    // Disabled, the labels still read on the green background: the user sees
    // what a MIDI file with accompaniment would offer.
    for (QCheckBox* box : {accompanimentBox_, muteMelodyBox_}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledLabelColour);
        palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledLabelColour);
        box->setPalette(palette);
    }
    SetAccompaniment(std::nullopt);
}

void MainWindow::SetAccompaniment(std::optional<Accompaniment> accompaniment) {
    accompaniment_ = std::move(accompaniment);
    // The choice stays for the next imported song; without an accompaniment
    // the boxes cannot be used.
    accompanimentBox_->setEnabled(accompaniment_.has_value());
    muteMelodyBox_->setEnabled(accompaniment_.has_value() && accompanimentBox_->isChecked());
}

ChartPicture& MainWindow::CurrentChart() {
    if (StyleOf(CurrentNotation()).chart == FingeringChartKind::KeyboardChart) {
        return *keyboardChart_;
    }
    return *holeChart_;
}

bool MainWindow::RenderPlayFile(const std::filesystem::path& path) {
    const int program =
        CurrentNotation() == Notation::TaishogotoStandard ? kTaishogotoProgram : kDefaultProgram;
    // A tempo still being typed counts as if the edit had been left.
    tempoSpin_->interpretText();
    return RenderSong(path, program, kRenderChannel, tempoSpin_->value(), *song_);
}

void MainWindow::PlayOrStop() {
    if (playing_) {
        StopPlayback();
        return;
    }
    if (!song_) return;
    // A run of takes asked for this playback: the player plays the melody.
    const bool take = listen_->InRun();
    listen_->OnPlaybackStarting();
    // The last playback's note is no note of this one.
    ClearPlayedNote(*holeChart_, *keyboardChart_, chartPlace_);
    buttons_->SetLabel(static_cast<int>(MainButton::PlayStop), QString::fromUtf8(kStopLabel));
    buttons_->ShowAll();
    NameButtons();
    playing_ = true;

    // Every playback renders into a file of its own, created exclusively and
    // removed once read back: two copies of the program never share one.
    MakeFolder(dataFolder_);  // a folder that cannot be made fails the file below
    const ScratchFile playFile(std::filesystem::path(dataFolder_.toStdString()), "play", ".mid");
    if (!playFile.Ok()) ReportGeneError(gene::kCannotWriteFile, playFile.Failure().Describe());
    // A file that cannot be written has been reported; there is nothing to play.
    if (!playFile.Ok() || !RenderPlayFile(playFile.Path())) {
        EndPlaybackState();
        return;
    }
    player_.reset();
    player_ = std::make_shared<MidiFormat0>(MidiFormat0::Read(playFile.Path(), kFileCapacity));
    if (accompaniment_ && accompanimentBox_->isChecked()) {
        const MelodyPart melody =
            take || muteMelodyBox_->isChecked() ? MelodyPart::Mute : MelodyPart::Play;
        player_ = std::make_shared<MidiFormat0>(
            WithAccompaniment(*player_, *accompaniment_, kRenderChannel, melody));
    } else if (take) {
        player_ = std::make_shared<MidiFormat0>(WithMelodyMuted(*player_, kRenderChannel));
    }
    if (!(take ? ApplyTakeSettings() : ApplyPracticeSettings())) {
        EndPlaybackState();
        return;
    }
    scoreView_->ResetPlaybackTint();
    lastPlayedPage_ = -1;
    CurrentChart().SetChartShown(true);

    const std::uint64_t playback = ++playback_;
    // Each playback has its own: the threads of one being stopped may still run.
    auto shared = std::make_shared<PlaybackShared>(keyShift_);
    if (take) shared->take = listen_->Clock();
    playbackShared_ = shared;
    // Made here, on the UI thread; the player's threads only copy it, and the
    // posted calls look at it back on the UI thread.
    const QPointer<MainWindow> window(this);
    auto onEnd = [window, playback] {
        PostToUi([window, playback] {
            if (window) window->OnPlaybackEnded(playback);
        });
    };
    auto onEvent = [window, playback, shared](std::int32_t, std::int32_t reportedTick,
                                              MidiEvent* event) {
        if (!event) {
            shared->startTick = reportedTick;  // the first notification
            return;
        }
        const std::int32_t tick = std::max(reportedTick, shared->startTick.load());
        // The count-in's clicks and the accompaniment's drums (both on the
        // percussion channel) sound as they are; the chart follows the melody alone.
        const int channel = event->channel & 0x0F;
        const bool pitched = channel != kClickChannel;
        // The take's time 0: its count-in's first click.
        if (shared->take && !pitched && event->kind == EventKind::NoteOn && event->velocity > 0) {
            shared->take->MarkStart();
        }
        const std::optional<int> sent =
            pitched ? shared->transposer.Transpose(*event) : std::nullopt;
        int note = channel == kRenderChannel ? sent.value_or(kNoNote) : kNoNote;
        if (const std::optional<int> muted = MutedMelodyNote(*event)) {
            note = ShiftedNote(*muted, shared->transposer.KeyShift());
        }
        PostToUi([window, playback, tick, note] {
            if (window) window->OnPlayedEvent(playback, tick, note);
        });
    };
    playbackWorker_->Play(player_, onEnd, onEvent);
}

void MainWindow::OnPlayedEvent(std::uint64_t playback, std::int32_t tick, int note) {
    // The song may have been replaced or removed since the event was sent.
    if (playback != playback_ || !playing_ || !song_) return;
    const std::optional<int> played = SongMeasureOfPlayedTick(tick);
    if (!played) return;  // the count-in
    const int measure = *played;
    FollowPlayingMeasure(measure);
    if (note != kNoNote) {
        ShowPlayedNote(note, CurrentNotation(), *holeChart_, *keyboardChart_, chartPlace_);
    }
    scoreView_->TintPlayingMeasure(measure, firstMeasure_);
}

void MainWindow::OnPlaybackEnded(std::uint64_t playback) {
    if (playback != playback_ || !playing_) return;
    EndPlaybackState();
    if (listen_->Listening()) OnTakePlayed();
}

void MainWindow::StopPlayback() {
    playbackWorker_->Stop();
    // Calls posted before the stop belong to a playback that is over.
    ++playback_;
    EndPlaybackState();
    if (listen_->Listening()) OnTakeStopped();
}

void MainWindow::EndPlaybackState() {
    playing_ = false;
    EndPractice();
    scoreView_->ClearAllTints();
    buttons_->SetLabel(static_cast<int>(MainButton::PlayStop),
                       MainButtonLabel(static_cast<int>(MainButton::PlayStop)));
    buttons_->ShowAll();
    NameButtons();
    holeChart_->SetChartShown(false);
    keyboardChart_->SetChartShown(false);
    SetChartRoom(false);
}

}  // namespace kotoriba
