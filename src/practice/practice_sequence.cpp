/*
 * Cuts measures out of a song, scales their tempo and lays them end to end on a new timeline, with
 * a table that leads back from played measures to the song's. Both entry points check the song,
 * then drive one Builder in a fixed order: first segment, setup, count-in if wanted, the segments,
 * Finish. The Builder reads the song once into events at absolute ticks and appends copies to an
 * output list, with a running count of played measures as its write position. PlaceOfPlayedMeasure
 * later searches the table that the Builder filled along the way.
 */
#include "practice/practice_sequence.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "midi/timed_events.h"
#include "practice/accompaniment.h"

namespace kotoriba {
namespace {

constexpr std::int32_t kDefaultTempoUs = 500000;
// A ladder that goes on at the top repeats until the played sequence would
// hold this many notes (its note-on/note-off form must fit one track) or
// this many repeats have been written: far beyond any practice session.
constexpr std::int64_t kGoOnNoteLimit = 40000;
// Caps the length of the whole ladder, climb included, when a passage holds so few notes that the
// note limit would allow more.
constexpr int kGoOnRepeatLimit = 400;

bool IsTempo(const MidiEvent& event) {
    return event.kind == EventKind::Meta && event.type == meta::kTempo;
}

bool IsEnd(const MidiEvent& event) {
    return event.kind == EventKind::Meta && event.type == meta::kEndOfTrack;
}

// Notes without velocity or length stay in the song but count neither as its first sound nor
// towards the note limit.
bool Sounds(const MidiEvent& event) {
    return event.kind == EventKind::Note && event.velocity > 0 && event.duration > 0;
}

// A tempo is microseconds per quarter note, so a slower percentage gives a larger number: 500000
// at 50 % becomes 1000000. The percent must not be 0; the callers pass 10 to 100.
std::int32_t ScaledTempo(std::int32_t us, int percent) {
    if (us <= 0) us = kDefaultTempoUs;
    return static_cast<std::int32_t>(std::llround(static_cast<double>(us) * 100.0 / percent));
}

// The scratch track makes the event, so a click has the form of any note added to a track. Its
// place in time comes from the TimedEvent it is put into.
MidiEvent Click(std::int32_t note, std::int32_t velocity, std::int32_t duration) {
    MidiTrack scratch(64);
    scratch.SetState(TrackState::Notes);
    scratch.AddNote(kClickChannel, 0, note, velocity, duration);
    return scratch.At(0);
}

class Builder {
  public:
    // Sums the deltas into absolute ticks, so source_ stands in time order and the loops below may
    // stop at the first event past their range. The end reckons with a last note's length, not
    // just its start. The song is held by reference and must outlive the builder; its track must
    // exist.
    Builder(const MidiFormat0& song, std::int32_t measureTicks)
        : song_(song), measureTicks_(measureTicks) {
        std::int64_t tick = 0;
        for (const MidiEvent& event : song.Track()->Events()) {
            tick += event.delta;
            source_.push_back({tick, event});
            if (Sounds(event) && firstSound_ < 0) firstSound_ = tick;
            endTick_ = std::max(
                endTick_, tick + (event.kind == EventKind::Note ? std::max(event.duration, 0) : 0));
        }
    }

    // Rounds up, so a started measure counts: with 1920 ticks a measure, an end at 3840 gives 2
    // and one at 3841 gives 3.
    int MeasureCount() const {
        return static_cast<int>((endTick_ + measureTicks_ - 1) / measureTicks_);
    }
    int FirstSoundingMeasure() const {
        return firstSound_ < 0 ? 0 : static_cast<int>(firstSound_ / measureTicks_);
    }
    std::int64_t NoteCount(int firstMeasure, int measures) const {
        const std::int64_t from = std::int64_t{firstMeasure} * measureTicks_;
        const std::int64_t to = from + std::int64_t{measures} * measureTicks_;
        std::int64_t count = 0;
        for (const TimedEvent& e : source_)
            count += Sounds(e.event) && e.tick >= from && e.tick < to;
        return count;
    }

