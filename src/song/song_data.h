#pragma once
// SongData: one song as a score of measures, beats and eighth-note cells, with
// a chord pair per beat, the song information, the key and a free text. Texts
// are CP932 bytes. The object is large and always lives on the heap.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "report/reporter.h"

namespace kotoriba {

// Capacities fixed by the arrays. Every walk over the score stays inside them.
inline constexpr int kMaxBeats = 1024;
inline constexpr int kMaxCells = 2048;
inline constexpr int kSlotsPerCell = 3;
inline constexpr int kLyricBytes = 8;  // a syllable of at most 7 bytes and its terminator
inline constexpr int kChordBytes = 8;
inline constexpr int kSongTextBytes = 2048;
inline constexpr int kTextBufferCount = 12;
inline constexpr int kTextBufferBytes = 2048;
inline constexpr int kKeyNameBytes = 16;
inline constexpr int kMinBeatsPerMeasure = 1;
inline constexpr int kMaxBeatsPerMeasure = 8;
// The tempos a song plays at and keeps in its file, in beats per minute.
inline constexpr int kMinSongTempo = 30;
inline constexpr int kMaxSongTempo = 340;

// Slot values other than a MIDI note 0..127.
namespace slot {
inline constexpr std::int32_t Rest = -1;     // a rest starts here
inline constexpr std::int32_t Hold = -2;     // what sounded before goes on
inline constexpr std::int32_t TwoPart = -3;  // slot 2 only: the cell is two sixteenths
}  // namespace slot

// One eighth note: two sixteenths (slot 2 is TwoPart) or three triplet sixteenths.
struct SongCell {
    std::int32_t slot[kSlotsPerCell];
    char lyric[kSlotsPerCell][kLyricBytes];  // zero-terminated CP932 syllables
};
static_assert(sizeof(SongCell) == 36);

struct BeatChord {
    char chordA[kChordBytes];  // "----" beyond the song, "Skip" for no chord
    char chordB[kChordBytes];  // an alternative, empty when there is none
};
static_assert(sizeof(BeatChord) == 16);

// The song information, laid out as in a song file. Each text area holds a
// zero-terminated CP932 text at its start; the composer and title areas hold
// a second text from byte 33 on, which this program keeps but never shows.
// The song file gives the numbers other than the tempo no meaning this
// program acts on: they are carried with the song (repaired to their
// defaults when damaged) and named by their place.
struct SongInfo {
    char composer[64];
    char lyricist[128];
    std::int32_t carriedA;  // default 0
    std::int32_t carriedB;  // default 1
    std::int32_t tempo;     // beats per minute, default 120
    std::int32_t carriedC;  // 0..127, default 0
    std::int32_t carriedD;  // any value
    std::int32_t carriedE;  // default 0
    char reserved[40];      // not interpreted
    char title[64];
};
static_assert(sizeof(SongInfo) == 320);

inline constexpr int kReservedABytes = 512;
inline constexpr int kReservedBBytes = 1024;
inline constexpr int kReservedCBytes = 22732;

// The text at the start of a fixed field: up to its first zero byte, never
// beyond the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != 0) ++length;
    return std::string_view(field, length);
}

// Copies text into a fixed field, cut to N - 1 bytes and zero-filled.
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
    std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < N; ++i) field[i] = i < length ? text[i] : 0;
}

// Folds value by octaves into the MIDI notes 0..127 in one step: a note shifted
// by a key, or a damaged slot value far outside the notes.
std::int32_t FoldIntoMidiRange(std::int64_t value);

// A slot value and how long it lasts, in eighth notes.
struct NoteSpan {
    std::int32_t value;
    double lengthInEighths;
};

// Lowest and highest note of a range of measures; 128 and -1 when it holds none.
struct NoteBounds {
    int low;
    int high;
};

class SongData {
  public:
    // The CreateEmpty state: 0 measures of 4/4, key C, every array zeroed.
    SongData();
    virtual ~SongData();
    SongData(const SongData&) = delete;
    SongData& operator=(const SongData&) = delete;

    static std::unique_ptr<SongData> CreateEmpty();
    // A song made of source's measures firstMeasure .. endMeasure - 1.
    static std::unique_ptr<SongData> CopyMeasures(const SongData& source, int firstMeasure,
                                                  int endMeasure);

