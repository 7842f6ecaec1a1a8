#include "playback/playback_control.h"

#include <chrono>
#include <utility>

namespace kotoriba {
namespace {

using std::chrono::seconds;

// How long a new playback waits for the previous play thread before it asks
// that playback to stop, and before it gives up waiting.
constexpr auto kPreviousThreadStopAfter = seconds(5);
constexpr auto kPreviousThreadGiveUpAfter = seconds(10);
// How long Stop waits for a starting playback's player, and for the play
// thread to end before it cancels the pending timer itself.
constexpr auto kStopPlayerWait = seconds(3);
constexpr auto kStopThreadWait = seconds(2);

std::shared_ptr<MidiFormat0> MakePlayCopy(const MidiFormat0& sequence, Reporter& reporter) {
    auto copy = std::make_shared<MidiFormat0>(MidiFormat0::Copy(sequence, reporter));
    copy->RescaleTo(kPlayResolution, reporter);
    copy->ToOnOff(reporter);
    return copy;
}

}  // namespace

PlaybackControl::PlaybackControl(PlaybackServicesSource services)
    : services_(std::move(services)) {}

PlaybackControl::~PlaybackControl() {
    Stop();
    WaitForPlayThread();
}

std::int32_t PlaybackControl::Play(const MidiFormat0& sequence, PlayerEndCallback endCallback,
                                   PlayerEventCallback eventCallback,
                                   LeadingSilence leadingSilence) {
    Reporter& reporter = Reports();
    std::shared_ptr<MidiFormat0> playCopy = MakePlayCopy(sequence, reporter);
    SetPlayCopy(playCopy);
    const std::int32_t startTick =
        leadingSilence == LeadingSilence::Trim ? playCopy->TrimToFirstNote(reporter) : 0;
    if (eventCallback) eventCallback(0, startTick, nullptr);
    StartThread(std::move(playCopy), std::move(endCallback), std::move(eventCallback), startTick);
    return startTick;
}

void PlaybackControl::PlayPreview(const MidiFormat0& sequence, PlayerEndCallback endCallback) {
    Reporter& reporter = Reports();
    std::shared_ptr<MidiFormat0> playCopy = MakePlayCopy(sequence, reporter);
    SetPlayCopy(playCopy);
    playCopy->TrimToFirstNote(reporter);
    StartThread(std::move(playCopy), std::move(endCallback), nullptr, 0);
}

std::shared_ptr<MidiPlayer> PlaybackControl::CurrentPlayerLocked() const {
    return callbackPlayer_ ? callbackPlayer_ : silentPlayer_;
}

bool PlaybackControl::HasPlayer() const {
    std::lock_guard lock(mutex_);
    return silentPlayer_ || callbackPlayer_;
}

void PlaybackControl::AllNotesOff() {
    std::shared_ptr<MidiPlayer> player;
    {
        std::lock_guard lock(mutex_);
        player = CurrentPlayerLocked();
    }
    if (player) player->AllNotesOff();
}

void PlaybackControl::SetPlayCopy(std::shared_ptr<MidiFormat0> playCopy) {
    std::lock_guard lock(mutex_);
    playCopy_ = std::move(playCopy);
}

void PlaybackControl::SetThreadDone(std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        // A play thread that was given up on must not mark its successor done.
        if (generation != generation_) return;
        threadDone_ = true;
        starting_ = false;
    }
    changed_.notify_all();
}

