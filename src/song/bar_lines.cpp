#include "song/bar_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "song/cell_rhythm.h"
#include "song/song_data.h"

namespace kotoriba {
namespace {

constexpr std::int64_t kSixteenthTicks = kCellTicks / 2;
constexpr std::int64_t kBeatTicks = kCellTicks * 2;

// What starts in one slot: a note or a rest, with its syllable and mark.
struct SlotEvent {
    std::int64_t tick;  // at 96 per quarter from the song's start
    std::int32_t value;
    std::string lyric;
    bool ornament = false;
};

// Where the slots of a cell start within it.
std::array<std::int64_t, kSlotsPerCell> SlotOffsets(const SongCell& cell) {
    if (cell.slot[2] == slot::TwoPart) return {0, kSixteenthTicks, -1};
    return {0, kCellTicks / 3, 2 * kCellTicks / 3};
}

std::vector<SlotEvent> EventsOf(const SongData& song) {
    std::vector<SlotEvent> events;
    for (int index = 0; index < song.CellsInSong(); ++index) {
        const SongCell& cell = song.cells[index];
        const std::array<std::int64_t, kSlotsPerCell> offsets = SlotOffsets(cell);
        for (int k = 0; k < kSlotsPerCell; ++k) {
            const std::int32_t value = cell.slot[k];
            if (offsets[k] < 0 || (!IsNote(value) && value != slot::Rest)) continue;
            events.push_back({index * kCellTicks + offsets[k], value,
                              std::string(FieldText(cell.lyric[k])),
                              (song.ornaments[index] >> k & 1) != 0});
        }
    }
    return events;
}

// How far the music moves for bar lines sixteenths later: the first note
// stays in the first measure, and a first measure that held a note keeps one.
std::int64_t ShiftOf(const std::vector<SlotEvent>& events, std::int64_t sixteenths,
                     std::int64_t measureTicks) {
    std::int64_t shift = -sixteenths * kSixteenthTicks;
    const auto firstNote = std::find_if(events.begin(), events.end(),
                                        [](const SlotEvent& e) { return IsNote(e.value); });
    if (firstNote == events.end()) return 0;
    const std::int64_t first = firstNote->tick;
    while (first + shift < 0) shift += measureTicks;
    if (first < measureTicks) {
        while (first + shift >= measureTicks) shift -= measureTicks;
    }
    return shift;
}

// Writes the events (on the places the cells hold) into the song's cleared
// cells; a measure in which nothing sounds starts with its rest.
void WriteEvents(const std::vector<SlotEvent>& events, SongData& song) {
    for (const SlotEvent& e : events) {
        const std::int64_t index = e.tick / kCellTicks;
        if (index >= song.CellsInSong()) break;
        SongCell& cell = song.cells[index];
        const std::int64_t offset = e.tick % kCellTicks;
        int k = 0;
        if (offset == kSixteenthTicks) {
            k = 1;
        } else if (offset != 0) {
            k = static_cast<int>(offset / (kCellTicks / 3));
            if (cell.slot[2] == slot::TwoPart) cell.slot[2] = slot::Hold;
        }
        cell.slot[k] = e.value;
        SetFieldText(cell.lyric[k], e.lyric);
        if (e.ornament) song.ornaments[index] |= static_cast<std::uint8_t>(1u << k);
    }
    // What sounds at each measure start: a rest there is written, as in an empty score.
    const int cellsPerMeasure = 2 * song.beatsPerMeasure;
    std::int32_t sounding = slot::Rest;
    for (int index = 0; index < song.CellsInSong(); ++index) {
        SongCell& cell = song.cells[index];
        if (index % cellsPerMeasure == 0 && cell.slot[0] == slot::Hold && !IsNote(sounding)) {
            cell.slot[0] = slot::Rest;
        }
        for (const std::int32_t value : cell.slot) {
            if (IsNote(value) || value == slot::Rest) sounding = value;
        }
    }
}

// The beat chords and their marks moved by whole beats; a beat moved in at
// the start takes the first chord.
void MoveChords(SongData& song, std::int64_t beats, int beatsInSong) {
    const BeatChord firstChord = song.beatChords[0];
    const std::uint8_t firstA = song.chordMarkA[0];
    const std::uint8_t firstB = song.chordMarkB[0];
    std::vector<BeatChord> chords(song.beatChords, song.beatChords + kMaxBeats);
    std::vector<std::uint8_t> marksA(song.chordMarkA, song.chordMarkA + kMaxBeats);
    std::vector<std::uint8_t> marksB(song.chordMarkB, song.chordMarkB + kMaxBeats);
    for (std::int64_t to = 0; to < beatsInSong; ++to) {
        const std::int64_t from = std::min<std::int64_t>(to - beats, kMaxBeats - 1);
        const std::size_t t = static_cast<std::size_t>(to);
        if (from < 0) {
            song.beatChords[t] = firstChord;
            song.chordMarkA[t] = firstA;
            song.chordMarkB[t] = firstB;
        } else {
            song.beatChords[t] = chords[static_cast<std::size_t>(from)];
            song.chordMarkA[t] = marksA[static_cast<std::size_t>(from)];
            song.chordMarkB[t] = marksB[static_cast<std::size_t>(from)];
        }
    }
}

}  // namespace

int MoveBarLines(SongData& song, int sixteenths) {
    const int beats = song.beatsPerMeasure;
    if (beats < kMinBeatsPerMeasure || beats > kMaxBeatsPerMeasure || song.measureCount <= 0)
        return 0;
    const std::int64_t measureTicks = kBeatTicks * beats;
    std::vector<SlotEvent> events = EventsOf(song);
    const std::int64_t shift = ShiftOf(events, sixteenths, measureTicks);
    if (shift == 0) return 0;

    // The music on its new times; a rest that would start before the song's
    // start is silence before the first note, which the song's first rest holds.
    std::erase_if(events, [shift](const SlotEvent& e) { return e.tick + shift < 0; });
    std::vector<double> starts;
    for (SlotEvent& e : events) {
        e.tick += shift;
        starts.push_back(static_cast<double>(e.tick));
    }
    const std::vector<std::int64_t> fitted = FitToCells(starts);
    for (std::size_t i = 0; i < events.size(); ++i) events[i].tick = fitted[i];

    const std::int64_t songTicks = std::int64_t{song.measureCount} * measureTicks + shift;
    const int measures = static_cast<int>(std::clamp<std::int64_t>(
        (songTicks + measureTicks - 1) / measureTicks, 1, kMaxBeats / beats));
    song.measureCount = measures;
    for (int beat = 0; beat < kMaxBeats; ++beat) {
        song.MakeEmptyCell(beat, 0);
        song.MakeEmptyCell(beat, 1);
    }
    song.ornaments.fill(0);
    if (events.empty() || events.front().tick > 0)
        events.insert(events.begin(), {0, slot::Rest, {}});
    WriteEvents(events, song);
    MoveChords(song, shift / kBeatTicks, song.BeatsInSong());
    song.MergeRests(0, -1);
    return static_cast<int>(shift / kSixteenthTicks);
}

}  // namespace kotoriba
