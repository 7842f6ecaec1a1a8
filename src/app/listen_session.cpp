/*
 * Carries samples from the capture's thread to a TakeListener, and its verdicts back to the
 * window's thread. Begin makes a new Stream for each take and opens the input. Feed works under
 * the stream's mutex, storing samples until the playback marks the TakeClock, then judging them
 * and posting the results. End closes the capture, detaches the stream and returns the notes
 * judged on the way together with those the listener still had left.
 */
#include "app/listen_session.h"

#include <QPointer>
#include <mutex>
#include <optional>

#include "platform/ui_post.h"

namespace kotoriba {

using Clock = std::chrono::steady_clock;

void TakeClock::MarkStart() {
    std::int64_t expected = 0;
    const std::int64_t now = Clock::now().time_since_epoch().count();
    // Zero means not marked yet, so a clock reading of exactly 0 is stored as 1. The exchange
    // succeeds only while the value is still 0, which keeps the first mark.
    startNs_.compare_exchange_strong(expected, now == 0 ? 1 : now);
}

std::optional<Clock::time_point> TakeClock::Start() const {
    const std::int64_t ns = startNs_.load();
    if (ns == 0) return std::nullopt;
    return Clock::time_point(Clock::duration(ns));
}

// What the capture's thread works on. The window's thread touches it only
// once the capture is closed.
struct ListenSession::Stream {
    std::mutex mutex;
    std::vector<ListenNote> notes;
    JudgeSettings settings;
    std::shared_ptr<TakeClock> clock;
    std::optional<Clock::time_point> streamStart;  // when sample 0 was heard
    int sampleRate = 0;
    std::vector<float> early;  // samples before the take's time 0 was known
    std::optional<TakeListener> listener;
    std::vector<JudgedNote> judged;

    // On the capture's thread.
    void Feed(std::span<const float> samples, const std::shared_ptr<Stream>& self,
              const QPointer<ListenSession>& session, const ListenCallbacks& callbacks) {
        std::lock_guard lock(mutex);
        if (!streamStart) {
            // The first block arrives after its last sample was heard, so its length is taken off
            // the present time: 480 samples at 48000 a second put sample 0 at 10 ms ago.
            streamStart = Clock::now() - std::chrono::microseconds(static_cast<std::int64_t>(
                                             samples.size() * 1000000.0 / sampleRate));
        }
        if (!listener) {
            early.insert(early.end(), samples.begin(), samples.end());
            const std::optional<Clock::time_point> start = clock->Start();
            if (!start) return;
            // Time 0 as milliseconds after sample 0: marked a quarter of a second into the stream,
            // it is 250. The count starts at sample 0, so the stored samples must be pushed before
            // any newer ones.
            const double startMs =
                std::chrono::duration<double, std::milli>(*start - *streamStart).count();
            listener.emplace(sampleRate, notes, settings, startMs);
            listener->Push(early);
            early.clear();
        } else {
            listener->Push(samples);
        }
        std::vector<JudgedNote> now = listener->TakeJudged();
        // Kept for End's full list as well, since the posted call below may come too late to
        // deliver.
        judged.insert(judged.end(), now.begin(), now.end());
        const LivePitch live = listener->Now();
        // A take that has ended has given all its notes at once.
        const std::weak_ptr<Stream> take = self;
        PostToUi([session, take, callbacks, now, live] {
            // By the time this runs the session may be gone, or may have ended the take or begun
            // another; only results of the stream it still holds get through.
            if (!session || !take.lock() || session->stream_ != take.lock()) return;
            if (callbacks.judged) {
                for (const JudgedNote& note : now) callbacks.judged(note);
            }
            if (callbacks.pitch) callbacks.pitch(live);
        });
    }
};

ListenSession::ListenSession(AudioInput& input, ListenCallbacks callbacks, QObject* parent)
    : QObject(parent), input_(input), callbacks_(std::move(callbacks)) {}

ListenSession::~ListenSession() { capture_.reset(); }

QString ListenSession::Begin(std::vector<ListenNote> notes, JudgeSettings settings) {
    capture_.reset();
    clock_ = std::make_shared<TakeClock>();
    auto stream = std::make_shared<Stream>();
    stream->notes = std::move(notes);
    stream->settings = settings;
    stream->clock = clock_;
    stream_ = stream;
    const QPointer<ListenSession> session(this);
    const ListenCallbacks callbacks = callbacks_;
    // The sample rate is known once the capture is open; deliveries wait for it.
    std::unique_lock lock(stream->mutex);
    // Held weakly, so the input's callback does not keep a stream alive that the session has
    // dropped.
    const std::weak_ptr<Stream> weak = stream;
    AudioOpenResult opened =
        input_.Open([weak, session, callbacks](std::span<const float> samples) {
            if (const std::shared_ptr<Stream> alive = weak.lock()) {
                alive->Feed(samples, alive, session, callbacks);
            }
        });
    // Here capture_ is still null from the reset above, so Listening stays false after a failed
    // open.
    if (!opened.capture) return opened.failure;
    stream->sampleRate = opened.capture->SampleRate();
    capture_ = std::move(opened.capture);
    return {};
}

std::vector<JudgedNote> ListenSession::End() {
    capture_.reset();
    if (!stream_) return {};
    // Emptying stream_ makes posted results of this take do nothing from now on.
    std::shared_ptr<Stream> stream = std::move(stream_);
    std::lock_guard lock(stream->mutex);
    if (!stream->listener) return {};
    std::vector<JudgedNote> rest = stream->listener->Finish();
    if (callbacks_.judged) {
        for (const JudgedNote& note : rest) callbacks_.judged(note);
    }
    std::vector<JudgedNote> all = std::move(stream->judged);
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

}  // namespace kotoriba
