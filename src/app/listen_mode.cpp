/*
 * Runs listening takes one after another on the window's thread. StartRun sets the tolerance and
 * the ladder, BeginTake opens the session, and FinishTake closes it after a short tail, records
 * the result and tells the caller whether to build another take. Meanwhile judged notes and live
 * pitch come back through the session's callbacks to the marks and the needle. SetInput has to
 * give an input before BeginTake, which otherwise returns a message and starts nothing.
 */
#include "app/listen_mode.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "notation/ui/fingering_chart.h"
#include "notation/ui/score_view.h"

namespace kotoriba {
namespace {

// Beside the play button, in the row of the practice controls.
const QRect kListenButtonRect(432, 688, 42, 24);
// The needle at the foot of the fingering chart's place.
constexpr int kNeedleHeight = 72;
constexpr int kNeedleGap = 6;
// The last notes are judged this long after the take's playback ends: the
// sound of the last note reaches its end, and a late player too.
constexpr int kTailMs = 600;
constexpr QRgb kSummaryGround = qRgb(250, 250, 240);

}  // namespace

PixelRect ListeningChartRect(const PixelRect& panel) {
    // Needle and gap take 78 pixels off the foot: a panel ending at y = 400 leaves a chart ending
    // at 322.
    return {panel.left, panel.top, panel.right, panel.bottom - kNeedleHeight - kNeedleGap};
}

ListenMode::ListenMode(QWidget* window, const ScoreView& view) {
    button_ = new QToolButton(window);
    button_->setObjectName(kListenButtonName);
    button_->setText(QCoreApplication::translate("kotoriba::ListenMode", "聴く"));
    button_->setCheckable(true);
    button_->setGeometry(kListenButtonRect);
    button_->setToolTip(QCoreApplication::translate(
        "kotoriba::ListenMode", "マイクで演奏を聴き、音の高さと入りを楽譜と比べる"));
    button_->setAccessibleName(button_->toolTip());

    marks_ = new NoteMarks(window, view);
    needle_ = new TuningNeedle(window);
    needle_->setObjectName(kTuningNeedleName);
    summary_ = new QLabel(window);
    summary_->setObjectName(kTakeSummaryName);
    // MovePanel reaches the marks, the needle and the summary, so all three must exist by now.
    MovePanel(ChartPanelRect());
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary_->setWordWrap(true);
    summary_->setMargin(6);
    summary_->setAutoFillBackground(true);
    QPalette palette = summary_->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kSummaryGround));
    summary_->setPalette(palette);
    summary_->hide();
}

void ListenMode::MovePanel(const PixelRect& panel) {
    needle_->setGeometry(panel.left, panel.bottom - kNeedleHeight, panel.right - panel.left,
                         kNeedleHeight);
    summary_->setGeometry(panel.left, panel.top, panel.right - panel.left,
                          panel.bottom - panel.top);
    if (QWidget* window = marks_->parentWidget()) marks_->setGeometry(window->rect());
}

ListenMode::~ListenMode() {
    // Closed first, because its callbacks use the marks and the needle deleted below.
    session_.reset();
    // Their timers and paints reach this object and the score view.
    delete button_;
    delete marks_;
    delete needle_;
    delete summary_;
}

void ListenMode::SetInput(std::unique_ptr<AudioInput> input) {
    // The session holds a reference to the old input, so it has to go before that input is
    // replaced.
    session_.reset();
    input_ = std::move(input);
    if (!input_) return;
    session_ = std::make_unique<ListenSession>(
        *input_, ListenCallbacks{[this](const JudgedNote& note) { OnJudged(note); },
                                 [this](const LivePitch& live) { OnPitch(live); }});
}

void ListenMode::StartRun(std::optional<TempoLadder> ladder, int passesPerStep, double tolerance) {
    tolerance_ = tolerance;
    needle_->SetTolerance(tolerance);
    ladder_.reset();
    if (ladder) ladder_.emplace(*ladder, passesPerStep);
    inRun_ = true;
    takes_ = 0;
    lastClean_.reset();
    button_->setChecked(true);
}

void ListenMode::EndRun() {
    inRun_ = false;
    button_->setChecked(false);
}

int ListenMode::TakePercent() const { return ladder_ ? ladder_->Percent() : kLadderMaxPercent; }

