/*
 * Edits a song's score on its grid of slots, from single notes, syllables and chords to whole
 * measures, the metre and the song information, and creates new songs. A note or rest is one start
 * slot followed by Hold slots, so its length is not stored but found by walking to the next start.
 * The note edits write slot values inside Changing, which puts the cells back when an edit fails,
 * and finish with Canonicalise, which brings the cells into one agreed shape. The measure edits
 * check their arguments before moving anything and start a note held over the cut again.
 * Canonicalise can turn a three-slot cell into a two-slot one, so look slots up again after an
 * edit.
 */
#include "song/song_edit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "report/reporter.h"
#include "song/cp932.h"
#include "song/song_tables.h"

namespace kotoriba {
namespace {

// Positions inside the song in divisions of a quarter note: a cell is 6, a
// straight sixteenth 3, a sixteenth triplet 2.
constexpr int kCellDivisions = 6;
constexpr std::string_view kNoChord = "Skip";
constexpr std::string_view kBeyondSong = "----";

// Slot 2 doubles as the shape of the cell: TwoPart there is a marker and not a sound, so a walk
// must end at slot 1. Both shapes fill the same 6 divisions, as 2 x 3 or 3 x 2.
bool TwoPart(const SongCell& cell) { return cell.slot[2] == slot::TwoPart; }
int SlotsOf(const SongCell& cell) { return TwoPart(cell) ? 2 : kSlotsPerCell; }
int SlotLength(const SongCell& cell) { return TwoPart(cell) ? 3 : 2; }

// The slot limit depends on the cell: {5, 2} is valid in a triplet cell and invalid in a two-part
// one. The cell is checked first because the slot test reads it.
bool Valid(const SongData& song, SlotPosition p) {
    return p.cell >= 0 && p.cell < song.CellsInSong() && p.slot >= 0 &&
           p.slot < SlotsOf(song.cells[p.cell]);
}

std::int32_t& ValueAt(SongData& song, SlotPosition p) { return song.cells[p.cell].slot[p.slot]; }
std::int32_t ValueAt(const SongData& song, SlotPosition p) {
    return song.cells[p.cell].slot[p.slot];
}
char (&LyricOf(SongData& song, SlotPosition p))[kLyricBytes] {
    return song.cells[p.cell].lyric[p.slot];
}

// Slot 1 of cell 2 starts at 2 x 6 + 3 = 15 in a two-part cell and at 2 x 6 + 2 = 14 in a triplet
// cell.
int StartOf(const SongData& song, SlotPosition p) {
    return p.cell * kCellDivisions + p.slot * SlotLength(song.cells[p.cell]);
}

// Steps through the cells that belong to the song, not the whole array, and gives nothing after
// the last slot. The walks below use that as their end.
std::optional<SlotPosition> NextSlot(const SongData& song, SlotPosition p) {
    SlotPosition next{p.cell, p.slot + 1};
    if (next.slot >= SlotsOf(song.cells[p.cell])) next = {p.cell + 1, 0};
    if (next.cell >= song.CellsInSong()) return std::nullopt;
    return next;
}

std::optional<SlotPosition> PreviousSlot(const SongData& song, SlotPosition p) {
    if (p.slot > 0) return SlotPosition{p.cell, p.slot - 1};
    if (p.cell == 0) return std::nullopt;
    // The last slot is taken from the shape of the cell before, which may differ from the shape of
    // this one.
    return SlotPosition{p.cell - 1, SlotsOf(song.cells[p.cell - 1]) - 1};
}

// The slot in which a position in divisions starts; nothing where no slot starts.
std::optional<SlotPosition> SlotStartingAt(const SongData& song, int division) {
    const int cell = division / kCellDivisions;
    // The sign needs its own test because integer division rounds towards zero: -3 / 6 is 0, which
    // would pass as cell 0.
    if (division < 0 || cell >= song.CellsInSong()) return std::nullopt;
    const int offset = division % kCellDivisions;
    const int length = SlotLength(song.cells[cell]);
    // Division 9 is offset 3 of cell 1: slot 1 when that cell is two-part, but no slot start in a
    // triplet cell, whose slots start at offsets 0, 2 and 4.
    if (offset % length != 0) return std::nullopt;
    return SlotPosition{cell, offset / length};
}

int SongEnd(const SongData& song) { return song.CellsInSong() * kCellDivisions; }

// Where the note or rest that starts at start ends, in divisions.
int EndOf(const SongData& song, SlotPosition start) {
    // Holds are followed across cells and measures alike, so a note tied over a bar line has one
    // end. A note held to the last slot ends at SongEnd.
    std::optional<SlotPosition> p = NextSlot(song, start);
    while (p && ValueAt(song, *p) == slot::Hold) p = NextSlot(song, *p);
    return p ? StartOf(song, *p) : SongEnd(song);
}

// IsNote accepts any value from 0 up, so the upper limit is tested here as well.
bool IsNoteStart(const SongData& song, SlotPosition p) {
    return Valid(song, p) && IsNote(ValueAt(song, p)) && ValueAt(song, p) <= 127;
}

// Runs edit on song; when it fails or leaves the cells as they were, the song
// is as it was and the result false.
template <class Edit>
bool Changing(SongData& song, Edit edit) {
    // The snapshot covers the cells and beat chords only. An edit must therefore fail before it
    // touches anything else, such as the ornament marks; the edits below do so by calling
    // Canonicalise last, after their final chance to return false.
    std::vector<SongCell> cells(std::begin(song.cells), std::end(song.cells));
    std::vector<BeatChord> chords(std::begin(song.beatChords), std::end(song.beatChords));
    const bool done = edit();
    const bool changed =
        done && (!std::equal(cells.begin(), cells.end(), std::begin(song.cells),
                             [](const SongCell& a, const SongCell& b) {
                                 // SongCell and BeatChord have no padding, as their size
                                 // assertions show, so comparing bytes compares exactly the stored
                                 // values and texts.
                                 return std::memcmp(&a, &b, sizeof a) == 0;
                             }) ||
                 !std::equal(chords.begin(), chords.end(), std::begin(song.beatChords),
                             [](const BeatChord& a, const BeatChord& b) {
                                 return std::memcmp(&a, &b, sizeof a) == 0;
                             }));
    if (!done) {
        std::copy(cells.begin(), cells.end(), std::begin(song.cells));
        std::copy(chords.begin(), chords.end(), std::begin(song.beatChords));
    }
    // An edit that succeeds but ends with the same cells and chords also gives false, for example
    // setting a note to the pitch it already has in a canonical score.
    return changed;
}

void ClearLyric(SongData& song, SlotPosition p) { std::memset(LyricOf(song, p), 0, kLyricBytes); }

// The cells and beats of measures from..end moved by shift measures (either
// way), within the arrays; what moves past their end is dropped.
void MoveMeasures(SongData& song, int from, int shift) {
    const int beats = song.beatsPerMeasure;
    const int firstBeat = from * beats;
    const int beatShift = shift * beats;
    // Works on arrays with one entry per beat or, with perBeat 2, one per cell. The vacated
    // entries keep their old contents, so the caller has to fill them.
    auto move = [&](auto& array, int perBeat) {
        const int size = static_cast<int>(std::size(array));
        const int first = firstBeat * perBeat, by = beatShift * perBeat;
        if (by > 0) {
            // Moving up runs from the end downwards, and moving down runs upwards, so that each
            // entry is read before it is overwritten. With from 2, shift 1 and 4 beats, cell 16
            // goes to cell 24.
            for (int i = size - 1; i >= first + by; --i) array[i] = array[i - by];
        } else {
            for (int i = first + by; i - by < size; ++i) array[i] = array[i - by];
        }
    };
    move(song.cells, 2);
    move(song.ornaments, 2);
    move(song.beatChords, 1);
    move(song.chordMarkA, 1);
    move(song.chordMarkB, 1);
}

// Empty cells and chord on beats first..end - 1.
void FillEmpty(SongData& song, int first, int end, std::string_view chord) {
    for (int beat = std::max(first, 0); beat < std::min(end, kMaxBeats); ++beat) {
        for (int half = 0; half < 2; ++half) {
            song.MakeEmptyCell(beat, half);
            const int cell = 2 * beat + half;
            song.ornaments[cell] = 0;
        }
        SetFieldText(song.beatChords[beat].chordA, chord);
        SetFieldText(song.beatChords[beat].chordB, "");
        song.chordMarkA[beat] = 0;
        song.chordMarkB[beat] = 0;
    }
}

// A beat takes over the chord of the beat before it; at the start of the song there is none, so
// the key name serves as the tonic chord.
std::string ChordBefore(const SongData& song, int beat) {
    if (beat <= 0) return std::string(FieldText(song.keyName));
    return std::string(FieldText(song.beatChords[beat - 1].chordA));
}

// The value sounding at the start of cell (a note or Rest).
std::int32_t SoundingAt(const SongData& song, int cell) {
    // Walks back to where the sound began, which can be several measures earlier. A Hold at the
    // very start of the song has nothing before it and counts as a rest.
    const std::optional<SlotPosition> start = StartAt(song, {cell, 0});
    if (!start) return slot::Rest;
    const std::int32_t value = ValueAt(song, *start);
    return IsNote(value) ? value : slot::Rest;
}

// A text of the information block: the field's own bytes up to the second
// text at extraAt stay, when the new one fits before it.
template <std::size_t N>
void SetInformationText(char (&field)[N], std::string_view text, std::size_t extraAt) {
    // An unchanged text leaves the field alone, including the bytes after its terminator.
    if (FieldText(field) == text) return;
    // With extraAt 33, a text of up to 32 bytes and its terminator fit in bytes 0 to 32 and the
    // second text survives. From 33 bytes on the terminator would fall on the second text, so the
    // whole field is rewritten and that text is lost.
    if (text.size() < extraAt) {
        for (std::size_t i = 0; i < extraAt; ++i) field[i] = i < text.size() ? text[i] : 0;
    } else {
        SetFieldText(field, text);
    }
}

// Whole CP932 characters of at most maxBytes bytes: no lead byte without its trail.
bool FitsCp932(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return false;
    std::size_t at = 0;
    while (at < text.size()) {
        // A lead byte as the last byte has lost its trail byte. Stored like that, it would pair
        // with the terminator when read.
        if (IsCp932LeadByte(static_cast<unsigned char>(text[at])) && at + 1 == text.size())
            return false;
        at += Cp932CharLength(text, at);
    }
    return true;
}

// A new metre over the same beats: the last measure is filled with rest.
bool Rebar(SongData& song, int beats) {
    const int songBeats = song.BeatsInSong();
    // Rounds up to whole measures: 12 beats at 5 to the measure give (12 + 4) / 5 = 3 measures, so
    // 3 beats are added. An empty song still gets one measure.
    const int measures = std::max(1, (songBeats + beats - 1) / beats);
    // The filling can exceed the array even when the old beats fitted: 1024 beats at 5 to the
    // measure need 205 x 5 = 1025. Nothing has been changed yet at this point.
    if (measures * beats > kMaxBeats) return false;
    const std::string chord = ChordBefore(song, songBeats);
    song.beatsPerMeasure = static_cast<std::int16_t>(beats);
    for (int beat = songBeats; beat < measures * beats; ++beat) {
        FillEmpty(song, beat, beat + 1, chord);
        const int cell = 2 * beat;
        // Every added beat first holds, and then the first of them becomes a rest. The filling is
        // thus one silence, and that rest also ends a note that sounded up to the old end.
        song.cells[cell].slot[0] = slot::Hold;
    }
    const int firstNewCell = 2 * songBeats;
    if (songBeats < measures * beats) song.cells[firstNewCell].slot[0] = slot::Rest;
    song.measureCount = measures;
    return true;
}

}  // namespace

// The first slot of the song counts as a start even when it contains Hold. StartAt relies on this:
// its walk back always meets a start before it runs out of slots.
bool IsStart(const SongData& song, SlotPosition position) {
    if (!Valid(song, position)) return false;
    return ValueAt(song, position) != slot::Hold || position == SlotPosition{};
}

// Gives position itself when something starts there, otherwise the start of the note or rest that
// is held through it.
std::optional<SlotPosition> StartAt(const SongData& song, SlotPosition position) {
    if (!Valid(song, position)) return std::nullopt;
    std::optional<SlotPosition> p = position;
    while (!IsStart(song, *p)) p = PreviousSlot(song, *p);
    return p;
}

std::optional<SlotPosition> NextStart(const SongData& song, SlotPosition position) {
    if (!Valid(song, position)) return std::nullopt;
    std::optional<SlotPosition> p = NextSlot(song, position);
    while (p && !IsStart(song, *p)) p = NextSlot(song, *p);
    return p;
}

// Steps back one slot and takes the start of what sounds there. From a held slot this is the start
// of the same note or rest, not of the one before it.
std::optional<SlotPosition> PreviousStart(const SongData& song, SlotPosition position) {
    if (!Valid(song, position)) return std::nullopt;
    const std::optional<SlotPosition> previous = PreviousSlot(song, position);
    return previous ? StartAt(song, *previous) : std::nullopt;
}

// When a note is held into the measure, the result is the next start after the bar line. It lies
// in a later measure if the note is held through the whole of this one.
std::optional<SlotPosition> FirstStartOf(const SongData& song, int measure) {
    if (measure < 0 || measure >= song.measureCount) return std::nullopt;
    const SlotPosition first{measure * 2 * song.beatsPerMeasure, 0};
    if (!Valid(song, first)) return std::nullopt;
    return IsStart(song, first) ? std::optional(first) : NextStart(song, first);
}

// The guard avoids a division by zero when the metre is not set; everything then counts as measure
// 0.
int MeasureOf(const SongData& song, SlotPosition position) {
    return song.beatsPerMeasure > 0 ? position.cell / (2 * song.beatsPerMeasure) : 0;
}

// A sixteenth is 3 divisions, so a quarter note of 12 gives 4 and one triplet slot of 2 gives two
// thirds. An invalid position gives 0.
double SixteenthsOf(const SongData& song, SlotPosition start) {
    if (!Valid(song, start)) return 0;
    return (EndOf(song, start) - StartOf(song, start)) / 3.0;
}

namespace {

// One pass of the rules the import's passes do not make: damaged values
// repaired as the renderer repairs them (notes above 127 folded as shown), a triplet cell whose
// last two slots hold written as two sixteenths, a rest at each measure start in a silence.
void ApplyCellRules(SongData& song) {
    const int cells = song.CellsInSong();
    const int cellsPerMeasure = 2 * song.beatsPerMeasure;
    // Carries the last value that started from cell to cell. It tells a note held over a bar line,
    // which keeps its Hold, from a silence, which needs a rest there. Starting as Rest, it also
    // turns a Hold at the start of the song into a rest.
    std::int32_t sounding = slot::Rest;
    for (int index = 0; index < cells; ++index) {
        SongCell& cell = song.cells[index];
        for (int s = 0; s < 2; ++s)
            if (cell.slot[s] <= slot::TwoPart) cell.slot[s] = slot::Rest;
        // Slot 2 is repaired before any use of TwoPart or SlotsOf, which read the shape of the
        // cell from it.
        if (cell.slot[2] < slot::TwoPart) cell.slot[2] = slot::TwoPart;
        // A note beyond the MIDI notes sounds and shows an octave or more nearer.
        for (std::int32_t& value : cell.slot)
            if (value > 127) value = FoldIntoMidiRange(value);
        // The first slot fills the cell in either shape, so only the notation changes and no
        // length does: 60, Hold, Hold becomes 60, Hold, TwoPart.
        if (!TwoPart(cell) && cell.slot[1] == slot::Hold && cell.slot[2] == slot::Hold)
            cell.slot[2] = slot::TwoPart;
        if (cellsPerMeasure > 0 && index % cellsPerMeasure == 0 && cell.slot[0] == slot::Hold &&
            !IsNote(sounding))
            cell.slot[0] = slot::Rest;
        for (int s = 0; s < SlotsOf(cell); ++s) {
            if (cell.slot[s] != slot::Hold) sounding = cell.slot[s];
        }
    }
}

// An ornament mark belongs to a note: where none starts, the mark goes.
void KeepOrnamentsOnNotes(SongData& song) {
    for (int index = 0; index < song.CellsInSong(); ++index) {
        const SongCell& cell = song.cells[index];
        for (int s = 0; s < kSlotsPerCell; ++s) {
            // Clears bit s alone, so marks on other notes of the same cell stay.
            if (!IsNote(cell.slot[s]) || (s == 2 && TwoPart(cell)))
                song.ornaments[static_cast<std::size_t>(index)] &=
                    static_cast<std::uint8_t>(~(1u << s));
        }
    }
}

}  // namespace

// Every edit that moves or rewrites slot values ends here, after its last write, so that marks on
// slots that no longer start a note go and the cells regain their agreed shape.
void Canonicalise(SongData& song) {
    KeepOrnamentsOnNotes(song);
    // The rules and the import's passes each undo what the other leaves: they
    // run until the cells stay as they are (two rounds in practice).
    constexpr int kMostRounds = 8;
    // The copy is sized by CellsInSong, so measureCount and beatsPerMeasure must already have
    // their new values when this is called.
    std::vector<SongCell> before(static_cast<std::size_t>(song.CellsInSong()));
    for (int round = 0; round < kMostRounds; ++round) {
        std::copy(song.cells, song.cells + before.size(), before.begin());
        ApplyCellRules(song);
        song.NormaliseCells();
        // Only slot values decide whether another round is needed. The limit on rounds ends the
        // loop even if the passes never settle.
        if (std::equal(before.begin(), before.end(), song.cells,
                       [](const SongCell& a, const SongCell& b) {
                           return std::memcmp(a.slot, b.slot, sizeof a.slot) == 0;
                       }))
            return;
    }
}

// Works on notes and rests, so it is also the way to put a note where a rest starts. A held slot
// is refused, since writing there would split the note around it.
bool SetPitch(SongData& song, SlotPosition start, int note) {
    if (note < 0 || note > 127 || !Valid(song, start)) return false;
    return Changing(song, [&] {
        const std::int32_t value = ValueAt(song, start);
        if (!IsNote(value) && value != slot::Rest) return false;
        ValueAt(song, start) = note;
        Canonicalise(song);
        return true;
    });
}

bool ShiftPitch(SongData& song, SlotPosition start, int semitones) {
    if (!IsNoteStart(song, start)) return false;
    // A result outside 0 to 127 is refused by SetPitch and not folded by octaves: 120 moved up by
    // 12 changes nothing.
    return SetPitch(song, start, ValueAt(song, start) + semitones);
}

// The holds after the start stay as they are, so the rest takes over the full length of the note.
bool MakeRest(SongData& song, SlotPosition start) {
    if (!IsNoteStart(song, start)) return false;
    return Changing(song, [&] {
        ValueAt(song, start) = slot::Rest;
        ClearLyric(song, start);
        Canonicalise(song);
        return true;
    });
}

bool SplitInTwo(SongData& song, SlotPosition start) {
    if (!IsNoteStart(song, start)) return false;
    return Changing(song, [&] {
        const int begin = StartOf(song, start);
        const int end = EndOf(song, start);
        std::optional<SlotPosition> best;
        int bestDistance = 0;
        for (std::optional<SlotPosition> p = NextSlot(song, start); p && StartOf(song, *p) < end;
             p = NextSlot(song, *p)) {
            // Both sides are doubled to avoid a half division at the midpoint. For a dotted eighth
            // from 0 to 9 the slots at 3 and 6 both give distance 3, and the later one makes 6 +
            // 3.
            const int distance = std::abs(2 * StartOf(song, *p) - (begin + end));
            // Of two as near, the later: a dotted eighth is an eighth and a sixteenth.
            if (!best || distance <= bestDistance) {
                best = p;
                bestDistance = distance;
            }
        }
        // A note of a single slot has no slot inside it to start a second note in.
        if (!best) return false;
        // Only the pitch is copied; the holds that follow now belong to the second note.
        ValueAt(song, *best) = ValueAt(song, start);
        Canonicalise(song);
        return true;
    });
}

bool SplitInThree(SongData& song, SlotPosition start) {
    if (!IsNoteStart(song, start) || start.slot != 0) return false;
    return Changing(song, [&] {
        SongCell& cell = song.cells[start.cell];
        // The note must fill its cell alone: slot 1 held, and slot 2 held or only the two-part
        // marker.
        if (cell.slot[1] != slot::Hold || (cell.slot[2] != slot::Hold && !TwoPart(cell)))
            return false;
        cell.slot[1] = cell.slot[0];
        // Writing a note over the marker is what turns the cell into a triplet. If the old note
        // went on into the next cell, the third note now does.
        cell.slot[2] = cell.slot[0];
        std::memset(cell.lyric[1], 0, kLyricBytes);
        std::memset(cell.lyric[2], 0, kLyricBytes);
        Canonicalise(song);
        return true;
    });
}

// The next note or rest loses its value and syllable and its length goes to start, which may
// itself be a rest. When a rest is joined to a rest at a measure start, ApplyCellRules writes that
// rest back.
bool JoinWithNext(SongData& song, SlotPosition start) {
    if (!IsStart(song, start)) return false;
    const std::optional<SlotPosition> next = NextStart(song, start);
    if (!next) return false;
    return Changing(song, [&] {
        ValueAt(song, *next) = slot::Hold;
        ClearLyric(song, *next);
        Canonicalise(song);
        return true;
    });
}

bool HoldIntoNextCell(SongData& song, SlotPosition start) {
    if (!IsStart(song, start)) return false;
    return Changing(song, [&] {
        const int end = EndOf(song, start);
        // An end inside a cell moves to the end of that cell, 9 to 12; an end on a cell boundary
        // moves one whole cell, 6 to 12.
        const int newEnd = end % kCellDivisions != 0 ? (end / kCellDivisions + 1) * kCellDivisions
                                                     : end + kCellDivisions;
        if (newEnd > SongEnd(song)) return false;
        // What starts in the cells taken over is held; the last of it that
        // sounds on past them starts again where they end.
        std::optional<SlotPosition> last;
        for (std::optional<SlotPosition> p = SlotStartingAt(song, end);
             p && StartOf(song, *p) < newEnd; p = NextSlot(song, *p)) {
            if (IsStart(song, *p)) last = p;
        }
        const std::optional<SlotPosition> after = SlotStartingAt(song, newEnd);
        // This must come before the loop that clears the slots, while the value and syllable are
        // still there. If the next note lasts from 6 to 18 and newEnd is 12, it starts again at 12
        // with its syllable and keeps its last 6 divisions.
        if (after && last && ValueAt(song, *after) == slot::Hold) {
            ValueAt(song, *after) = ValueAt(song, *last);
            std::memcpy(LyricOf(song, *after), LyricOf(song, *last), kLyricBytes);
        }
        for (std::optional<SlotPosition> p = SlotStartingAt(song, end);
             p && StartOf(song, *p) < newEnd; p = NextSlot(song, *p)) {
            ValueAt(song, *p) = slot::Hold;
            ClearLyric(song, *p);
        }
        Canonicalise(song);
        return true;
    });
}

bool ShortenByACell(SongData& song, SlotPosition start) {
    if (!IsNoteStart(song, start)) return false;
    return Changing(song, [&] {
        const int begin = StartOf(song, start);
        const int end = EndOf(song, start);
        // The end goes back to the nearest cell boundary before it: 9 to 6, and 12 to 6.
        int newEnd = end % kCellDivisions != 0 ? end / kCellDivisions * kCellDivisions
                                               : end - kCellDivisions;
        if (newEnd <= begin) {
            // Within one cell: the note loses its last slot.
            newEnd = begin;
            for (std::optional<SlotPosition> p = NextSlot(song, start);
                 p && StartOf(song, *p) < end; p = NextSlot(song, *p)) {
                // The last slot start inside the note wins: a note filling a triplet cell goes
                // from 6 divisions to 4, one filling a two-part cell from 6 to 3.
                newEnd = StartOf(song, *p);
            }
            // A note of one slot cannot get shorter; MakeRest is the way to remove it.
            if (newEnd <= begin) return false;
        }
        const std::optional<SlotPosition> rest = SlotStartingAt(song, newEnd);
        if (!rest) return false;
        // One rest at the new end is enough, because the holds left behind it now prolong the
        // rest.
        ValueAt(song, *rest) = slot::Rest;
        ClearLyric(song, *rest);
        Canonicalise(song);
        return true;
    });
}

// Only slots 0 and 1 take a syllable. A text that is too long or ends in half a character is
// refused, not cut.
bool SetSyllable(SongData& song, SlotPosition start, std::string_view cp932) {
    if (!IsNoteStart(song, start) || start.slot > 1 || !FitsCp932(cp932, kLyricBytes - 1))
        return false;
    return Changing(song, [&] {
        SetFieldText(LyricOf(song, start), cp932);
        return true;
    });
}

bool SetBeatChord(SongData& song, int beat, std::string_view text) {
    const int songBeats = song.BeatsInSong();
    if (beat < 0 || beat >= songBeats) return false;
    std::string chord(kNoChord);
    if (!text.empty() && text != kNoChord) {
        const std::optional<ChordSymbol> symbol = ParseChordSymbol(text);
        if (!symbol) return false;
        // The symbol is stored as ChordSymbolText writes it, so the stored spelling can differ
        // from the one typed.
        chord = ChordSymbolText(*symbol);
    }
    return Changing(song, [&] {
        // The old chord is copied first because the loop overwrites the field it came from. The
        // new chord replaces the run of equal chords from this beat on: with C on beats 0 to 7, a
        // change at beat 4 leaves 0 to 3.
        const std::string old(FieldText(song.beatChords[beat].chordA));
        for (int b = beat; b < songBeats && FieldText(song.beatChords[b].chordA) == old; ++b) {
            SetFieldText(song.beatChords[b].chordA, chord);
        }
        return true;
    });
}

bool InsertMeasures(SongData& song, int at, int count) {
    const int beats = song.beatsPerMeasure;
    // at equal to measureCount appends. The result has to fit the beat array: 250 measures of 4
    // beats can take 6 more, not 7.
    if (beats <= 0 || at < 0 || at > song.measureCount || count < 1 ||
        std::int64_t{song.measureCount + count} * beats > kMaxBeats)
        return false;
    const int cellsPerMeasure = 2 * beats;
    const int first = at * cellsPerMeasure;
    // The held value and the chord are read before the move, since FillEmpty then overwrites the
    // cells at the insertion point.
    const bool held = at < song.measureCount && song.cells[first].slot[0] == slot::Hold;
    const std::int32_t heldValue = held ? SoundingAt(song, first) : slot::Rest;
    const std::string chord = ChordBefore(song, at * beats);
    MoveMeasures(song, at, count);
    FillEmpty(song, at * beats, (at + count) * beats, chord);
    song.measureCount += count;
    // A note held into the measure now after the new ones sounds again there.
    const int after = (at + count) * cellsPerMeasure;
    // Left as Hold, this slot would prolong the silence of the new measures and the rest of the
    // note would be lost.
    if (held) song.cells[after].slot[0] = heldValue;
    Canonicalise(song);
    return true;
}

bool DeleteMeasures(SongData& song, int at, int count) {
    const int beats = song.beatsPerMeasure;
    // At least one measure has to remain.
    if (beats <= 0 || at < 0 || count < 1 || at + count > song.measureCount ||
        song.measureCount - count < 1)
        return false;
    const int cellsPerMeasure = 2 * beats;
    const int after = (at + count) * cellsPerMeasure;
    // Looked up before the move, because the start of the note may lie in the measures about to be
    // overwritten.
    const bool held = at + count < song.measureCount && song.cells[after].slot[0] == slot::Hold;
    const std::int32_t heldValue = held ? SoundingAt(song, after) : slot::Rest;
    MoveMeasures(song, at + count, -count);
    // Moving down leaves old copies in the last count x beats entries of the arrays, which are
    // cleared and marked as beyond the song.
    FillEmpty(song, kMaxBeats - count * beats, kMaxBeats, kBeyondSong);
    song.measureCount -= count;
    // What sounded on from the deleted measures starts where they were.
    const int first = at * cellsPerMeasure;
    // Left as Hold, this slot would prolong whatever stands before the cut instead of the note it
    // belonged to.
    if (held) song.cells[first].slot[0] = heldValue;
    Canonicalise(song);
    return true;
}

SongInformation InformationOf(const SongData& song) {
    SongInformation information;
    information.title = std::string(FieldText(song.info.title));
    information.composer = std::string(FieldText(song.info.composer));
    information.lyricist = std::string(FieldText(song.info.lyricist));
    information.tempo = song.info.tempo;
    information.beatsPerMeasure = song.beatsPerMeasure;
    information.keyIndex = song.keyIndex;
    return information;
}

bool SetInformation(SongData& song, const SongInformation& information) {
    // Everything is checked before the first write, so a refused value leaves the whole song as it
    // was.
    if (!FitsCp932(information.title, kMaxTitleBytes) ||
        !FitsCp932(information.composer, kMaxComposerBytes) ||
        !FitsCp932(information.lyricist, kMaxLyricistBytes) || information.tempo < kMinSongTempo ||
        information.tempo > kMaxSongTempo || information.beatsPerMeasure < kMinBeatsPerMeasure ||
        information.beatsPerMeasure > kMaxBeatsPerMeasure || information.keyIndex < 0 ||
        information.keyIndex >= kKeyCount)
        return false;
    if (information == InformationOf(song)) return false;
    if (information.beatsPerMeasure != song.beatsPerMeasure) {
        // After the checks this is the one step that can still fail, so it comes before the texts
        // are written. Canonicalise follows because the bar lines now fall on other cells, and a
        // silence needs a rest at each.
        if (!Rebar(song, information.beatsPerMeasure)) return false;
        Canonicalise(song);
    }
    // The second texts of the title and composer areas start at byte 33.
    constexpr std::size_t kSecondText = 33;
    SetInformationText(song.info.title, information.title, kSecondText);
    SetInformationText(song.info.composer, information.composer, kSecondText);
    SetFieldText(song.info.lyricist, information.lyricist);
    song.info.tempo = information.tempo;
    song.keyIndex = information.keyIndex;
    // The key name is kept in step with the index, as ChordBefore reads it. Notes and chords are
    // not transposed.
    song.SetKeyName(song.keyIndex);
    return true;
}

std::unique_ptr<SongData> NewSong(int beats, int measures, int key) {
    // beats is limited first because the largest number of measures depends on it: 1024 / 8 = 128
    // measures at 8 beats, 256 at 4.
    beats = std::clamp(beats, kMinBeatsPerMeasure, kMaxBeatsPerMeasure);
    measures = std::clamp(measures, 1, kMaxBeats / beats);
    auto song = SongData::CreateEmpty();
    // Reset reports only a measure of no beats, which beats never is here.
    DiscardingSink none;
    Reporter unreported(none);
    song->Reset(measures, beats, key, 1, unreported);
    return song;
}

}  // namespace kotoriba