    // Clears everything and gives measures empty measures of beats beats in key
    // (beats below 1: SGDT, and no cells).
    void Reset(int measures, int beats, int key, int formatWord, Reporter& reporter);
    // Empty cells and the key's tonic chord on every beat; songText emptied.
    void ClearScore(Reporter& reporter);
    // Stores the empty cell of half h of beat b: a rest at a measure start, else holds.
    void MakeEmptyCell(int beat, int half);

    // A copy of the cell; outside the 2048 cells, a held cell.
    SongCell GetCell(int measure, int cellInMeasure) const;
    // False, storing nothing, outside the 2048 cells.
    bool SetCell(int measure, int cellInMeasure, const SongCell& cell);
    // The value of slot 0 (half 0) or slot 1 (half 1) and how long it sounds;
    // outside the 2048 cells, Hold of no length.
    NoteSpan NoteAt(int measure, int cellInMeasure, int half) const;
    // True when the note that starts in slot of the cell carries an ornament
    // (a trill, roll, turn or mordent), shown as a small "tr" beside its sign.
    bool HasOrnament(int measure, int cellInMeasure, int slot) const;
    void SetOrnament(int measure, int cellInMeasure, int slot, bool on);
    // Lyric 0 (half 0) or lyric 1 (any other half), at most 7 bytes.
    std::string LyricAt(int measure, int cellInMeasure, int half) const;
    // Stores a lyric of at most 7 bytes; a longer text is cut and reported.
    void SetLyric(int measure, int cellInMeasure, std::string_view text, int half,
                  Reporter& reporter);

    // Turns every rest that follows a rest into a hold (a measure start keeps its rest).
    // endMeasure -1 means measureCount.
    void MergeRests(int firstBeat, int endMeasure);
    // A one-slot rest between two notes becomes part of the first note.
    void AbsorbShortRests();
    // Gives an imported score its canonical shape, then MergeRests over the song.
    void NormaliseCells();
    // firstMeasure < 0 means 0; endMeasure < 0 means measureCount.
    NoteBounds NoteRange(int firstMeasure, int endMeasure) const;
    // Moves every note by semitones, folded by octaves into 0..127.
    void Transpose(int semitones, bool lyricSlotsOnly);
    // Writes a chord symbol (ChordRoots + ChordQualities) on count beats.
    void SetChord(int measure, int beat, int rootIndex, int qualityIndex, int count, int mark,
                  bool toB, Reporter& reporter);
    // First KeyTable index whose name is name, else 0.
    static int KeyIndexOf(std::string_view name);
    // keyName = the key's name, followed by a space unless it ends in "m".
    void SetKeyName(int key);

    // Beats and cells that the walks cover: measureCount x beatsPerMeasure, kept
    // inside the arrays whatever the fields hold.
    int BeatsInSong() const;
    int CellsInSong() const;
    // measure x 2 x beatsPerMeasure + cellInMeasure, or -1 outside the 2048 cells.
    int CellIndex(int measure, int cellInMeasure) const;

    BeatChord beatChords[kMaxBeats];
    SongCell cells[kMaxCells];
    SongInfo info;
    std::int32_t measureCount = 0;
    std::int16_t beatsPerMeasure = 4;
    std::int16_t formatWord = 0;  // carried from the song file, not interpreted
    std::int32_t keyIndex = 0;    // 0..29 into KeyTable
    char songText[kSongTextBytes];
    std::uint8_t chordMarkA[kMaxBeats];
    std::uint8_t chordMarkB[kMaxBeats];
    std::uint8_t reservedA[kReservedABytes];
    std::uint8_t reservedB[kReservedBBytes];
    std::uint8_t reservedC[kReservedCBytes];
    char keyName[kKeyNameBytes];
    std::string sourcePath;  // the file the song was loaded from, "" otherwise
    // The ornament marks, one bit per slot (bit k for slot k) of each cell. The
    // song file has no place for them: they come with an import.
    std::array<std::uint8_t, kMaxCells> ornaments{};
    // Texts that the file loader takes out of the lyrics of non-note slots.
    std::array<std::array<char, kTextBufferBytes>, kTextBufferCount> textBuffers;

  private:
    // Zeroes every array and text; SongInfo gets its defaults.
    void ClearContent();
};

// A slot value is a note when it is 0..127.
inline bool IsNote(std::int32_t value) { return value >= 0; }

}  // namespace kotoriba
