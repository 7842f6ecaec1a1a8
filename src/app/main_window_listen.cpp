// Listening from the main window: the 聴く button starts a run of takes.
// Each take is a playback built as the play button builds one, with the
// melody left to the player (its cues still lead the chart), the
// accompaniment as the 伴奏 box says, and a count-in that leads into it; in
// a loop, the tempo of each take comes from the ladder, which moves on only
// after clean passes.

#include <QApplication>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "app/main_window.h"
#include "practice/listen_notes.h"

namespace kotoriba {
namespace {

// The pause between two takes of a run: the summary is seen, breath taken.
constexpr int kNextTakeMs = 1500;

}  // namespace

void MainWindow::CreateListenControls() {
    listen_ = std::make_unique<ListenMode>(this, *scoreView_);
    connect(&listen_->Button(), &QToolButton::clicked, this, &MainWindow::ListenOrStop);
}

void MainWindow::UseAudioInput(std::unique_ptr<AudioInput> input) {
    listen_->SetInput(std::move(input));
}

void MainWindow::SwitchAudioInput(const QString& device) {
    if (listen_->InRun()) {
        if (Playing()) StopPlayback();
        listen_->EndRun();
    }
    UseAudioInput(MakeAudioInput(StartAudioInputDevice(options_, device)));
}

void MainWindow::ListenOrStop() {
    if (Playing()) {
        StopPlayback();
        listen_->EndRun();
        return;
    }
    // A click between two takes of a run ends the run.
    if (listen_->InRun()) {
        listen_->EndRun();
        return;
    }
    if (!Song()) {
        QApplication::beep();
        listen_->EndRun();
        return;
    }
    const PracticeSettings settings = practice_->Settings();
    listen_->StartRun(settings.loop ? std::optional<TempoLadder>(settings.ladder) : std::nullopt,
                      practice_->PassesSpin().value(), practice_->ToleranceSpin().value());
    PlayOrStop();
    if (!Playing()) listen_->EndRun();
}

bool MainWindow::BeginTake() {
    SongData& song = *Song();
    const int tempo = controls_.tempo->value();
    std::vector<ListenNote> notes = ListenNotesOfRun(
        ListenNotesOf(song, tempo, keyShift_), playback_.PlayedSegments(), MeasureMs(song, tempo));
    const QString failure = listen_->BeginTake(std::move(notes), CurrentNotation());
    if (!failure.isEmpty()) {
        practice_->SetMessage(failure);
        QApplication::beep();
        return false;
    }
    practice_->SetMessage(listen_->RunStatus());
    SetChartRoom(true);
    return true;
}

void MainWindow::OnTakePlayed() {
    listen_->FinishTake([window = QPointer<MainWindow>(this)](bool another) {
        if (!window) return;
        window->practice_->SetMessage(window->listen_->RunStatus());
        if (!another) return;
        QTimer::singleShot(kNextTakeMs, window, [window] {
            if (window && window->listen_->InRun() && !window->Playing()) window->PlayOrStop();
        });
    });
}

void MainWindow::OnTakeStopped() { listen_->StopTake(); }

void MainWindow::SetChartRoom(bool listening) {
    charts_->MoveBoth(listening ? ListeningChartRect() : ChartPanelRect());
}

}  // namespace kotoriba
