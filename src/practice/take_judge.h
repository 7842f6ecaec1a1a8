#pragma once
// Judging a take against the score: the pitch track is cut into the tones
// the player made (a new tone where the pitch moves to another note, where
// the sound starts after a breath, or where it swells again after a dip),
// and each score note takes the tone that starts near its time. The take may
// start anywhere in its first seconds; the player may drift a little from
// the tempo. The same judge runs over a whole recording and over a stream
// that grows while the player plays. No Qt.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "practice/audio_clip.h"
#include "practice/listen_notes.h"
#include "practice/pitch_tracker.h"
#include "practice/take_alignment.h"

namespace kotoriba {

enum class Verdict : int { InTune, Flat, Sharp, WrongNote, Missed };

inline constexpr double kDefaultInTuneCents = 15;

struct JudgeSettings {
    double inTuneCents = kDefaultInTuneCents;  // in tune within this either side
    // How long into a recording the first note may start.
    double maxLeadSeconds = kDefaultMaxLeadSeconds;
};

struct JudgedNote {
    ListenNote score;
    std::optional<int> heard;       // the MIDI note heard; none when not heard
    std::optional<double> cents;    // the pitch heard against score.note
    std::optional<double> onsetMs;  // when it started, from the start of the take
    double expectedMs = 0;          // when the score has it start, from the start of the take
    Verdict verdict = Verdict::Missed;
};

// The verdict of a pitch heard (or none) against note.
Verdict VerdictOf(std::optional<double> cents, int heard, int note, double inTuneCents);

class TakeJudge {
  public:
    TakeJudge(std::vector<ListenNote> notes, JudgeSettings settings, Alignment alignment);
    ~TakeJudge();
    TakeJudge(const TakeJudge&) = delete;
    TakeJudge& operator=(const TakeJudge&) = delete;

    // track: the tracker's track of the stream so far (it only grows). The
    // notes whose time has passed far enough to be judged, in order.
    std::vector<JudgedNote> Update(const PitchTrack& track);
    // The stream has ended: every note not judged yet.
    std::vector<JudgedNote> Finish(const PitchTrack& track);

    // The note the player should be playing at stream time ms (the judge's
    // drift applied), or nothing before the first and after the last.
    std::optional<ListenNote> NoteAt(double ms) const;
    std::size_t JudgedCount() const;
    const std::vector<ListenNote>& Notes() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// A whole take, aligned and judged. The expected times are at the score's
// tempo from the alignment's start, moved so that the player's onsets lie
// around them (half early, half late).
struct TakeJudgement {
    std::vector<JudgedNote> notes;
    Alignment alignment;
};
TakeJudgement JudgeTake(const PitchTrack& track, const std::vector<ListenNote>& notes,
                        const JudgeSettings& settings);
// The same from the samples: the pitch tracked over the notes' range first.
TakeJudgement ListenToTake(const AudioClip& clip, const std::vector<ListenNote>& notes,
                           const JudgeSettings& settings);

// The detector's range for these notes.
PitchRange PitchRangeOf(const std::vector<ListenNote>& notes);

}  // namespace kotoriba
