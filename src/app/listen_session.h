#pragma once
// One take heard: the audio input is opened when the take's playback is
// about to start, the notes are judged on the capture's thread as their time
// passes, and the window hears of each judged note and of the pitch heard
// now (at most every 10 ms) on its own thread. The take's time 0 is when
// the playback sends the count-in's first click. Closing the capture ends
// the deliveries; the last notes are judged then.

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/audio_input.h"
#include "practice/take_listener.h"

namespace kotoriba {

// What the playback's thread marks: when the take's time 0 was sent.
class TakeClock {
  public:
    // Any thread; the first mark counts.
    void MarkStart();
    std::optional<std::chrono::steady_clock::time_point> Start() const;

  private:
    std::atomic<std::int64_t> startNs_{0};
};

struct ListenCallbacks {
    std::function<void(const JudgedNote&)> judged;
    std::function<void(const LivePitch&)> pitch;
};

class ListenSession : public QObject {
  public:
    ListenSession(AudioInput& input, ListenCallbacks callbacks, QObject* parent = nullptr);
    ~ListenSession() override;

    // Opens the input for a take of notes (times from the take's time 0);
    // the failure in the user's words, or empty.
    QString Begin(std::vector<ListenNote> notes, JudgeSettings settings);
    // The clock the playback marks; valid from Begin to End.
    std::shared_ptr<TakeClock> Clock() const { return clock_; }
    bool Listening() const { return capture_ != nullptr; }
    // Closes the input and judges what is left; the take's notes in order
    // (each also given to the judged callback as it was judged). Nothing
    // when the take's time 0 never came.
    std::vector<JudgedNote> End();

  private:
    struct Stream;
    AudioInput& input_;
    ListenCallbacks callbacks_;
    std::shared_ptr<TakeClock> clock_;
    std::shared_ptr<Stream> stream_;
    std::unique_ptr<AudioCapture> capture_;
};

}  // namespace kotoriba
