#pragma once
// PlaybackSession: the window's playbacks. The play button's song is rendered
// into a file of the data folder, read back, joined by the accompaniment and
// the practice's count-in and loop, and played on the worker's thread, so the
// window never waits for the player. The player calls back on its own threads;
// there only the sent note is transposed, and every played event and the end
// are posted to the UI thread for the listener, numbered by playback, so that
// a call left over from a stopped playback, or one that comes after the
// session has gone, does nothing.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/listen_session.h"
#include "midi/midi_format0.h"
#include "playback/playback_control.h"
#include "playback/playback_worker.h"
#include "practice/accompaniment.h"
#include "practice/practice_sequence.h"
#include "report/reporter.h"
#include "song/playback_transposer.h"
#include "song/song_data.h"

namespace kotoriba {

// The channel the song is rendered on (the melody's).
inline constexpr int kPlayChannel = 0;
// A played event without a note for the chart.
inline constexpr int kNoPlayedNote = -1;

// What a playback tells the window, on the UI thread, while it is the current one.
struct PlaybackListener {
    // A played event at tick (of the played sequence) and the melody note the
    // chart shows for it, or kNoPlayedNote.
    std::function<void(std::int32_t tick, int note)> played;
    // The playback has ended by itself.
    std::function<void()> ended;
};

// What the play button plays and how.
struct PlayRequest {
    int program = 0;                               // General MIDI program of the melody
    int tempo = 120;                               // beats per minute
    int keyShift = 0;                              // semitones the sent notes move by
    const Accompaniment* accompaniment = nullptr;  // none: the melody alone
    MelodyPart melody = MelodyPart::Play;
    PracticeSettings practice;
    // A take for listening to the player, at this percent of the tempo: a
    // count-in and one pass (the loop, or the song) with the melody left to
    // the player (its cues still lead the chart); nothing for a playback.
    std::optional<int> takePercent;
    std::filesystem::path dataFolder;  // where the song is rendered
};

// Where a played tick lies in the score.
struct PlayedMeasure {
    int measure = 0;           // the score measure
    std::optional<int> tempo;  // the tempo of the loop's repeat being played
};

class PlaybackSession {
  public:
    // Plays on control; its own findings (rendering, reading back) go to reporter.
    PlaybackSession(PlaybackControl& control, Reporter& reporter);
    // Stops what was asked for and waits for the worker; nothing posted
    // afterwards reaches the listener.
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    // Writes song to path as the play button renders it (slot values the
    // renderer cannot take are repaired in song); false when it cannot be written.
    static bool Render(const std::filesystem::path& path, SongData& song, int program, int tempo,
                       Reporter& reporter);

    enum class Prepared { Ready, NotRendered, LoopOutsideSong };
    // Builds the sequence of the next playback from song (rendered as Render
    // does); Ready when Start may follow.
    Prepared Prepare(SongData& song, const PlayRequest& request);
    // Starts the prepared sequence; listener hears of it. A take's clock is
    // marked when its count-in's first click is sent.
    void Start(PlaybackListener listener, std::shared_ptr<TakeClock> takeClock = nullptr);
    // Stops the playback; its posted calls change nothing.
    void Stop();
    bool Playing() const { return playing_; }

    // The notes sent from now on move by keyShift (the sounding ones are cut
    // first: they would never get their note-off).
    void SetKeyShift(int keyShift);
    // The score measure of a played tick (beatsPerMeasure of the song);
    // nothing during the count-in.
    std::optional<PlayedMeasure> MeasureOfPlayedTick(std::int32_t tick, int beatsPerMeasure) const;
    // The tempo the tempo field had before a practice playback, once (then
    // forgotten); nothing after a playback without practice.
    std::optional<int> EndPractice();
    // The sequence of the last playback prepared, and its segments (the
    // count-in and each repeat; empty for a playback without practice).
    const MidiFormat0* Sequence() const { return sequence_.get(); }
    const std::vector<PracticeSegment>& PlayedSegments() const { return playedSegments_; }

  private:
    // What the player's threads share with the session: they never touch it.
    struct Shared {
        explicit Shared(int keyShift) : transposer(keyShift) {}
        PlaybackTransposer transposer;
        // The tick the playback starts at (the silence before it trimmed).
        // The player reports its pre-roll at tick 0; those events are sent
        // at the start, so they count there, not in a measure never played.
        std::atomic<std::int32_t> startTick{0};
        // A take's clock, marked when its count-in's first click is sent.
        std::shared_ptr<TakeClock> take;
    };
    // The listener of the current playback and its number, held by the
    // session and looked at (weakly) by the calls posted to the UI thread.
    struct Current {
        std::uint64_t playback = 0;
        PlaybackListener listener;
    };

    void OnEnded(std::uint64_t playback);
    // The count-in and the loop of request put into sequence_; false when
    // the loop lies outside the song.
    bool ApplyPractice(const PlayRequest& request, std::int32_t measureTicks);

    PlaybackControl& control_;
    Reporter& reporter_;
    std::uint64_t playback_ = 0;  // numbers the playbacks; stale calls are dropped
    bool playing_ = false;
    int keyShift_ = 0;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>(0);
    std::shared_ptr<Current> current_ = std::make_shared<Current>();
    std::shared_ptr<MidiFormat0> sequence_;        // shared with the worker until it is copied
    std::vector<PracticeSegment> playedSegments_;  // of the practice playback, else empty
    int tempoBeforePractice_ = 0;
    PlaybackWorker worker_;  // last: it goes first, its queue finished
};

}  // namespace kotoriba
