#pragma once
// The window's listen mode: the 聴く button beside the play button, the
// takes it runs (each led in by a count-in, the melody left to the player,
// the accompaniment as the 伴奏 box says), the marks and the needle while the
// player plays, the summary after each take, and in a loop the tempo ladder
// that moves on only after clean passes. The window builds each take's
// playback and tells this class when it starts and ends.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/audio_input.h"
#include "app/listen_session.h"
#include "app/listen_widgets.h"
#include "controls/picture_slot.h"
#include "notation/ui/fingering_chart.h"
#include "practice/listen_ladder.h"

class QLabel;
class QToolButton;

namespace kotoriba {

class ScoreView;

inline constexpr const char* kListenButtonName = "listenButton";
inline constexpr const char* kTuningNeedleName = "tuningNeedle";
inline constexpr const char* kTakeSummaryName = "takeSummary";

// The fingering chart's place while listening: the needle takes the foot of
// the chart's place panel.
PixelRect ListeningChartRect(const PixelRect& panel = ChartPanelRect());

class ListenMode {
  public:
    ListenMode(QWidget* window, const ScoreView& view);
    ~ListenMode();
    ListenMode(const ListenMode&) = delete;
    ListenMode& operator=(const ListenMode&) = delete;

    // The microphone; none until it is given (the listen button then says so).
    void SetInput(std::unique_ptr<AudioInput> input);

    QToolButton& Button() { return *button_; }
    // The needle and the take's summary go to the chart's place panel, and
    // the marks over the whole window.
    void MovePanel(const PixelRect& panel);
    NoteMarks& Marks() { return *marks_; }
    TuningNeedle& Needle() { return *needle_; }
    QLabel& Summary() { return *summary_; }

    // A run of takes: with a ladder (a loop), each take's tempo comes from
    // it; without, every take is at 100 %.
    void StartRun(std::optional<TempoLadder> ladder, int passesPerStep, double tolerance);
    void EndRun();
    bool InRun() const { return inRun_; }
    int TakePercent() const;

    // The take's playback is being built: its notes (times from the take's
    // time 0, the count-in's first click) are listened for from now; the
    // notation names its meri and kari notes. The failure in the user's
    // words, or empty.
    QString BeginTake(std::vector<ListenNote> notes, Notation notation);
    bool Listening() const { return session_ && session_->Listening(); }
    std::shared_ptr<TakeClock> Clock() const;

    // The take's playback ended by itself: the last notes are judged a
    // moment later, the summary shown; then next(true) when the run goes on
    // with another take, next(false) when it is over.
    void FinishTake(std::function<void(bool another)> next);
    // The take was stopped: what was judged stays marked; the run is over.
    void StopTake();

    // Any playback starts: the last summary's words give way to the chart.
    void OnPlaybackStarting();
    void SetPage(int firstMeasure);
    // Another song: nothing of the last one's takes stays.
    void Forget();
    // What the run has come to, for the practice message line.
    QString RunStatus() const;

  private:
    void OnJudged(const JudgedNote& note);
    void OnPitch(const LivePitch& live);
    void ShowSummary(const std::vector<JudgedNote>& notes);

    QToolButton* button_ = nullptr;
    NoteMarks* marks_ = nullptr;
    TuningNeedle* needle_ = nullptr;
    QLabel* summary_ = nullptr;
    std::unique_ptr<AudioInput> input_;
    std::unique_ptr<ListenSession> session_;
    std::optional<ListenLadder> ladder_;
    double tolerance_ = kDefaultInTuneCents;
    Notation notation_ = Notation::KinkoShakuhachi;
    bool inRun_ = false;
    int takes_ = 0;
    std::optional<bool> lastClean_;
    std::uint64_t take_ = 0;  // numbers the takes; a late finish of an old one does nothing
};

}  // namespace kotoriba
