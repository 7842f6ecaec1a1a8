// Practice from the main window: the count-in and the laddered loop are
// written into the sequence before it is handed to the player; the played
// measures are mapped back to the score's for the tint, the chart and the
// tempo field. The key fit and the fingering legend.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <functional>

#include "app/main_window.h"
#include "app/practice_panel.h"
#include "notation/ui/fingering_legend.h"
#include "practice/key_fit.h"

namespace kotoriba {
namespace {

// A Shift+click on a measure of the score picks the loop: the first picks
// one measure and switches the loop on, the next ones move the nearer end.
class MeasurePicker : public QObject {
  public:
    MeasurePicker(QObject* parent, std::function<void(int)> picked)
        : QObject(parent), picked_(std::move(picked)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier)) {
                picked_(watched->property(kCellProperty).toInt());
                return true;
            }
        }
        return false;
    }

  public:
    static constexpr const char* kCellProperty = "kotoribaCell";

  private:
    std::function<void(int)> picked_;
};

}  // namespace

PracticePanel& MainWindow::Practice() { return *practice_; }

void MainWindow::PickLoopMeasure(int cell) {
    if (!song_ || cell < 0 || cell >= kCellCount) return;
    const int measure = firstMeasure_ + cell + 1;  // as the spins count
    if (measure > song_->measureCount) return;
    QSpinBox& first = practice_->FirstSpin();
    QSpinBox& last = practice_->LastSpin();
    if (!practice_->LoopOn()) {
        last.setValue(std::max(last.value(), measure));
        first.setValue(measure);
        last.setValue(measure);
        practice_->LoopButton().setChecked(true);
    } else if (measure < first.value()) {
        first.setValue(measure);
    } else if (measure > last.value()) {
        last.setValue(measure);
    } else if (measure - first.value() < last.value() - measure) {
        first.setValue(measure);
    } else {
        last.setValue(measure);
    }
}

void MainWindow::CreatePracticeControls() {
    practice_ = std::make_unique<PracticePanel>(this);
    connect(&practice_->FitButton(), &QPushButton::clicked, this, &MainWindow::FitKeyToInstrument);
    connect(&practice_->LegendButton(), &QPushButton::clicked, this,
            &MainWindow::ShowFingeringLegend);
    auto* picker = new MeasurePicker(this, [this](int cell) { PickLoopMeasure(cell); });
    for (int i = 0; i < kCellCount; ++i) {
        cellControls_[i]->setProperty(MeasurePicker::kCellProperty, i);
        cellControls_[i]->installEventFilter(picker);
    }
    auto outline = [this] { UpdatePracticeView(); };
    connect(&practice_->LoopButton(), &QToolButton::toggled, this, outline);
    connect(&practice_->FirstSpin(), &QSpinBox::valueChanged, this, outline);
    connect(&practice_->LastSpin(), &QSpinBox::valueChanged, this, outline);
}

void MainWindow::UpdatePracticeView() {
    if (!practice_) return;
    practice_->SetMeasureCount(song_ ? song_->measureCount : 0);
    practice_->UpdateOutline(firstMeasure_, song_ ? kCellCount : 0,
                             [this](int cell) { return scoreView_->CellRect(cell); });
    if (listen_) listen_->SetPage(firstMeasure_);
    if (legend_ && song_) legend_->SetSong(*song_, CurrentNotation(), keyShift_);
}

bool MainWindow::ApplyPracticeSettings() {
    playedSegments_.clear();
    const PracticeSettings settings = practice_->Settings();
    if (settings.countIn == CountIn::Off && !settings.loop) return true;
    const std::int32_t measureTicks = song_->beatsPerMeasure * player_->Resolution();
    std::optional<PracticeSequence> built = BuildPracticeSequence(*player_, measureTicks, settings);
    if (!built) {
        QApplication::beep();
        return false;
    }
    player_ = std::make_shared<MidiFormat0>(std::move(built->sequence));
    playedSegments_ = std::move(built->segments);
    tempoBeforePractice_ = tempoSpin_->value();
    return true;
}

std::optional<int> MainWindow::SongMeasureOfPlayedTick(std::int32_t tick) {
    const int played = MeasureOfTick(tick, song_->beatsPerMeasure);
    if (playedSegments_.empty()) return played;
    const std::optional<PlayedPlace> place = PlaceOfPlayedMeasure(playedSegments_, played);
    if (!place || place->songMeasure == kCountInMeasure) return std::nullopt;
    // The tempo field shows the tempo of the repeat being played.
    const int tempo =
        std::clamp((tempoBeforePractice_ * place->tempoPercent + 50) / 100, kTempoMin, kTempoMax);
    if (tempoSpin_->value() != tempo) {
        const QSignalBlocker blocker(tempoSpin_);
        tempoSpin_->setValue(tempo);
    }
    return place->songMeasure;
}

void MainWindow::EndPractice() {
    if (playedSegments_.empty()) return;
    playedSegments_.clear();
    const QSignalBlocker blocker(tempoSpin_);
    tempoSpin_->setValue(tempoBeforePractice_);
}

void MainWindow::FitKeyToInstrument() {
    if (!song_) {
        QApplication::beep();
        return;
    }
    const KeyFit fit = FitKey(*song_, CurrentNotation());
    // A shift that leaves notes out is no fit: the key stays as the user set it.
    if (fit.result == FitResult::Fits) keySpin_->setValue(fit.shift);
    practice_->SetMessage(QString::fromStdString(KeyFitMessage(fit)));
}

void MainWindow::ShowFingeringLegend() {
    if (!song_) {
        QApplication::beep();
        return;
    }
    if (!legend_) {
        legend_ = new FingeringLegend(this);
        legend_->setAttribute(Qt::WA_DeleteOnClose);
    }
    legend_->SetSong(*song_, CurrentNotation(), keyShift_);
    legend_->show();
    legend_->raise();
}

}  // namespace kotoriba
