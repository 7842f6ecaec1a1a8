/*
 * Builds the sequences a learner plays along with: a file's channels without its melody, merged
 * into the play sequence, whose own melody can be muted into silent cue points. TakeAccompaniment
 * filters the file and measures its melody's loudness; WithAccompaniment then fits ticks, channel
 * and velocities to the play sequence. Merging works on absolute ticks, which SequenceOf turns
 * back into a track.
 */
#include "practice/accompaniment.h"

#include <algorithm>
#include <array>
#include <vector>

#include "midi/timed_events.h"

namespace kotoriba {
namespace {

constexpr int kChannels = 16;
// Counted from 0: General MIDI's percussion channel 10.
constexpr int kDrumChannel = 9;
// Marks a cue point as one standing for a muted melody note.
constexpr std::int32_t kMutedMelodyMark = 0x4D75;

bool IsChannelEvent(const MidiEvent& event) {
    switch (event.kind) {
        case EventKind::Note:
        case EventKind::NoteOff:
        case EventKind::NoteOn:
        case EventKind::PolyPressure:
        case EventKind::ControlChange:
        case EventKind::ProgramChange:
        case EventKind::ChannelPressure:
        case EventKind::PitchBend:
            return true;
        default:
            return false;
    }
}

// A NoteOn with velocity 0 is a note-off by the MIDI standard, and a Note with velocity 0 is a
// rest.
bool Sounds(const MidiEvent& event) {
    return (event.kind == EventKind::Note && event.velocity > 0) ||
           (event.kind == EventKind::NoteOn && event.velocity > 0);
}

// Rounds to the nearest tick: 8 ticks at 480 become (768 + 240) / 480 = 2 at 96. Adding half of
// from suits only ticks of 0 or more, so callers negate a negative count before and after. A from
// of 0 or less leaves ticks unscaled.
std::int64_t Scaled(std::int64_t ticks, std::int32_t from, std::int32_t to) {
    if (from <= 0 || from == to) return ticks;
    return (ticks * to + from / 2) / from;
}

// Where the accompaniment's events on playChannel go instead.
int StandInChannel(const Accompaniment& accompaniment, int playChannel) {
    std::array<bool, kChannels> used{};
    for (const MidiEvent& event : accompaniment.sequence.Track()->Events()) {
        used[static_cast<std::size_t>(event.channel & 0x0F)] = true;
    }
    // The file's melody channel is the first choice, because TakeAccompaniment kept no channel
    // event on it. The drum channel is ruled out here and below, since a melodic part moved there
    // would play as percussion.
    const int own = accompaniment.melodyChannel;
    if (own >= 0 && own < kChannels && own != playChannel && own != kDrumChannel &&
        !used[static_cast<std::size_t>(own)]) {
        return own;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        if (channel != playChannel && channel != kDrumChannel &&
            !used[static_cast<std::size_t>(channel)]) {
            return channel;
        }
    }
    return own;  // sixteen channels in use: the two parts share one
}

// The mean velocity of the sounding notes on channel; 0 when there are none.
template <typename Events>
int MeanVelocity(const Events& events, int channel) {
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (const MidiEvent& event : events) {
        if ((event.channel & 0x0F) != channel || !Sounds(event)) continue;
        sum += event.velocity;
        ++count;
    }
    // Rounded to nearest: velocities 80 and 81 give (161 + 1) / 2 = 81.
    return count > 0 ? static_cast<int>((sum + count / 2) / count) : 0;
}

// velocity × to / from, kept a sounding velocity (1..127).
std::int32_t ScaledVelocity(std::int32_t velocity, int from, int to) {
    // A mean of 0 says that one side has no sounding notes to compare with, so the velocity stays
    // as it is.
    if (from <= 0 || to <= 0 || from == to) return velocity;
    const std::int64_t scaled = (static_cast<std::int64_t>(velocity) * to + from / 2) / from;
    // The lower bound matters: velocity 1 scaled from 100 to 40 comes to 0, which would turn a
    // NoteOn into a note-off.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(scaled, 1, 127));
}

// Carries the pitch of a muted note inside a meta event; MutedMelodyNote reads it back, so the two
// must agree on type, mark and field.
MidiEvent MutedMelodyCue(const MidiEvent& note) {
    MidiEvent cue;
    cue.kind = EventKind::Meta;
    cue.type = meta::kCuePoint;
    cue.value = kMutedMelodyMark;
    cue.note = note.note;
    cue.channel = note.channel;
    return cue;
}

// The play sequence's events at their ticks, without its end, the melody's
// notes replaced by cues when it is muted; end gets the last tick sounding.
std::vector<TimedEvent> PlayEvents(const MidiFormat0& play, int playChannel, MelodyPart melody,
                                   std::int64_t& end) {
    std::vector<TimedEvent> events;
    std::int64_t tick = 0;
    if (const MidiTrack* track = play.Track()) {
        for (const MidiEvent& event : track->Events()) {
            tick += event.delta;
            // Taken before the end of track and muted notes are skipped, so trailing silence and a
            // muted last note still count: a note of 96 ticks at 0 with the track's end at 384
            // gives 384.
            end = std::max(end, tick + (event.kind == EventKind::Note ? event.duration : 0));
            if (event.kind == EventKind::Meta && event.type == meta::kEndOfTrack) continue;
            // Only notes are muted; program and control changes on the channel stay.
            const bool melodyNote =
                (event.kind == EventKind::Note || event.kind == EventKind::NoteOn ||
                 event.kind == EventKind::NoteOff) &&
                (event.channel & 0x0F) == playChannel;
            if (melody == MelodyPart::Mute && melodyNote) {
                // Rests and note-offs leave nothing for the chart.
                if (Sounds(event)) events.push_back({tick, MutedMelodyCue(event)});
                continue;
            }
            events.push_back({tick, event});
        }
    }
    return events;
}

// The ticks in events must already be in play's resolution, since the result takes that over
// unconverted.
MidiFormat0 SequenceOf(std::vector<TimedEvent>& events, std::int64_t end, const MidiFormat0& play,
                       Reporter& reporter) {
    // The play sequence's own events (its tempo, its program) come first at a tick.
    MidiTrack merged = TrackOfTimedEvents(events, end, reporter);
    MidiFormat0 result(kFileCapacity);
    result.SetResolution(play.Resolution());
    result.SetTrack(std::move(merged));
    result.SetTimeSignatureOverride(play.TimeSignatureOverride());
    result.SetState(TrackState::Notes);
    return result;
}

}  // namespace

// The mark tells these cues from other cue points. Test the result for presence, not for its
// value, as note 0 is a valid pitch.
std::optional<int> MutedMelodyNote(const MidiEvent& event) {
    if (event.kind != EventKind::Meta || event.type != meta::kCuePoint ||
        event.value != kMutedMelodyMark) {
        return std::nullopt;
    }
    return event.note;
}

std::optional<Accompaniment> TakeAccompaniment(const MidiFormat0& file, int melodyChannel,
                                               Reporter& reporter) {
    const MidiTrack* source = file.Track();
    if (!source || file.State() != TrackState::Notes) return std::nullopt;
    MidiTrack track(kFileCapacity);
    track.SetState(TrackState::Notes);
    bool sounds = false;
    std::int64_t tick = 0;
    std::int64_t last = 0;
    std::int64_t end = 0;
    for (const MidiEvent& event : source->Events()) {
        // Skipped events still move tick on, so the next kept event's delta covers the gap: kept,
        // melody and kept events with deltas 0, 48 and 48 leave two events with deltas 0 and 96.
        tick += event.delta;
        // Meta events go too, tempo among them, so the accompaniment follows the play sequence's
        // tempo.
        if (!IsChannelEvent(event) || (event.channel & 0x0F) == melodyChannel) continue;
        MidiEvent copy = event;
        copy.delta = static_cast<std::int32_t>(tick - last);
        last = tick;
        sounds = sounds || Sounds(event);
        if (event.kind == EventKind::Note) end = std::max(end, tick + std::max(event.duration, 0));
        if (track.Append(std::move(copy), reporter) < 0) break;
    }
    // Channels holding only settings, such as program changes, are no accompaniment.
    if (!sounds) return std::nullopt;
    // Counted from the last kept event: a note at 960 lasting 480 puts the end 480 later. It is 0
    // when a later event lies past the last note's end.
    track.AddEndOfTrack(static_cast<std::int32_t>(std::max<std::int64_t>(end - last, 0)), reporter);
    // The mean comes from source, because the melody is no longer in track.
    Accompaniment result{MidiFormat0(kFileCapacity), melodyChannel,
                         MeanVelocity(source->Events(), melodyChannel)};
    result.sequence.SetResolution(file.Resolution());
    result.sequence.SetTrack(std::move(track));
    result.sequence.SetState(TrackState::Notes);
    return result;
}

std::optional<Accompaniment> ReadAccompaniment(const std::filesystem::path& path, int melodyChannel,
                                               Reporter& reporter) {
    return TakeAccompaniment(MidiFormat0::Read(path, reporter), melodyChannel, reporter);
}

MidiFormat0 WithMelodyMuted(const MidiFormat0& play, int playChannel, Reporter& reporter) {
    std::int64_t end = 0;
    std::vector<TimedEvent> events = PlayEvents(play, playChannel, MelodyPart::Mute, end);
    return SequenceOf(events, end, play, reporter);
}

MidiFormat0 WithAccompaniment(const MidiFormat0& play, const Accompaniment& accompaniment,
                              int playChannel, MelodyPart melody, Reporter& reporter) {
    std::int64_t end = 0;
    std::vector<TimedEvent> events = PlayEvents(play, playChannel, melody, end);
    const std::int32_t from = accompaniment.sequence.Resolution();
    const std::int32_t to = play.Resolution();
    const int standIn = StandInChannel(accompaniment, playChannel);
    // Measured on play rather than on events, where muted notes have already become cues; muting
    // thus leaves the accompaniment's loudness unchanged.
    const int playVelocity = play.Track() ? MeanVelocity(play.Track()->Events(), playChannel) : 0;
    constexpr std::int32_t kDelayResolution = 96;  // ticks per quarter the delay counts in
    // Scaling the delay's size and then restoring its sign makes earlier and later shifts mirror
    // each other: at 480 ticks per quarter, 24 gives 120 and -24 gives -120.
    const std::int64_t shift = accompaniment.delay >= 0
                                   ? Scaled(accompaniment.delay, kDelayResolution, to)
                                   : -Scaled(-accompaniment.delay, kDelayResolution, to);
    std::int64_t tick = 0;
    if (const MidiTrack* track = accompaniment.sequence.Track()) {
        for (const MidiEvent& event : track->Events()) {
            tick += event.delta;
            if (!IsChannelEvent(event)) continue;
            // Scaling the absolute tick instead of each delta keeps rounding from adding up along
            // the song.
            TimedEvent copy{Scaled(tick, from, to) + shift, event};
            // Before the song's start (the music moved earlier): the notes are
            // left out, the settings of a channel come at the start.
            if (copy.tick < 0) {
                // This goes by the start alone: a note that would last past tick 0 is dropped as
                // well.
                if (event.kind == EventKind::Note) continue;
                copy.tick = 0;
            }
            // Settings move along with the notes, so the part keeps its program and leaves the
            // player's channel alone.
            if ((event.channel & 0x0F) == playChannel) copy.event.channel = standIn;
            if (Sounds(event)) {
                // Keeps the file's balance between melody and accompaniment: with a file melody
                // averaging 100 and a play melody averaging 80, a note of 60 becomes 48.
                copy.event.velocity =
                    ScaledVelocity(event.velocity, accompaniment.melodyVelocity, playVelocity);
            }
            if (event.kind == EventKind::Note) {
                // At least one tick, as a very short note could round to nothing: 1 tick at 480
                // scales to 0 at 96.
                copy.event.duration = static_cast<std::int32_t>(
                    std::max<std::int64_t>(1, Scaled(event.duration, from, to)));
                end = std::max(end, copy.tick + copy.event.duration);
            }
            end = std::max(end, copy.tick);
            events.push_back(std::move(copy));
        }
    }
    return SequenceOf(events, end, play, reporter);
}

}  // namespace kotoriba
