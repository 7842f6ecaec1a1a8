// Playback from the main window: the play/stop button renders the song into
// the data folder, reads it back and plays it. The player calls back on its
// own threads; there only the sent note is transposed, and every effect on
// the window (tint, chart, labels) is posted to the UI thread, tagged with the
// number of its playback so that a call left over from a stopped one does
// nothing. Starting and stopping run on the playback worker's thread, so the
// window never waits for the player.

#include <QComboBox>
#include <QSpinBox>
#include <algorithm>

#include "app/main_buttons.h"
#include "app/main_window.h"
#include "notation/ui/fill_view.h"
#include "platform/ui_post.h"
#include "playback/playback_control.h"
#include "song/song_render.h"

namespace kotoriba {
namespace {

constexpr int kRenderChannel = 0;
constexpr int kNoNote = -1;
constexpr std::int16_t kNotSounding = -1;

bool IsNoteEvent(const MidiEvent& event) {
    return event.kind == EventKind::NoteOn || event.kind == EventKind::NoteOff;
}

}  // namespace

std::filesystem::path PlayFilePath(const QString& dataFolder) {
    return std::filesystem::path(dataFolder.toStdString()) / "play.mid";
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
    chartPlace_.chartNote = -1;
    buttons_->SetLabel(static_cast<int>(MainButton::PlayStop), QString::fromUtf8(kStopLabel));
    buttons_->ShowAll();
    playing_ = true;

    const std::filesystem::path path = PlayFilePath(dataFolder_);
    // A file that cannot be written has been reported; there is nothing to play.
    if (!RenderPlayFile(path)) {
        EndPlaybackState();
        return;
    }
    player_.reset();
    player_ = std::make_shared<MidiFormat0>(MidiFormat0::Read(path, kFileCapacity));
    if (!ApplyPracticeSettings()) {
        EndPlaybackState();
        return;
    }
    scoreView_->ResetPlaybackTint();
    CurrentChart().SetChartShown(true);

    const std::uint64_t playback = ++playback_;
    // Each playback has its own: the threads of one being stopped may still run.
    auto shared = std::make_shared<PlaybackShared>();
    shared->keyShift = keyShift_;
    shared->soundingAs.fill(kNotSounding);
    playbackShared_ = shared;
    auto onEnd = [playback] {
        PostToUi([playback] {
            if (MainWindow* window = Instance()) window->OnPlaybackEnded(playback);
        });
    };
    auto onEvent = [playback, shared](std::int32_t, std::int32_t reportedTick, MidiEvent* event) {
        if (!event) {
            shared->startTick = reportedTick;  // the first notification
            return;
        }
        const std::int32_t tick = std::max(reportedTick, shared->startTick.load());
        int note = kNoNote;
        // The count-in's clicks sound as they are, and move no chart.
        if (IsNoteEvent(*event) && (event->channel & 0x0F) != kClickChannel) {
            const int channel = event->channel & 0x0F;
            const int scoreNote = event->note & 0x7F;
            std::int16_t& sounding = shared->soundingAs[channel * 128 + scoreNote];
            if (event->kind == EventKind::NoteOn && event->velocity > 0) {
                sounding = static_cast<std::int16_t>(ShiftedNote(scoreNote, shared->keyShift));
                event->note = sounding;
            } else if (sounding != kNotSounding) {
                event->note = sounding;
                sounding = kNotSounding;
            } else {
                event->note = ShiftedNote(scoreNote, shared->keyShift);
            }
            note = event->note;
        }
        PostToUi([playback, tick, note] {
            if (MainWindow* window = Instance()) window->OnPlayedEvent(playback, tick, note);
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
    if (note != kNoNote) {
        MoveChartToPlayedNote(measure, note, CurrentNotation(), player_ != nullptr, *scoreView_,
                              *holeChart_, *keyboardChart_, chartPlace_);
    }
    scoreView_->TintPlayingMeasure(measure, firstMeasure_);
}

void MainWindow::OnPlaybackEnded(std::uint64_t playback) {
    if (playback != playback_ || !playing_) return;
    EndPlaybackState();
}

void MainWindow::StopPlayback() {
    playbackWorker_->Stop();
    // Calls posted before the stop belong to a playback that is over.
    ++playback_;
    EndPlaybackState();
}

void MainWindow::EndPlaybackState() {
    playing_ = false;
    EndPractice();
    scoreView_->ClearAllTints();
    buttons_->SetLabel(static_cast<int>(MainButton::PlayStop),
                       MainButtonLabel(static_cast<int>(MainButton::PlayStop)));
    buttons_->ShowAll();
    holeChart_->SetChartShown(false);
    keyboardChart_->SetChartShown(false);
    scoreView_->ShowCellWindow(chartPlace_.chartCell, true);
    chartPlace_.chartCell = 0;
}

}  // namespace kotoriba
