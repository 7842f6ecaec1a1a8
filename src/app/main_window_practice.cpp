// Practice from the main window: the practice panel (count-in and laddered
// loop, which the playback session writes into the played sequence), the loop
// picked by Shift+clicks on the score, the key fit and the fingering legend.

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
#include "language/report_text.h"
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
    if (!Song() || cell < 0 || cell >= MeasuresPerPage()) return;
    const int measure = firstMeasure_ + cell + 1;  // as the spins count
    if (measure > Song()->measureCount) return;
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
    for (int i = 0; i < kMaxScoreCells; ++i) {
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
    SongData* song = Song();
    practice_->SetMeasureCount(song ? song->measureCount : 0);
    practice_->UpdateOutline(firstMeasure_, song ? MeasuresPerPage() : 0,
                             [this](int cell) { return scoreView_->CellRect(cell); });
    if (listen_) listen_->SetPage(firstMeasure_);
    if (legend_ && song) legend_->SetSong(*song, CurrentNotation(), keyShift_);
}

void MainWindow::FitKeyToInstrument() {
    if (!Song()) {
        QApplication::beep();
        return;
    }
    const KeyFit fit = FitKey(*Song(), CurrentNotation());
    // A shift that leaves notes out is no fit: the key stays as the user set it.
    if (fit.result == FitResult::Fits) controls_.key->setValue(fit.shift);
    practice_->SetMessage(QString::fromStdString(KeyFitMessage(fit, ProgramWords())));
}

void MainWindow::ShowFingeringLegend() {
    if (!Song()) {
        QApplication::beep();
        return;
    }
    if (!legend_) {
        legend_ = new FingeringLegend(this);
        legend_->setAttribute(Qt::WA_DeleteOnClose);
    }
    legend_->SetSong(*Song(), CurrentNotation(), keyShift_);
    legend_->show();
    legend_->raise();
}

}  // namespace kotoriba
