#pragma once
// Listening while the player plays: samples are pushed as the audio input
// delivers them, each note is judged once its time has passed, and the
// pitch heard just now is measured against the note due now (the needle of
// the fingering chart). One thread at a time calls it. No Qt.

#include <optional>
#include <span>
#include <vector>

#include "practice/pitch_tracker.h"
#include "practice/take_judge.h"

namespace kotoriba {

// The pitch heard at the end of what was pushed, against the note due then.
struct LivePitch {
    double ms = 0;                   // the stream time it was heard at
    std::optional<ListenNote> note;  // the note due then, if any
    std::optional<double> pitch;     // MIDI, with its fraction; none in silence
    // pitch against note, an octave slip folded back (within -600..600).
    std::optional<double> cents;
};

class TakeListener {
  public:
    // songStartMs: when, from the first sample pushed, the score's time 0 falls.
    TakeListener(int sampleRate, std::vector<ListenNote> notes, JudgeSettings settings,
                 double songStartMs);

    void Push(std::span<const float> samples);
    // The notes judged since the last call, in order.
    std::vector<JudgedNote> TakeJudged();
    // The take has ended: the notes not judged yet.
    std::vector<JudgedNote> Finish();
    LivePitch Now() const;
    double PushedMs() const { return tracker_.PushedSeconds() * 1000; }
    bool AllJudged() const { return judge_.JudgedCount() == judge_.Notes().size(); }

  private:
    PitchTracker tracker_;
    TakeJudge judge_;
    std::vector<JudgedNote> judged_;
};

}  // namespace kotoriba
