#include "playback/midi_player.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace kotoriba {
namespace {

MidiEvent GmSystemOnEvent() {
    static constexpr std::uint8_t kStored[] = {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    MidiEvent event;
    event.kind = EventKind::SysEx;
    event.type = sysex::kGmSystemOn;
    event.channel = kNoChannel;
    event.SetData(kStored, sizeof kStored);
    return event;
}

}  // namespace

// --- MidiPlayer ---------------------------------------------------------------

MidiPlayer::MidiPlayer(Key, const PlaybackServices& services)
    : timer_(services.timer),
      reporter_(services.reporter),
      device_(services.output, services.reporter) {}

MidiPlayer::~MidiPlayer() = default;

std::shared_ptr<MidiPlayer> MidiPlayer::StartWithCallbacks(std::shared_ptr<MidiFormat0> sequence,
                                                           const PlaybackServices& services,
                                                           int deviceId,
                                                           PlayerEventCallback eventCallback,
                                                           std::int32_t startTick) {
    auto player = std::make_shared<MidiPlayer>(Key{}, services);
    player->sequence_ = std::move(sequence);
    player->eventCallback_ = std::move(eventCallback);
    player->tick_ = startTick;
    if (!player->Setup(deviceId)) return player;
    if (player->index_ < player->sequence_->Track()->Count()) {
        player->Arm(player->FirstDelay(), &MidiPlayer::CallBackPlayer);
    } else {
        player->EndChain();  // the pre-roll sent every event
    }
    return player;
}

std::shared_ptr<MidiPlayer> MidiPlayer::StartSilent(std::shared_ptr<MidiFormat0> sequence,
                                                    const PlaybackServices& services) {
    auto player = std::make_shared<MidiPlayer>(Key{}, services);
    player->sequence_ = std::move(sequence);
    player->silent_ = true;
    if (!player->Setup(kMidiMapper)) return player;
    // As with callbacks, a sequence that the pre-roll sent completely ends at
    // once rather than waiting for a Stop that nothing would prompt.
    if (player->index_ < player->sequence_->Track()->Count()) {
        player->Arm(player->FirstDelay(), &MidiPlayer::SilentCallback);
    } else {
        player->EndChain();
    }
    return player;
}

bool MidiPlayer::Setup(int deviceId) {
    if (sequence_->State() != TrackState::OnOff || !sequence_->Track()) {
        reporter_.Error(mdpl::kNotOnOff);
        return false;
    }
    MidiTrack& track = *sequence_->Track();
    bool opened = false;
    WithDevice([&](MidiControl& device) {
        device.Open(deviceId);
        opened = device.IsOpen();
        if (!opened) return;
        // The playback begins from a clean GM state; a GM System On of the
        // sequence itself would only repeat it.
        track.RemoveFirstSysEx(sysex::kGmSystemOn);
        device.GmSystemOn();
    });
    if (!opened) {
        playing_ = false;
        return false;
    }
    if (eventCallback_) {
        MidiEvent gmOn = GmSystemOnEvent();
        eventCallback_(0, 0, &gmOn);
    }
    playing_ = true;
    stopRequested_ = false;
    tempo_ = kPlayStartTempo;
    speed_ = 100;
    index_ = 0;
    // Pre-roll: what comes before the first note (tempo, programs,
    // controllers) goes out at once.
    while (index_ < track.Count() && track.At(index_).kind != EventKind::NoteOn) {
        SendEvent(track.At(index_));
        ++index_;
        if (index_ < track.Count() && eventCallback_) {
            MidiEvent next = track.At(index_);
            eventCallback_(index_, 0, &next);
        }
    }
    // The first step comes one tick's time (in whole milliseconds) after the
    // start; the schedule counts from it, at the tempo the pre-roll left.
    const std::int64_t ticksPerQuarter = std::int64_t{sequence_->Resolution()} * speed_ / 100;
    periodMs_ =
        ticksPerQuarter > 0 ? static_cast<std::int32_t>(tempo_ / ticksPerQuarter / 1000) : 0;
    periodMs_ = std::max(periodMs_, timer_.MinimumPeriodMs());
    if (sequence_->Resolution() > 0 && speed_ > 0) {
        schedule_ = PlaySchedule(sequence_->Resolution(), speed_);
        schedule_.SetTempo(tempo_);
    }
    stepMicros_ = 0;
    return true;
}

std::chrono::microseconds MidiPlayer::FirstDelay() {
    // The first step waits for the first event's own delta, the lead-in left
    // in its measure (a pickup's rest), and at least one step.
    // The steps after it are timed from it.
    const std::int32_t delta = sequence_->Track()->At(index_).delta;
    if (delta > 0) schedule_.Advance(delta);
    stepMicros_ = schedule_.Micros();
    return std::chrono::microseconds(
        std::max<std::int64_t>(stepMicros_, std::int64_t{periodMs_} * 1000));
}

std::optional<std::chrono::microseconds> MidiPlayer::DelayBefore(std::int32_t index) {
    const std::int32_t delta = sequence_->Track()->At(index).delta;
    if (delta < 0) reporter_.Repair(mdpl::kBadDelta);
    if (sequence_->Resolution() <= 0 || speed_ <= 0) {
        reporter_.Error(mdpl::kBadTempo);
        return std::nullopt;
    }
    schedule_.Advance(delta);
    return std::chrono::microseconds(schedule_.Micros() - stepMicros_);
}

template <typename Use>
void MidiPlayer::WithDevice(Use use) {
    std::lock_guard lock(deviceMutex_);
    use(device_);
}

void MidiPlayer::Arm(std::chrono::microseconds delay, Callback callback) {
    TimerId armed = 0;
    {
        std::lock_guard lock(timerMutex_);
        // A stop requested meanwhile is carried out by the very next step.
        if (stopRequested_) delay = std::chrono::microseconds(0);
        timerId_ = timer_.SetOneShotMicros(
            delay, [self = shared_from_this(), callback] { (self.get()->*callback)(); });
        armed = timerId_;
    }
    if (armed == 0) reporter_.Error(mdpl::kTimerUnavailable);
}

void MidiPlayer::EndChain() {
    playing_ = false;
    playing_.notify_all();
}

template <typename EachEvent>
std::optional<std::chrono::microseconds> MidiPlayer::Advance(EachEvent each) {
    const MidiTrack& track = *sequence_->Track();
    std::chrono::microseconds delay{0};
    do {
        const MidiEvent& event = track.At(index_);
        each(event);
        // A tempo change holds from its own tick on: the ticks after it are
        // timed with it, before it is even sent. Its reports come from SendEvent.
        if (event.kind == EventKind::Meta && event.type == meta::kTempo)
            schedule_.SetTempo(PlayTempoOf(event.value).microsPerQuarter);
        ++index_;
        if (index_ >= track.Count()) return std::nullopt;
        const std::optional<std::chrono::microseconds> next = DelayBefore(index_);
        if (!next) return std::nullopt;
        delay = *next;
    } while (delay.count() <= 0);
    stepMicros_ += delay.count();
    return delay;
}

void MidiPlayer::CallBackPlayer() {
    if (stopRequested_) {
        AllNotesOff();
        EndChain();
        return;
    }
    const std::int32_t first = index_;
    // When the list ends here, the events from first on are not sent: closing
    // the device silences them.
    const std::optional<std::chrono::microseconds> delay =
        Advance([this](const MidiEvent& event) { tick_ += event.delta; });
    if (!delay) return EndChain();
    Arm(*delay, &MidiPlayer::CallBackPlayer);
    const MidiTrack& track = *sequence_->Track();
    for (std::int32_t i = first; i < index_; ++i) {
        MidiEvent copy = track.At(i);
        eventCallback_(i, tick_, &copy);
        SendEvent(copy);
    }
}

void MidiPlayer::SilentCallback() {
    if (stopRequested_) return EndChain();
    if (index_ >= sequence_->Track()->Count()) {
        reporter_.Error(mdpl::kBadPosition);
        return;
    }
    const std::optional<std::chrono::microseconds> delay =
        Advance([this](const MidiEvent& event) { SendEvent(event); });
    if (!delay) return EndChain();
    Arm(*delay, &MidiPlayer::SilentCallback);
}

void MidiPlayer::SendEvent(const MidiEvent& event) {
    if (event.kind == EventKind::Meta) {
        if (event.type != meta::kTempo) return;
        const PlayTempo tempo = PlayTempoOf(event.value);
        // Both are repaired (a tempo of the player's own) and the playback goes on.
        if (tempo.issue == TempoIssue::Zero) reporter_.Repair(mdpl::kBadTempo);
        if (tempo.issue == TempoIssue::TooSlow) reporter_.Repair(mdpl::kTempoTooSlow);
        tempo_ = tempo.microsPerQuarter;
        return;
    }
    WithDevice([&event](MidiControl& device) {
        switch (event.kind) {
            case EventKind::NoteOff:
                device.NoteOff(event.note, event.channel);
                break;
            case EventKind::NoteOn:
                device.NoteOn(event.note, event.velocity, event.channel);
                break;
            case EventKind::ControlChange:
                device.Send3(event.value, event.type, 0xB0 | (event.channel & 0x0F));
                break;
            case EventKind::ProgramChange:
                device.ProgramChange(event.value, event.channel);
                break;
            case EventKind::PitchBend:
                device.Send3(event.value, event.note, 0xE0 | (event.channel & 0x0F));
                break;
            case EventKind::SysEx:
            case EventKind::SysExEscape:
                device.SendSysEx(event.length, event.Data());
                break;
            default:
                break;  // key and channel pressure, notes with a duration, void events
        }
    });
}

bool MidiPlayer::HasDevice() const {
    std::lock_guard lock(deviceMutex_);
    return device_.IsOpen();
}

void MidiPlayer::WaitWhilePlaying() const {
    while (playing_.load()) playing_.wait(true);
}

void MidiPlayer::RequestStop() {
    TimerId pending;
    {
        std::lock_guard lock(timerMutex_);
        stopRequested_ = true;
        pending = timerId_;
    }
    // Without a pending step (the timer could not be set) nothing else would
    // end the chain.
    if (pending == 0) return EndChain();
    // Bring the pending step forward, so that a long note or a slow tempo does
    // not keep the sound (and the caller) waiting for it.
    if (timer_.Kill(pending)) {
        Arm(std::chrono::microseconds(0),
            silent_ ? &MidiPlayer::SilentCallback : &MidiPlayer::CallBackPlayer);
    }
}

void MidiPlayer::ForceEnd() {
    TimerId pending;
    {
        std::lock_guard lock(timerMutex_);
        pending = timerId_;
    }
    if (pending != 0) timer_.Kill(pending);
    EndChain();
}

void MidiPlayer::AllNotesOff() {
    WithDevice([this](MidiControl& device) {
        if (playing_) device.AllNotesOff();
    });
}

void MidiPlayer::Finish() {
    WithDevice([](MidiControl& device) { device.Close(); });
}

}  // namespace kotoriba
