/*
 * Makes events and tracks in a few words and flattens event lists into rows that tests can compare
 * and print. The note helpers go through Ev(), while the end of track and the controller set their
 * fields directly. Events carry deltas; Rows() sums them to absolute ticks, and NoteStarts()
 * builds on those rows.
 */
#include "support/track_events.h"

#include "support/findings.h"

namespace kotoriba::testing {

MidiEvent Ev(EventKind kind, std::int32_t delta, std::int32_t channel, std::int32_t note,
             std::int32_t velocity, std::int32_t duration) {
    MidiEvent e(delta);
    e.kind = kind;
    e.channel = channel;
    e.note = note;
    e.velocity = velocity;
    e.duration = duration;
    return e;
}

MidiEvent On(std::int32_t delta, std::int32_t note, std::int32_t channel) {
    return Ev(EventKind::NoteOn, delta, channel, note);
}
// The velocity of 64 differs from the 100 of On(), so a test can tell which of the two an event's
// velocity came from.
MidiEvent Off(std::int32_t delta, std::int32_t note, std::int32_t channel) {
    return Ev(EventKind::NoteOff, delta, channel, note, 64);
}
MidiEvent Note(std::int32_t delta, std::int32_t note, std::int32_t duration, std::int32_t channel) {
    return Ev(EventKind::Note, delta, channel, note, 100, duration);
}
MidiEvent Eot(std::int32_t delta) {
    MidiEvent e(delta);
    e.kind = EventKind::Meta;
    e.type = meta::kEndOfTrack;
    e.channel = kNoChannel;
    return e;
}
MidiEvent Control(std::int32_t delta, std::int32_t value) {
    MidiEvent e(delta);
    e.kind = EventKind::ControlChange;
    e.channel = 0;
    e.type = 7;
    e.value = value;
    return e;
}

// The state is set last, so the events are appended while the track is still in the state it was
// constructed with.
MidiTrack Track(TrackState state, std::vector<MidiEvent> events, std::int32_t capacity) {
    MidiTrack track(capacity);
    for (MidiEvent& e : events) track.Append(std::move(e), test::Discarded());
    track.SetState(state);
    return track;
}

std::ostream& operator<<(std::ostream& out, const Row& r) {
    // Switches back to decimal after the kind, as std::hex would otherwise stay on for the later
    // numbers; a kind of 16 shows as 0x10.
    return out << "{" << r.tick << ", 0x" << std::hex << r.kind << std::dec << ", ch " << r.channel
               << ", n " << r.note << ", d " << r.duration << "}";
}

std::vector<EventFields> FieldsOf(std::span<const MidiEvent> events) {
    std::vector<EventFields> rows;
    for (const MidiEvent& e : events) {
        // The nine numbers share one type, so a swapped pair would still compile. The data is
        // copied to its full capacity, not just to the event's length.
        rows.emplace_back(static_cast<int>(e.kind), e.delta, e.channel, e.note, e.duration,
                          e.velocity, e.type, e.value, e.length,
                          e.HasData()
                              ? std::vector<std::uint8_t>(e.Data(), e.Data() + e.DataCapacity())
                              : std::vector<std::uint8_t>());
    }
    return rows;
}

std::vector<Row> Rows(std::span<const MidiEvent> events) {
    std::vector<Row> rows;
    std::int64_t t = 0;
    for (const MidiEvent& e : events) {
        // Deltas of 10, 0 and 5 give ticks 10, 10 and 15.
        t += e.delta;
        rows.push_back({t, static_cast<std::int32_t>(e.kind), e.channel, e.note, e.duration});
    }
    return rows;
}

std::vector<std::int64_t> NoteStarts(const MidiTrack& track) {
    std::vector<std::int64_t> starts;
    // Filters after the ticks are summed, so other events' deltas still count: a controller at
    // delta 10 and a note at delta 5 give a start of 15.
    for (const Row& r : Rows(track.Events())) {
        if (r.kind == static_cast<std::int32_t>(EventKind::Note)) starts.push_back(r.tick);
    }
    return starts;
}
}  // namespace kotoriba::testing