    // Every event before songMeasure that is not a note, at the start: the
    // program, the controllers, the text; the tempo comes with each segment.
    void AddSetup(int songMeasure) {
        const std::int64_t from = std::int64_t{songMeasure} * measureTicks_;
        for (const TimedEvent& e : source_) {
            // Events at tick 0 pass even when the passage starts there; otherwise a song played
            // from its first measure would get no setup ahead of the count-in.
            if (e.tick >= from && e.tick > 0) break;
            // A muted melody's cue stands for a note: its segment brings it.
            if (e.event.kind == EventKind::Note || IsTempo(e.event) || IsEnd(e.event) ||
                MutedMelodyNote(e.event)) {
                continue;
            }
            // The song's order is kept though the ticks all become 0, so a controller's latest
            // value before the passage comes after its older ones.
            out_.push_back({0, e.event});
        }
    }

    // Needs SetFirstSegment beforehand: the clicks take the tempo in force where the music will
    // enter, not the one at the song's start.
    void AddCountIn(int percent) {
        const std::int64_t start = played_ * std::int64_t{measureTicks_};
        out_.push_back({TempoTick(), TempoEvent(ScaledTempo(TempoAt(firstSegmentTick_), percent))});
        const std::int32_t beat = song_.Resolution();
        // Rounds up, so a measure that is no whole number of quarters still gets a click on its
        // last, shorter beat: 1680 ticks at 480 a quarter give 4 clicks, the last at 1440.
        const std::int32_t beats = std::max<std::int32_t>(1, (measureTicks_ + beat - 1) / beat);
        for (std::int32_t b = 0; b < beats; ++b) {
            const bool accent = b == 0;
            out_.push_back({start + std::int64_t{b} * beat,
                            Click(accent ? kAccentNote : kClickNote,
                                  accent ? kAccentVelocity : kClickVelocity, beat / 4)});
        }
        segments_.push_back({played_, kCountInMeasure, 1, percent, 0});
        ++played_;
    }

    // Moves events by the distance between the passage and the write position. With 1920 ticks a
    // measure, song measure 4 starts at 7680; played right after a count-in, its event at 8160
    // lands on 2400. A note is taken by its start, so one held into the passage from before is
    // left out.
    void AddSegment(int songMeasure, int measures, int percent, int repeat) {
        const std::int64_t from = std::int64_t{songMeasure} * measureTicks_;
        const std::int64_t to = from + std::int64_t{measures} * measureTicks_;
        const std::int64_t start = played_ * std::int64_t{measureTicks_};
        out_.push_back({TempoTick(), TempoEvent(ScaledTempo(TempoAt(from), percent))});
        for (const TimedEvent& e : source_) {
            if (e.tick < from) continue;
            if (e.tick >= to) break;
            // TempoAt(from) has already taken in a change that stands exactly on the first tick,
            // so copying it would write that tempo twice. An end mark copied here would stand in
            // the middle of the sequence.
            if (IsEnd(e.event) || (IsTempo(e.event) && e.tick == from)) continue;
            TimedEvent copy{start + (e.tick - from), e.event};
            if (IsTempo(e.event)) {
                // Changes inside the passage are scaled by the same percentage, which keeps their
                // proportions to one another.
                copy.event = TempoEvent(ScaledTempo(e.event.value, percent));
            } else if (e.event.kind == EventKind::Note) {
                // Nothing sounds over the seam into the next repeat.
                copy.event.duration = static_cast<std::int32_t>(
                    std::min<std::int64_t>(e.event.duration, to - e.tick));
            } else if (repeat > 1 && !MutedMelodyNote(e.event)) {
                // Controllers, programs and texts were sent by the first
                // repeat; a muted melody's cues go on leading the chart.
                continue;
            }
            out_.push_back(std::move(copy));
        }
        segments_.push_back({played_, songMeasure, measures, percent, repeat});
        played_ += measures;
    }