void PlaybackControl::StartThread(std::shared_ptr<MidiFormat0> sequence,
                                  PlayerEndCallback endCallback, PlayerEventCallback eventCallback,
                                  std::int32_t startTick) {
    std::unique_lock lock(mutex_);
    auto threadDone = [this] { return threadDone_.load(); };
    if (!changed_.wait_for(lock, kPreviousThreadStopAfter, threadDone)) {
        if (auto player = CurrentPlayerLocked()) {
            lock.unlock();
            player->RequestStop();
            lock.lock();
        }
        if (!changed_.wait_for(lock, kPreviousThreadGiveUpAfter - kPreviousThreadStopAfter,
                               threadDone)) {
            lock.unlock();
            Reports().Error(gene::kPlayThreadStuck);
            lock.lock();
        }
    }
    if (playThread_.joinable()) {
        if (threadDone_) {
            std::thread previous = std::move(playThread_);
            lock.unlock();
            previous.join();  // it has nothing left to do but return
            lock.lock();
        } else {
            playThread_.detach();  // stuck; it holds what it uses itself
        }
    }
    // The next playback starts: the fields of the previous one go.
    silentPlayer_.reset();
    callbackPlayer_.reset();
    eventCallback_ = nullptr;
    threadDone_ = false;
    starting_ = true;
    ++generation_;
    playThread_ = std::thread(&PlaybackControl::PlayThread, this, generation_, std::move(sequence),
                              std::move(endCallback), std::move(eventCallback), startTick);
    changed_.wait(lock, [this] { return silentPlayer_ || callbackPlayer_ || threadDone_; });
}

void PlaybackControl::PlayThread(std::uint64_t generation, std::shared_ptr<MidiFormat0> sequence,
                                 PlayerEndCallback endCallback, PlayerEventCallback eventCallback,
                                 std::int32_t startTick) {
    std::shared_ptr<MidiPlayer> player =
        Start(std::move(sequence), std::move(eventCallback), startTick);
    if (!player) {
        if (endCallback) endCallback();
        SetThreadDone(generation);
        return;
    }
    player->WaitWhilePlaying();
    if (!player->StopRequested() && endCallback) endCallback();
    player->Finish();
    {
        std::lock_guard lock(mutex_);
        if (generation == generation_) {
            callbackPlayer_.reset();
            silentPlayer_.reset();
            eventCallback_ = nullptr;
        }
    }
    SetThreadDone(generation);
}

std::shared_ptr<MidiPlayer> PlaybackControl::Start(std::shared_ptr<MidiFormat0> sequence,
                                                   PlayerEventCallback eventCallback,
                                                   std::int32_t startTick) {
    const PlaybackServices services = services_();
    if (sequence->State() != TrackState::OnOff) services.reporter.Error(mdsp::kInternal);
    std::shared_ptr<MidiPlayer> player;
    if (eventCallback) {
        {
            std::lock_guard lock(mutex_);
            eventCallback_ = eventCallback;
        }
        player = MidiPlayer::StartWithCallbacks(std::move(sequence), services, deviceSetting_,
                                                std::move(eventCallback), startTick);
        std::lock_guard lock(mutex_);
        callbackPlayer_ = player;
        starting_ = false;
    } else {
        player = MidiPlayer::StartSilent(std::move(sequence), services);
        std::lock_guard lock(mutex_);
        silentPlayer_ = player;
        starting_ = false;
    }
    changed_.notify_all();
    if (!player->HasDevice()) {
        // The player stays recorded until the next playback starts, so that
        // the caller waiting for it goes on.
        player->Finish();
        return nullptr;
    }
    return player;
}

void PlaybackControl::WaitForPlayThread() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return threadDone_.load(); });
    std::thread ended = std::move(playThread_);
    lock.unlock();
    if (ended.joinable()) ended.join();
}

int PlaybackControl::Stop() {
    std::unique_lock lock(mutex_);
    // Only a playback on its way to its player is waited for: with none at
    // all there is nothing to stop and nothing to report.
    if (!changed_.wait_for(lock, kStopPlayerWait,
                           [this] { return silentPlayer_ || callbackPlayer_ || !starting_; })) {
        lock.unlock();
        Reports().Error(m0dt::kStopTrouble);
        lock.lock();
    }
    if (std::shared_ptr<MidiPlayer> player = CurrentPlayerLocked()) {
        lock.unlock();
        player->RequestStop();
        lock.lock();
        if (!changed_.wait_for(lock, kStopThreadWait, [this] { return threadDone_.load(); })) {
            lock.unlock();
            player->ForceEnd();
            lock.lock();
        }
    }
    // A play thread that has ended is joined here rather than at the next Play.
    std::thread ended;
    if (threadDone_ && playThread_.joinable()) ended = std::move(playThread_);
    playCopy_.reset();
    lock.unlock();
    if (ended.joinable()) ended.join();
    return 1;
}

}  // namespace kotoriba
