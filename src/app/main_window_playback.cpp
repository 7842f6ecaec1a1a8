// Playback from the main window: the play/stop button asks the playback
// session to play the song as the controls set it (tempo, notation, key,
// accompaniment, practice), and shows what the session reports back: the
// tinted measure, the page that follows it and the chart of the played note.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "app/data_folder.h"
#include "app/main_buttons.h"
#include "app/main_window.h"
#include "notation/ui/fill_view.h"
#include "song/song_render.h"

namespace kotoriba {
namespace {

// In the row of the window's edits, right of the page scroll bar, under the
// chart that follows the melody: the row holds no room beside the play button.
const QRect kAccompanimentRect(1078, 664, 52, 20);
const QRect kMuteMelodyRect(1132, 664, 96, 20);
const QColor kDisabledLabelColour{96, 112, 96};

}  // namespace

void MainWindow::CreateAccompanimentControls() {
    QCheckBox*& accompaniment = controls_.accompaniment;
    QCheckBox*& muteMelody = controls_.muteMelody;
    accompaniment = new QCheckBox(tr("伴奏"), this);
    accompaniment->setObjectName(kAccompanimentBoxName);
    accompaniment->setGeometry(kAccompanimentRect);
    accompaniment->setToolTip(tr("MIDI ファイルの旋律以外のチャンネルも鳴らす"));
    muteMelody = new QCheckBox(tr("旋律を消す"), this);
    muteMelody->setObjectName(kMuteMelodyBoxName);
    muteMelody->setGeometry(kMuteMelodyRect);
    muteMelody->setToolTip(tr("伴奏だけを鳴らして、旋律は自分で吹く"));
    connect(accompaniment, &QCheckBox::toggled, muteMelody, &QWidget::setEnabled);
    // Disabled, the labels still read on the green background: the user sees
    // what a MIDI file with accompaniment would offer.
    for (QCheckBox* box : {accompaniment, muteMelody}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledLabelColour);
        palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledLabelColour);
        box->setPalette(palette);
    }
    UpdateAccompanimentBoxes();
}

void MainWindow::SetAccompaniment(std::optional<Accompaniment> accompaniment) {
    song_.SetAccompaniment(std::move(accompaniment));
    UpdateAccompanimentBoxes();
}

void MainWindow::UpdateAccompanimentBoxes() {
    // The choice stays for the next imported song; without an accompaniment
    // the boxes cannot be used.
    const bool has = HasAccompaniment();
    controls_.accompaniment->setEnabled(has);
    controls_.muteMelody->setEnabled(has && controls_.accompaniment->isChecked());
}

int MainWindow::PlayProgram() const {
    return CurrentNotation() == Notation::TaishogotoStandard ? kTaishogotoProgram : kDefaultProgram;
}

bool MainWindow::RenderPlayFile(const std::filesystem::path& path) {
    // A tempo still being typed counts as if the edit had been left.
    controls_.tempo->interpretText();
    return PlaybackSession::Render(path, *Song(), PlayProgram(), controls_.tempo->value(),
                                   services_.reporter);
}

PlayRequest MainWindow::MakePlayRequest() {
    // A tempo still being typed counts as if the edit had been left.
    controls_.tempo->interpretText();
    PlayRequest request;
    request.program = PlayProgram();
    request.tempo = controls_.tempo->value();
    request.keyShift = keyShift_;
    const std::optional<Accompaniment>& accompaniment = song_.TheAccompaniment();
    if (accompaniment && controls_.accompaniment->isChecked()) {
        request.accompaniment = &*accompaniment;
        request.melody = controls_.muteMelody->isChecked() ? MelodyPart::Mute : MelodyPart::Play;
    }
    request.practice = practice_->Settings();
    request.dataFolder = dataFolder_.toStdString();
    return request;
}

void MainWindow::SetPlayLabel(const QString& label) {
    buttons_->SetLabel(static_cast<int>(MainButton::PlayStop), label);
    buttons_->ShowAll();
}

void MainWindow::PlayOrStop() {
    if (Playing()) {
        StopPlayback();
        return;
    }
    if (!Song()) return;
    // A run of takes asked for this playback: the player plays the melody.
    const bool take = listen_->InRun();
    listen_->OnPlaybackStarting();
    // The last playback's note is no note of this one.
    charts_->ForgetNote();
    SetPlayLabel(StopLabel());
    MakeFolder(dataFolder_);  // a folder that cannot be made fails the play file
    PlayRequest request = MakePlayRequest();
    if (take) request.takePercent = listen_->TakePercent();
    const PlaybackSession::Prepared prepared = playback_.Prepare(*Song(), request);
    if (prepared != PlaybackSession::Prepared::Ready || (take && !BeginTake())) {
        // A file that cannot be written has been reported; a loop outside the
        // song is refused with a beep.
        if (prepared == PlaybackSession::Prepared::LoopOutsideSong) QApplication::beep();
        EndPlaybackState();
        return;
    }
    scoreView_->ResetPlaybackTint();
    lastPlayedPage_ = -1;
    charts_->ChartOf(CurrentNotation()).SetChartShown(true);
    playback_.Start({[this](std::int32_t tick, int note) { OnPlayedEvent(tick, note); },
                     [this] { OnPlaybackEnded(); }},
                    take ? listen_->Clock() : nullptr);
}

void MainWindow::OnPlayedEvent(std::int32_t tick, int note) {
    // The song may have been replaced or removed since the event was sent.
    if (!Playing() || !Song()) return;
    const std::optional<PlayedMeasure> played =
        playback_.MeasureOfPlayedTick(tick, Song()->beatsPerMeasure);
    if (!played) return;  // the count-in
    if (played->tempo) {
        // The tempo field shows the tempo of the repeat being played.
        const int tempo = std::clamp(*played->tempo, kTempoMin, kTempoMax);
        if (controls_.tempo->value() != tempo) {
            const QSignalBlocker blocker(controls_.tempo);
            controls_.tempo->setValue(tempo);
        }
    }
    const int measure = played->measure;
    FollowPlayingMeasure(measure);
    if (note != kNoPlayedNote) charts_->ShowNote(note, CurrentNotation());
    scoreView_->TintPlayingMeasure(measure, firstMeasure_);
}

void MainWindow::OnPlaybackEnded() {
    EndPlaybackState();
    if (listen_->Listening()) OnTakePlayed();
}

void MainWindow::StopPlayback() {
    playback_.Stop();
    EndPlaybackState();
    if (listen_->Listening()) OnTakeStopped();
}

void MainWindow::EndPlaybackState() {
    if (const std::optional<int> tempo = playback_.EndPractice()) {
        const QSignalBlocker blocker(controls_.tempo);
        controls_.tempo->setValue(*tempo);
    }
    scoreView_->ClearAllTints();
    SetPlayLabel(MainButtonLabel(static_cast<int>(MainButton::PlayStop)));
    charts_->HideBoth();
    SetChartRoom(false);
}

}  // namespace kotoriba