    void SetFirstSegment(int songMeasure) {
        firstSegmentTick_ = std::int64_t{songMeasure} * measureTicks_;
    }

    // Ends the builder's use, since the segments are moved out. The length handed on is that of
    // the played measures, so silence at the end of the last one counts too.
    PracticeSequence Finish(Reporter& reporter) {
        MidiTrack track = TrackOfTimedEvents(out_, played_ * std::int64_t{measureTicks_}, reporter);
        PracticeSequence result{MidiFormat0(kFileCapacity), std::move(segments_)};
        result.sequence.SetResolution(song_.Resolution());
        result.sequence.SetTrack(std::move(track));
        // The player's trim of leading silence counts in these measures.
        const std::int32_t quarter = song_.Resolution();
        if (quarter > 0 && measureTicks_ % quarter == 0) {
            // The number of quarters goes above the low byte, which holds the 4: 1440 ticks at 480
            // give 3 * 256 + 4 = 772. A measure that is no whole number of quarters sets no
            // override.
            result.sequence.SetTimeSignatureOverride((measureTicks_ / quarter) * 256 + 4);
        }
        result.sequence.SetState(TrackState::Notes);
        return result;
    }

  private:
    // The player takes a tempo change into account from its own tick, so a
    // repeat's (or the count-in's) tempo stands at the seam itself.
    std::int64_t TempoTick() const { return played_ * std::int64_t{measureTicks_}; }

    // A change at the tick itself counts as in force; before the song's first change the default
    // holds.
    std::int32_t TempoAt(std::int64_t tick) const {
        std::int32_t us = kDefaultTempoUs;
        for (const TimedEvent& e : source_) {
            if (e.tick > tick) break;
            if (IsTempo(e.event)) us = e.event.value;
        }
        return us;
    }

