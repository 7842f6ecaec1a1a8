#include "app/playback_session.h"

#include <algorithm>
#include <utility>

#include "notation/ui/score_view.h"
#include "platform/file_access.h"
#include "platform/ui_post.h"
#include "song/song_render.h"

namespace kotoriba {

PlaybackSession::PlaybackSession(PlaybackControl& control, Reporter& reporter)
    : control_(control), reporter_(reporter), worker_(control) {}

PlaybackSession::~PlaybackSession() {
    // No call of a player may reach a window that is going; the stop also
    // ends a play thread that is just ending.
    worker_.Stop();
    ++playback_;
}

bool PlaybackSession::Render(const std::filesystem::path& path, SongData& song, int program,
                             int tempo, Reporter& reporter) {
    return RenderSong(path, program, kPlayChannel, tempo, song, reporter);
}

PlaybackSession::Prepared PlaybackSession::Prepare(SongData& song, const PlayRequest& request) {
    // Every playback renders into a file of its own, created exclusively and
    // removed once read back: two copies of the program never share one.
    const ScratchFile playFile(request.dataFolder, "play", ".mid");
    if (!playFile.Ok()) {
        reporter_.Error(gene::kCannotWriteFile, {playFile.Failure().Describe()});
        return Prepared::NotRendered;
    }
    // A file that cannot be written has been reported; there is nothing to play.
    if (!Render(playFile.Path(), song, request.program, request.tempo, reporter_)) {
        return Prepared::NotRendered;
    }
    sequence_.reset();
    sequence_ =
        std::make_shared<MidiFormat0>(MidiFormat0::Read(playFile.Path(), reporter_, kFileCapacity));
    // A take leaves the melody to the player.
    const bool take = request.takePercent.has_value();
    if (request.accompaniment) {
        const MelodyPart melody = take ? MelodyPart::Mute : request.melody;
        sequence_ = std::make_shared<MidiFormat0>(
            WithAccompaniment(*sequence_, *request.accompaniment, kPlayChannel, melody, reporter_));
    } else if (take) {
        sequence_ =
            std::make_shared<MidiFormat0>(WithMelodyMuted(*sequence_, kPlayChannel, reporter_));
    }
    playedSegments_.clear();
    keyShift_ = request.keyShift;
    const std::int32_t measureTicks = song.beatsPerMeasure * sequence_->Resolution();
    return ApplyPractice(request, measureTicks) ? Prepared::Ready : Prepared::LoopOutsideSong;
}

bool PlaybackSession::ApplyPractice(const PlayRequest& request, std::int32_t measureTicks) {
    const PracticeSettings& practice = request.practice;
    std::optional<PracticeSequence> built;
    if (request.takePercent) {
        built = BuildTakeSequence(*sequence_, measureTicks, practice.loop, *request.takePercent,
                                  reporter_);
    } else if (practice.countIn == CountIn::On || practice.loop) {
        built = BuildPracticeSequence(*sequence_, measureTicks, practice, reporter_);
    } else {
        return true;
    }
    if (!built) return false;
    sequence_ = std::make_shared<MidiFormat0>(std::move(built->sequence));
    playedSegments_ = std::move(built->segments);
    tempoBeforePractice_ = request.tempo;
    return true;
}

void PlaybackSession::Start(PlaybackListener listener, std::shared_ptr<TakeClock> takeClock) {
    const std::uint64_t playback = ++playback_;
    playing_ = true;
    current_->playback = playback;
    current_->listener = std::move(listener);
    // Each playback has its own: the threads of one being stopped may still run.
    auto shared = std::make_shared<Shared>(keyShift_);
    shared->take = std::move(takeClock);
    shared_ = shared;
    // Made here, on the UI thread; the player's threads only copy it, and the
    // posted calls look at it back on the UI thread.
    const std::weak_ptr<Current> current = current_;
    auto onEnd = [this, current, playback] {
        PostToUi([this, current, playback] {
            if (current.lock()) OnEnded(playback);
        });
    };
    auto onEvent = [current, playback, shared](std::int32_t, std::int32_t reportedTick,
                                               MidiEvent* event) {
        if (!event) {
            shared->startTick = reportedTick;  // the first notification
            return;
        }
        const std::int32_t tick = std::max(reportedTick, shared->startTick.load());
        // The count-in's clicks and the accompaniment's drums (both on the
        // percussion channel) sound as they are; the chart follows the melody alone.
        const int channel = event->channel & 0x0F;
        const bool pitched = channel != kClickChannel;
        // The take's time 0: its count-in's first click.
        if (shared->take && !pitched && event->kind == EventKind::NoteOn && event->velocity > 0) {
            shared->take->MarkStart();
        }
        const std::optional<int> sent =
            pitched ? shared->transposer.Transpose(*event) : std::nullopt;
        int note = channel == kPlayChannel ? sent.value_or(kNoPlayedNote) : kNoPlayedNote;
        if (const std::optional<int> muted = MutedMelodyNote(*event)) {
            note = ShiftedNote(*muted, shared->transposer.KeyShift());
        }
        PostToUi([current, playback, tick, note] {
            const std::shared_ptr<Current> held = current.lock();
            if (held && held->playback == playback && held->listener.played) {
                held->listener.played(tick, note);
            }
        });
    };
    worker_.Play(sequence_, onEnd, onEvent);
}

void PlaybackSession::OnEnded(std::uint64_t playback) {
    if (playback != playback_ || !playing_) return;
    playing_ = false;
    if (current_->listener.ended) current_->listener.ended();
}

void PlaybackSession::Stop() {
    worker_.Stop();
    // Calls posted before the stop belong to a playback that is over.
    ++playback_;
    current_->playback = 0;
    playing_ = false;
}

void PlaybackSession::SetKeyShift(int keyShift) {
    // Notes sounding with the old shift would never get their note-off.
    if (playing_) control_.AllNotesOff();
    keyShift_ = keyShift;
    shared_->transposer.SetKeyShift(keyShift);
}

std::optional<PlayedMeasure> PlaybackSession::MeasureOfPlayedTick(std::int32_t tick,
                                                                  int beatsPerMeasure) const {
    const int played = MeasureOfTick(tick, beatsPerMeasure);
    if (playedSegments_.empty()) return PlayedMeasure{played, std::nullopt};
    const std::optional<PlayedPlace> place = PlaceOfPlayedMeasure(playedSegments_, played);
    if (!place || place->songMeasure == kCountInMeasure) return std::nullopt;
    // The tempo field shows the tempo of the repeat being played.
    const int tempo = (tempoBeforePractice_ * place->tempoPercent + 50) / 100;
    return PlayedMeasure{place->songMeasure, tempo};
}

std::optional<int> PlaybackSession::EndPractice() {
    if (playedSegments_.empty()) return std::nullopt;
    playedSegments_.clear();
    return tempoBeforePractice_;
}

}  // namespace kotoriba