QString ListenMode::BeginTake(std::vector<ListenNote> notes, Notation notation) {
    if (!session_) {
        return QCoreApplication::translate(
            "kotoriba::ListenMode", "録音の入力がありません。--audio-in で入力を選んでください。");
    }
    // A new number makes a tail timer still waiting for the previous take return without touching
    // this one.
    ++take_;
    notation_ = notation;
    JudgeSettings settings;
    settings.inTuneCents = tolerance_;
    marks_->Clear();
    summary_->hide();
    needle_->SetReading(std::nullopt, std::nullopt);
    const QString failure = session_->Begin(std::move(notes), settings);
    if (failure.isEmpty()) {
        needle_->show();
        needle_->raise();
    }
    return failure;
}

std::shared_ptr<TakeClock> ListenMode::Clock() const {
    return session_ ? session_->Clock() : nullptr;
}

void ListenMode::FinishTake(std::function<void(bool another)> next) {
    // With no take open the run ends here, and next is called at once instead of from the timer.
    if (!Listening()) {
        EndRun();
        next(false);
        return;
    }
    const std::uint64_t take = take_;
    // The button is the timer's context: deleting it in the destructor cancels a pending call,
    // which would otherwise use a destroyed object. If the take is stopped or replaced during the
    // tail, next is not called.
    QTimer::singleShot(kTailMs, button_, [this, take, next = std::move(next)] {
        if (take != take_ || !Listening()) return;
        const std::vector<JudgedNote> notes = session_->End();
        needle_->hide();
        ShowSummary(notes);
        ++takes_;
        // A take that gave no notes, as when its time 0 never came, counts as not clean.
        lastClean_ = !notes.empty() && IsCleanPass(notes, tolerance_);
        bool another = false;
        // Without a ladder another stays false, so such a run is a single take.
        if (ladder_ && inRun_) {
            ladder_->Record(*lastClean_);
            another = !ladder_->Done();
        }
        // Ends the run before next is called, so the caller already finds InRun false when told
        // there is no further take.
        if (!another) EndRun();
        next(another);
    });
}

void ListenMode::StopTake() {
    // Changed even when nothing is listening, so that a pending tail timer is always made void.
    ++take_;
    if (session_ && session_->Listening()) {
        // The notes judged so far stay marked; the rest were not played.
        static_cast<void>(session_->End());
    }
    needle_->hide();
    EndRun();
}

void ListenMode::OnPlaybackStarting() { summary_->hide(); }

void ListenMode::SetPage(int firstMeasure) { marks_->SetPage(firstMeasure); }

void ListenMode::Forget() {
    StopTake();
    marks_->Clear();
    summary_->hide();
}

QString ListenMode::RunStatus() const {
    if (!ladder_) return {};
    if (ladder_->Done())
        return QCoreApplication::translate("kotoriba::ListenMode", "全ての段を合格しました。");
    QString status = QCoreApplication::translate("kotoriba::ListenMode", "%1 %: 合格 %2/%3")
                         .arg(ladder_->Percent())
                         .arg(ladder_->Passes())
                         .arg(ladder_->PassesPerStep());
    // Empty until the run's first take has been judged, so the retry hint cannot show before then.
    if (lastClean_ && !*lastClean_) {
        status += QCoreApplication::translate("kotoriba::ListenMode", " (もう一度)");
    }
    return status;
}

void ListenMode::OnJudged(const JudgedNote& note) { marks_->Mark(note); }

void ListenMode::OnPitch(const LivePitch& live) {
    if (!needle_->isVisible()) return;
    needle_->SetReading(live.note ? std::optional<int>(live.note->note) : std::nullopt, live.cents);
}

void ListenMode::ShowSummary(const std::vector<JudgedNote>& notes) {
    if (notes.empty()) return;
    // Notes judged on the capture's thread may still be waiting in posted calls when End gives up
    // the stream, and those calls then do nothing. Marking the whole list here covers them; a note
    // already marked just gets its verdict again.
    for (const JudgedNote& note : notes) marks_->Mark(note);
    const TakeSummary summary = SummariseTake(notes, notation_);
    marks_->SetMeasureLines(summary.measures);
    summary_->setText(TakeSummaryText(summary, tolerance_));
    summary_->show();
    summary_->raise();
}

}  // namespace kotoriba