    const MidiFormat0& song_;
    std::int32_t measureTicks_;
    std::vector<TimedEvent> source_;
    // Filled in tick order: the setup at 0, then each stretch from its seam onwards.
    std::vector<TimedEvent> out_;
    std::vector<PracticeSegment> segments_;
    std::int64_t firstSound_ = -1;
    std::int64_t endTick_ = 0;
    std::int64_t firstSegmentTick_ = 0;
    // Measures written so far, count-in included; times measureTicks_ it is the tick where the
    // next stretch begins.
    int played_ = 0;
};

bool InsideSong(const LoopRange& range, int measureCount) {
    return range.firstMeasure >= 0 && range.lastMeasure >= range.firstMeasure &&
           range.lastMeasure < measureCount;
}

}  // namespace

std::optional<PracticeSequence> BuildTakeSequence(const MidiFormat0& song,
                                                  std::int32_t measureTicks,
                                                  std::optional<LoopRange> loop, int percent,
                                                  Reporter& reporter) {
    if (measureTicks <= 0 || !song.Track() || song.State() != TrackState::Notes)
        return std::nullopt;
    // Also keeps a percent of 0 from reaching the division in ScaledTempo.
    percent = std::clamp(percent, kLadderMinPercent, kLadderMaxPercent);
    Builder builder(song, measureTicks);
    const int measureCount = builder.MeasureCount();
    int first = builder.FirstSoundingMeasure();
    // At least one measure is played, even when the song has no length.
    int measures = std::max(1, measureCount - first);
    if (loop) {
        if (!InsideSong(*loop, measureCount)) return std::nullopt;
        first = loop->firstMeasure;
        measures = loop->lastMeasure - loop->firstMeasure + 1;
    }
    builder.SetFirstSegment(first);
    builder.AddSetup(first);
    builder.AddCountIn(percent);
    builder.AddSegment(first, measures, percent, loop ? 1 : 0);
    return builder.Finish(reporter);
}

// The last step is cut short at full tempo: from 80 by 15 the result is 80, 95, 100. A start of
// 100 gives just 100, so the list is never empty, and BuildPracticeSequence relies on that for its
// count-in.
std::vector<int> LadderPercents(const TempoLadder& ladder) {
    const int start = std::clamp(ladder.startPercent, kLadderMinPercent, kLadderMaxPercent);
    const int step = std::clamp(ladder.stepPercent, kLadderMinStep, kLadderMaxStep);
    std::vector<int> percents;
    for (int percent = start; percent < kLadderMaxPercent; percent += step) {
        percents.push_back(percent);
    }
    percents.push_back(kLadderMaxPercent);
    return percents;
}

// The segments must be sorted by firstPlayed, as the Builder appends them. With a count-in at 0
// and two-measure repeats at 1 and 3, played measure 4 falls in the second repeat at offset 1, the
// passage's second measure.
std::optional<PlayedPlace> PlaceOfPlayedMeasure(const std::vector<PracticeSegment>& segments,
                                                int playedMeasure) {
    // Segments follow one another; find the last one that starts at or before.
    auto after = std::upper_bound(
        segments.begin(), segments.end(), playedMeasure,
        [](int measure, const PracticeSegment& segment) { return measure < segment.firstPlayed; });
    // No segment starts this early: the list is empty or the measure lies before the first one.
    if (after == segments.begin()) return std::nullopt;
    const PracticeSegment& segment = *(after - 1);
    const int offset = playedMeasure - segment.firstPlayed;
    if (offset >= segment.measures) return std::nullopt;
    const int measure =
        segment.songMeasure == kCountInMeasure ? kCountInMeasure : segment.songMeasure + offset;
    return PlayedPlace{measure, segment.tempoPercent, segment.repeat};
}

std::optional<PracticeSequence> BuildPracticeSequence(const MidiFormat0& song,
                                                      std::int32_t measureTicks,
                                                      const PracticeSettings& settings,
                                                      Reporter& reporter) {
    if (measureTicks <= 0 || !song.Track() || song.State() != TrackState::Notes)
        return std::nullopt;
    Builder builder(song, measureTicks);
    const int measureCount = builder.MeasureCount();

    if (!settings.loop) {
        const int first = builder.FirstSoundingMeasure();
        builder.SetFirstSegment(first);
        builder.AddSetup(first);
        if (settings.countIn == CountIn::On) builder.AddCountIn(100);
        builder.AddSegment(first, std::max(1, measureCount - first), 100, 0);
        return builder.Finish(reporter);
    }

    const LoopRange range = *settings.loop;
    if (!InsideSong(range, measureCount)) return std::nullopt;
    const int measures = range.lastMeasure - range.firstMeasure + 1;
    std::vector<int> percents = LadderPercents(settings.ladder);
    if (settings.ladder.top == LadderTop::GoOn) {
        // At least 1, since a passage of rests would otherwise divide by zero below.
        const std::int64_t notes =
            std::max<std::int64_t>(1, builder.NoteCount(range.firstMeasure, measures));
        // The number of repeats that fit, the climb included: 150 notes allow 266, while 20 would
        // allow 2000 and meet the repeat limit of 400. A climb already longer than this is kept
        // whole.
        const std::int64_t room = kGoOnNoteLimit / notes;
        while (static_cast<std::int64_t>(percents.size()) <
               std::min<std::int64_t>(room, kGoOnRepeatLimit)) {
            percents.push_back(kLadderMaxPercent);
        }
    }
    builder.SetFirstSegment(range.firstMeasure);
    builder.AddSetup(range.firstMeasure);
    // The clicks run at the first repeat's tempo, so the player enters at the speed just heard.
    if (settings.countIn == CountIn::On) builder.AddCountIn(percents.front());
    for (std::size_t i = 0; i < percents.size(); ++i) {
        // Repeats count from 1, and AddSegment depends on it: the first one carries the
        // controllers and programs, the later ones leave them out.
        builder.AddSegment(range.firstMeasure, measures, percents[i], static_cast<int>(i) + 1);
    }
    return builder.Finish(reporter);
}

}  // namespace kotoriba
