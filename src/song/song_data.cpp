/*
 * Builds, reads and edits a song held in fixed arrays: two cells to a beat, three slots to a cell.
 * A slot holds a note number, a rest, a hold that continues what sounded before, or, in the third
 * slot, the mark of a two-part cell. Because a hold has no meaning alone, the passes over the
 * score carry the last note or rest along from slot to slot. Measure starts follow from
 * beatsPerMeasure, so that must be set before cells are emptied or rests merged.
 */
#include "song/song_data.h"

#include <algorithm>
#include <cstring>

#include "song/cp932.h"
#include "song/song_tables.h"

namespace kotoriba {
namespace {

constexpr char kBeyondSongChord[] = "----";
constexpr char kSkipChord[] = "Skip";

bool IsNoteOrRest(std::int32_t value) { return value >= 0 || value == slot::Rest; }

// Takes the object by reference so that sizeof gives a whole array, not a pointer. Only for plain
// data that may be overwritten bytewise.
template <typename T>
void Zero(T& object) {
    std::memset(&object, 0, sizeof object);
}

}  // namespace

// Moves by the fewest octaves that reach 0..127, with the division rounded up: 128 gives (1 + 11)
// / 12 = 1 octave and becomes 116, 140 needs two and becomes 116 too, and -1 becomes 11.
std::int32_t FoldIntoMidiRange(std::int64_t value) {
    if (value > 127) value -= 12 * ((value - 127 + 11) / 12);
    if (value < 0) value += 12 * ((-value + 11) / 12);
    return static_cast<std::int32_t>(value);
}

int ChordRootIndexOf(std::string_view name) {
    for (std::size_t i = 0; i < ChordRoots.size(); ++i) {
        if (ChordRoots[i] == name) return static_cast<int>(i);
    }
    constexpr std::pair<std::string_view, int> kFlats[] = {
        {"Db", 1}, {"Eb", 3}, {"Gb", 6}, {"Ab", 8}, {"Bb", 10}};
    for (const auto& [flat, index] : kFlats) {
        if (flat == name) return index;
    }
    return -1;
}

std::string_view FlatRootName(int root) {
    constexpr std::pair<int, std::string_view> kFlats[] = {{1, "Db"}, {3, "Eb"},  {6, "Gb"},
                                                           {8, "Ab"}, {10, "Bb"}, {11, "Cb"}};
    for (const auto& [index, name] : kFlats) {
        if (index == root) return name;
    }
    return {};
}

std::optional<ChordSymbol> ParseChordSymbol(std::string_view text) {
    // The two-character root goes first, or the "b" of "Db" would be taken for the start of the
    // quality. If the rest of the text is no known quality, the one-character root is still tried.
    for (std::size_t rootLength : {std::size_t{2}, std::size_t{1}}) {
        if (text.size() < rootLength) continue;
        const std::string_view name = text.substr(0, rootLength);
        // ChordRootIndexOf does not know "Cb". Here it becomes root 11 with the flat flag, from
        // which ChordSymbolText can write "Cb" again.
        const int root = name == "Cb" ? 11 : ChordRootIndexOf(name);
        if (root < 0) continue;
        std::string_view suffix = text.substr(rootLength);
        if (suffix.empty()) suffix = ChordQualities[0];
        for (std::size_t q = 0; q < ChordQualities.size(); ++q) {
            if (ChordQualities[q] == suffix) {
                return ChordSymbol{root, static_cast<int>(q), rootLength == 2 && name[1] == 'b'};
            }
        }
    }
    return std::nullopt;
}

// Out-of-range indices are clamped to the nearest entry. A flat symbol whose root has no flat
// name, such as root 0, takes its name from ChordRoots.
std::string ChordSymbolText(ChordSymbol symbol) {
    const int root = std::clamp(symbol.root, 0, 11);
    const auto quality =
        static_cast<std::size_t>(std::clamp<int>(symbol.quality, 0, ChordQualities.size() - 1));
    const std::string_view flat = symbol.flat ? FlatRootName(root) : std::string_view();
    const std::string_view name = !flat.empty() ? flat : ChordRoots[static_cast<std::size_t>(root)];
    return std::string(name) + std::string(ChordQualities[quality]);
}

bool IsInKeyScale(int key, int note) {
    if (key < 0 || key >= kKeyCount) key = 0;
    const KeyRow& row = KeyTable[key];
    // A minor key has the notes of the major key three semitones higher, so one scale table serves
    // both: a minor tonic of 9 is tested as major on 12.
    const int majorTonic = row.tonic + (row.mode == KeyMode::Minor ? 3 : 0);
    // The second modulo keeps the degree in 0..11 for notes below the tonic, where % gives a
    // negative result.
    const int degree = ((note - majorTonic) % 12 + 12) % 12;
    constexpr bool kMajorScale[12] = {true,  false, true,  false, true,  true,
                                      false, true,  false, true,  false, true};
    return kMajorScale[degree];
}

SongData::SongData() {
    ClearContent();
    SetKeyName(0);
}

SongData::~SongData() = default;

std::unique_ptr<SongData> SongData::CreateEmpty() { return std::make_unique<SongData>(); }

std::unique_ptr<SongData> SongData::CopyMeasures(const SongData& source, int firstMeasure,
                                                 int endMeasure) {
    auto copy = CreateEmpty();
    const int beats = source.beatsPerMeasure;
    copy->info = source.info;
    copy->beatsPerMeasure = source.beatsPerMeasure;
    copy->keyIndex = source.keyIndex;
    if (beats < kMinBeatsPerMeasure) return copy;

    // The limits are the room of the arrays, not the source's measureCount. Clamping the end
    // against the start makes a reversed range an empty copy. In 4 beats, measures 2 to 4 (end
    // excluded) are beats 8..15 and cells 16..31, which go to 0..7 and 0..15.
    const int measureLimit = kMaxBeats / beats;
    firstMeasure = std::clamp(firstMeasure, 0, measureLimit);
    endMeasure = std::clamp(endMeasure, firstMeasure, measureLimit);
    copy->measureCount = endMeasure - firstMeasure;

    int to = 0;
    for (int from = firstMeasure * beats; from < endMeasure * beats; ++from, ++to) {
        copy->beatChords[to] = source.beatChords[from];
        copy->chordMarkA[to] = source.chordMarkA[from];
        copy->chordMarkB[to] = source.chordMarkB[from];
        const std::size_t toCell = 2 * static_cast<std::size_t>(to);
        const std::size_t fromCell = 2 * static_cast<std::size_t>(from);
        copy->cells[toCell] = source.cells[fromCell];
        copy->cells[toCell + 1] = source.cells[fromCell + 1];
        copy->ornaments[toCell] = source.ornaments[fromCell];
        copy->ornaments[toCell + 1] = source.ornaments[fromCell + 1];
    }
    // The copy starts mid-song: a hold at its very start has nothing to hold.
    if (copy->cells[0].slot[0] == slot::Hold) copy->cells[0].slot[0] = slot::Rest;
    return copy;
}

// Leaves the measure count, beats and key alone. Zeroed cells are not yet an empty score;
// ClearScore writes their rests and holds.
void SongData::ClearContent() {
    Zero(info);
    info.carriedB = 1;
    info.tempo = 120;
    Zero(songText);
    Zero(chordMarkA);
    Zero(chordMarkB);
    Zero(reservedA);
    Zero(reservedB);
    Zero(reservedC);
    Zero(beatChords);
    Zero(cells);
    ornaments.fill(0);
    for (auto& buffer : textBuffers) buffer.fill(0);
}

// The order matters: ClearScore reads the measure count, the beats and the key name, so they are
// set before it. An unknown key becomes key 0.
void SongData::Reset(int measures, int beats, int key, int newFormatWord, Reporter& reporter) {
    ClearContent();
    measureCount = measures;
    beatsPerMeasure = static_cast<std::int16_t>(beats);
    formatWord = static_cast<std::int16_t>(newFormatWord);
    keyIndex = key >= 0 && key < kKeyCount ? key : 0;
    SetKeyName(keyIndex);
    ClearScore(reporter);
}

void SongData::ClearScore(Reporter& reporter) {
    if (beatsPerMeasure <= 0) {
        reporter.Error(sgdt::kSongInfoError);
        return;
    }
    const int songBeats = BeatsInSong();
    // Runs over the whole arrays, so that beats behind the song's end are in a known state if the
    // song grows. Beats within the song start with the key name as their chord.
    for (int beat = 0; beat < kMaxBeats; ++beat) {
        SetFieldText(beatChords[beat].chordA,
                     beat < songBeats ? FieldText(keyName) : std::string_view(kBeyondSongChord));
        SetFieldText(beatChords[beat].chordB, "");
        MakeEmptyCell(beat, 0);
        MakeEmptyCell(beat, 1);
        chordMarkA[beat] = 0;
        chordMarkB[beat] = 0;
    }
    Zero(songText);
}

// One rest at the measure start is held by the other cells: in 4 beats, beats 0, 4 and 8 get a
// rest in their first half. Ornament marks stay, so a caller such as MoveBarLines clears them
// itself.
void SongData::MakeEmptyCell(int beat, int half) {
    if (beat < 0 || beat >= kMaxBeats || beatsPerMeasure <= 0) return;
    half = half == 0 ? 0 : 1;
    SongCell& cell = cells[2 * beat + half];
    const bool measureStart = beat % beatsPerMeasure == 0 && half == 0;
    cell.slot[0] = measureStart ? slot::Rest : slot::Hold;
    cell.slot[1] = slot::Hold;
    cell.slot[2] = slot::TwoPart;
    Zero(cell.lyric);
}

int SongData::BeatsInSong() const {
    if (measureCount <= 0 || beatsPerMeasure <= 0) return 0;
    // Multiplied in 64 bits, so that a large measure count cannot overflow before the cap.
    const std::int64_t beats = std::int64_t{measureCount} * beatsPerMeasure;
    return static_cast<int>(std::min<std::int64_t>(beats, kMaxBeats));
}

int SongData::CellsInSong() const { return 2 * BeatsInSong(); }

// Gives -1 outside the arrays, which the callers check. Cells behind the song's last measure are
// still valid, and a cellInMeasure past the measure runs on into the next. In 4 beats, measure 2,
// cell 3 is 2 * 8 + 3 = 19.
int SongData::CellIndex(int measure, int cellInMeasure) const {
    const std::int64_t index =
        std::int64_t{measure} * 2 * beatsPerMeasure + std::int64_t{cellInMeasure};
    if (index < 0 || index >= kMaxCells) return -1;
    return static_cast<int>(index);
}

SongCell SongData::GetCell(int measure, int cellInMeasure) const {
    const int index = CellIndex(measure, cellInMeasure);
    if (index < 0) {
        // Outside the arrays a reader gets a cell that only continues what sounded, with no
        // syllables.
        SongCell held{};
        held.slot[0] = slot::Hold;
        held.slot[1] = slot::Hold;
        held.slot[2] = slot::TwoPart;
        return held;
    }
    return cells[index];
}

bool SongData::SetCell(int measure, int cellInMeasure, const SongCell& cell) {
    const int index = CellIndex(measure, cellInMeasure);
    if (index < 0) return false;
    cells[index] = cell;
    return true;
}

// The length counts in cells, half a cell at a time, up to the first slot that is no hold or the
// song's end. A 60 held through its cell, followed by a cell with a hold and then a 62, is 1.0 +
// 0.5 = 1.5 long. The value may itself be a rest or a hold.
NoteSpan SongData::NoteAt(int measure, int cellInMeasure, int half) const {
    const int index = CellIndex(measure, cellInMeasure);
    if (index < 0) return {slot::Hold, 0.0};
    const int end = CellsInSong();
    const SongCell& cell = cells[index];
    auto continues = [](std::int32_t value) { return value == slot::Hold; };
    auto thirdContinues = [](std::int32_t value) {
        return value == slot::Hold || value == slot::TwoPart;
    };

    if (half != 0) {
        double length = 0.5;
        for (int next = index + 1; next < end; ++next) {
            if (!continues(cells[next].slot[0])) break;
            length += 0.5;
            if (!continues(cells[next].slot[1])) break;
            length += 0.5;
        }
        return {cell.slot[1], length};
    }

    // In the third slot the two-part mark also lets the note go on, since such a cell has no third
    // part to start anything.
    if (!continues(cell.slot[1]) || !thirdContinues(cell.slot[2])) return {cell.slot[0], 0.5};
    double length = 1.0;
    for (int next = index + 1; next < end; ++next) {
        if (!continues(cells[next].slot[0])) break;
        length += 0.5;
        if (!continues(cells[next].slot[1]) || !thirdContinues(cells[next].slot[2])) break;
        length += 0.5;
    }
    return {cell.slot[0], length};
}

bool SongData::HasOrnament(int measure, int cellInMeasure, int slot) const {
    const int index = CellIndex(measure, cellInMeasure);
    if (index < 0 || slot < 0 || slot >= kSlotsPerCell) return false;
    return (ornaments[static_cast<std::size_t>(index)] >> slot & 1) != 0;
}

void SongData::SetOrnament(int measure, int cellInMeasure, int slot, bool on) {
    const int index = CellIndex(measure, cellInMeasure);
    if (index < 0 || slot < 0 || slot >= kSlotsPerCell) return;
    std::uint8_t& marks = ornaments[static_cast<std::size_t>(index)];
    const auto bit = static_cast<std::uint8_t>(1u << slot);
    marks = on ? static_cast<std::uint8_t>(marks | bit) : static_cast<std::uint8_t>(marks & ~bit);
}

std::string SongData::LyricAt(int measure, int cellInMeasure, int half) const {
    const int index = CellIndex(measure, cellInMeasure);
    if (index < 0) return {};
    const char(&lyric)[kLyricBytes] = cells[index].lyric[half == 0 ? 0 : 1];
    return std::string(FieldText(lyric).substr(0, kLyricBytes - 1));
}

void SongData::SetLyric(int measure, int cellInMeasure, std::string_view text, int half,
                        Reporter& reporter) {
    const int index = CellIndex(measure, cellInMeasure);
    if (index < 0) return;
    // One byte of the field stays free behind the text, so a text of exactly kLyricBytes is cut as
    // well, but only a longer one is reported.
    if (text.size() >= kLyricBytes) {
        if (text.size() > kLyricBytes) reporter.Repair(sgdt::kLyricTooLong);
        // Cut on a character boundary so that no lone lead byte is left behind.
        text = Cp932Prefix(text, kLyricBytes - 1);
    }
    SetFieldText(cells[index].lyric[half == 0 ? 0 : 1], text);
}

// Turns a rest that follows a rest into a hold, so silence is written once and again at each
// measure start. The scan does not look before firstBeat and begins as if in silence. An
// endMeasure of -1 means the song's end.
void SongData::MergeRests(int firstBeat, int endMeasure) {
    if (beatsPerMeasure <= 0) return;
    if (endMeasure == -1) endMeasure = measureCount;
    const std::int64_t endBeat =
        std::clamp<std::int64_t>(std::int64_t{endMeasure} * beatsPerMeasure, 0, kMaxBeats);
    const int cellsPerMeasure = 2 * beatsPerMeasure;
    std::int32_t remembered = slot::Rest;
    for (int cell = 2 * std::clamp(firstBeat, 0, kMaxBeats); cell < 2 * endBeat; ++cell) {
        for (int s = 0; s < kSlotsPerCell; ++s) {
            std::int32_t& value = cells[cell].slot[s];
            const bool measureStart = s == 0 && cell % cellsPerMeasure == 0;
            if (value == slot::Rest && remembered == slot::Rest && !measureStart) {
                value = slot::Hold;
            } else if (IsNoteOrRest(value)) {
                remembered = value;
            }
        }
    }
}

// Lengthens a note over a rest of one slot when another note follows at once; a rest that is
// itself held stays. In a cell of 60, rest, two-part mark before a cell starting with 62, the rest
// becomes a hold of the 60.
void SongData::AbsorbShortRests() {
    const int positions = CellsInSong() * kSlotsPerCell;
    auto at = [this](int position) -> std::int32_t& {
        return cells[position / kSlotsPerCell].slot[position % kSlotsPerCell];
    };
    std::int32_t remembered = slot::Rest;
    for (int i = 0; i + 2 < positions; ++i) {
        std::int32_t& value = at(i);
        const std::int32_t next = at(i + 1);
        // The mark in the third slot takes no time, so the slot behind it decides.
        const bool noteFollows = IsNote(next) || (next == slot::TwoPart && IsNote(at(i + 2)));
        if (IsNote(remembered) && value == slot::Rest && noteFollows) {
            value = slot::Hold;
        } else if (IsNoteOrRest(value)) {
            remembered = value;
        }
    }
}

// Rewrites silent cells in two-part form, going forward because each cell depends on what sounds
// before it and on whether the cell before had three parts.
void SongData::NormaliseCells() {
    const int end = CellsInSong();
    std::int32_t remembered = slot::Rest;
    bool previousThreePart = false;
    for (int index = 0; index < end; ++index) {
        std::int32_t* s = cells[index].slot;
        // Copies of the slots as found: the tests below must not see what the lines between them
        // write.
        const std::int32_t a = s[0], b = s[1], c = s[2];
        if (previousThreePart && a == slot::Hold && remembered == slot::Rest) s[0] = slot::Rest;
        // A rest on the middle triplet changes nothing in silence, so the cell becomes a plain
        // two-part rest. After a note it ends that note and has to stay.
        if (a == slot::Hold && b == slot::Rest && c == slot::Hold) {
            if (remembered == slot::Rest) {
                s[0] = slot::Rest;
                s[1] = slot::Hold;
                s[2] = slot::TwoPart;
            }
            previousThreePart = true;
        } else {
            previousThreePart = c != slot::TwoPart;
        }
        if (a == slot::Rest &&
            ((b == slot::Rest && c == slot::Rest) || (b == slot::Hold && c == slot::Hold))) {
            s[1] = slot::Hold;
            s[2] = slot::TwoPart;
        }
        for (int k = 0; k < kSlotsPerCell; ++k) {
            if (IsNoteOrRest(s[k])) remembered = s[k];
        }
    }
    // Of the rests written over silent holds above, this leaves those at measure starts and turns
    // the others back into holds.
    MergeRests(0, -1);
}

// Without a note in the range the result is low 128 and high -1, so low > high means none. A
// negative endMeasure stands for the song's end, and a reversed range is empty.
NoteBounds SongData::NoteRange(int firstMeasure, int endMeasure) const {
    NoteBounds bounds{128, -1};
    if (beatsPerMeasure <= 0) return bounds;
    if (firstMeasure < 0) firstMeasure = 0;
    if (endMeasure < 0) endMeasure = measureCount;
    const std::int64_t cellsPerMeasure = 2 * std::int64_t{beatsPerMeasure};
    const std::int64_t first = std::min<std::int64_t>(firstMeasure * cellsPerMeasure, kMaxCells);
    const std::int64_t end =
        std::clamp<std::int64_t>(std::int64_t{endMeasure} * cellsPerMeasure, first, kMaxCells);
    for (std::int64_t index = first; index < end; ++index) {
        for (std::int32_t value : cells[index].slot) {
            if (!IsNote(value)) continue;
            bounds.low = std::min(bounds.low, static_cast<int>(value));
            bounds.high = std::max(bounds.high, static_cast<int>(value));
        }
    }
    return bounds;
}

// Notes leaving the MIDI range come back by octaves: 127 moved up by 2 becomes 117. Chords and key
// do not change. With lyricSlotsOnly, notes without a syllable keep their pitch.
void SongData::Transpose(int semitones, bool lyricSlotsOnly) {
    const int end = CellsInSong();
    for (int index = 0; index < end; ++index) {
        SongCell& cell = cells[index];
        for (int s = 0; s < kSlotsPerCell; ++s) {
            if (!IsNote(cell.slot[s])) continue;
            if (lyricSlotsOnly && cell.lyric[s][0] == 0) continue;
            cell.slot[s] = FoldIntoMidiRange(std::int64_t{cell.slot[s]} + semitones);
        }
    }
}

void SongData::SetChord(int measure, int beat, int rootIndex, int qualityIndex, int count, int mark,
                        bool toB, Reporter& reporter) {
    if (toB) count = 1;
    if (beatsPerMeasure <= 0) return;
    const std::int64_t first = std::int64_t{measure} * beatsPerMeasure + beat;
    // Both indices at -1 write the skip chord to the first beat's chord A alone, whatever count
    // and toB say; chord B and the marks stay.
    if (rootIndex == -1 && qualityIndex == -1) {
        if (first >= 0 && first < kMaxBeats) SetFieldText(beatChords[first].chordA, kSkipChord);
        return;
    }
    if (rootIndex < 0 || rootIndex >= static_cast<int>(ChordRoots.size()) || qualityIndex < 0 ||
        qualityIndex >= static_cast<int>(ChordQualities.size())) {
        reporter.Error(sgdt::kSongInfoError);
        return;
    }
    std::string symbol(ChordRoots[rootIndex]);
    symbol += ChordQualities[qualityIndex];
    const auto markByte = static_cast<std::uint8_t>(mark);

    for (int i = 0; i < count; ++i) {
        const std::int64_t b = first + i;
        if (b < 0 || b >= kMaxBeats) continue;
        BeatChord& chord = beatChords[b];
        if (toB) {
            // An empty chord B stands for the same chord as A, so an equal one is not written out.
            SetFieldText(chord.chordB, FieldText(chord.chordA) == symbol ? "" : symbol);
            chordMarkB[b] = markByte;
            continue;
        }
        // Has to be read before chord A and its mark are overwritten.
        const bool bFollowsA = chord.chordB[0] == 0 && chordMarkA[b] == chordMarkB[b];
        SetFieldText(chord.chordA, symbol);
        chordMarkA[b] = markByte;
        const bool lastBeat = i == count - 1;
        // A chord B on the last beat of the run is kept. On the beats before it, B is cleared when
        // it carries the new mark, while a B with another mark stays.
        if (lastBeat && chord.chordB[0] != 0) continue;
        if (chordMarkB[b] == markByte || bFollowsA) {
            SetFieldText(chord.chordB, "");
            chordMarkB[b] = markByte;
        }
    }
}

// The name must match exactly; an unknown one gives 0, the same as the first key.
int SongData::KeyIndexOf(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (KeyTable[i].name == name) return i;
    }
    return 0;
}

// Writes the name only, so callers set keyIndex themselves. Names that do not end in "m" get a
// space behind them.
void SongData::SetKeyName(int key) {
    if (key < 0 || key >= kKeyCount) key = 0;
    std::string name(KeyTable[key].name);
    if (name.back() != 'm') name += ' ';
    SetFieldText(keyName, name);
}

}  // namespace kotoriba
