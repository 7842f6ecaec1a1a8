#pragma once
// Editing a song: the operations a player uses to correct a score, each on
// the note or rest that starts in one slot. Every operation keeps the song in
// the shape an import gives it (one rest a silence, a rest at every measure
// start, two-part cells wherever no triplet is used) and returns false,
// changing nothing, where it cannot be done. No Qt.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "song/song_data.h"

namespace kotoriba {

// A slot of the song: the cell counted from the song's start, and 0..2.
struct SlotPosition {
    int cell = 0;
    int slot = 0;
    auto operator<=>(const SlotPosition&) const = default;
};

// Where a note or a rest starts, in score order.
bool IsStart(const SongData& song, SlotPosition position);
// The start of what sounds at position (itself when it is one); nothing outside the song.
std::optional<SlotPosition> StartAt(const SongData& song, SlotPosition position);
std::optional<SlotPosition> NextStart(const SongData& song, SlotPosition position);
std::optional<SlotPosition> PreviousStart(const SongData& song, SlotPosition position);
// The first start of a measure (every measure has one: its first slot).
std::optional<SlotPosition> FirstStartOf(const SongData& song, int measure);
int MeasureOf(const SongData& song, SlotPosition position);
// The sixteenths the note or rest at start lasts (a triplet slot counts 2/3).
double SixteenthsOf(const SongData& song, SlotPosition start);

// The import's shape again after cells were changed by hand.
void Canonicalise(SongData& song);

// The note (or rest) at start becomes note 0..127.
bool SetPitch(SongData& song, SlotPosition start, int note);
// The note at start moves by semitones; false when it would leave 0..127.
bool ShiftPitch(SongData& song, SlotPosition start, int semitones);
// The note at start becomes a rest; its syllable goes.
bool MakeRest(SongData& song, SlotPosition start);
// The note at start becomes two notes of half its length each (an eighth two
// sixteenths, a quarter two eighths); false for a sixteenth or a rest.
bool SplitInTwo(SongData& song, SlotPosition start);
// The first eighth of the note at the start of a cell becomes three sixteenth
// triplets (what sounded after that eighth stays with the third).
bool SplitInThree(SongData& song, SlotPosition start);
// The note or rest at start takes in the one after it.
bool JoinWithNext(SongData& song, SlotPosition start);
// The note or rest at start holds on to the end of the next cell (or of its
// own, when it ends inside one); what it then covers is taken over.
bool HoldIntoNextCell(SongData& song, SlotPosition start);
// The reverse: the note ends a cell earlier (or where its last cell begins),
// a rest after it.
bool ShortenByACell(SongData& song, SlotPosition start);

// The syllable under the note at start (slot 0 or 1 of its cell: the ones the
// score shows), CP932 of at most 7 bytes; empty removes it.
bool SetSyllable(SongData& song, SlotPosition start, std::string_view cp932);

// The chord of a beat, and of the beats after it that had the same one, until
// the chord changes: a chord symbol of the tables ("Am", "F#7", "Bb" spelled
// with a sharp), or empty for no chord ("Skip"). False for any other text.
bool SetBeatChord(SongData& song, int beat, std::string_view text);

// Inserts count empty measures before measure at (at = measureCount appends);
// false when the song would hold more than the 1024 beats.
bool InsertMeasures(SongData& song, int at, int count);
// Deletes count measures from at; a song keeps at least one measure.
bool DeleteMeasures(SongData& song, int at, int count);

// The song information a player edits. Texts are CP932.
struct SongInformation {
    std::string title;     // at most 63 bytes
    std::string composer;  // at most 63 bytes
    std::string lyricist;  // at most 127 bytes
    int tempo = 120;       // kMinSongTempo..kMaxSongTempo
    int beatsPerMeasure = 4;
    int keyIndex = 0;
    bool operator==(const SongInformation&) const = default;
};
inline constexpr std::size_t kMaxTitleBytes = 63;
inline constexpr std::size_t kMaxComposerBytes = 63;
inline constexpr std::size_t kMaxLyricistBytes = 127;

SongInformation InformationOf(const SongData& song);
// Sets the information. A new metre keeps every note at its time and draws
// the bar lines anew (the last measure filled with rest); a new key changes
// the key only, not the notes. False, changing nothing, for a text too long,
// a value out of range, or a metre the 1024 beats cannot hold.
bool SetInformation(SongData& song, const SongInformation& information);

// A new song of measures empty measures of beats beats in key: rests, the
// key's chord on every beat, tempo 120.
std::unique_ptr<SongData> NewSong(int beats, int measures, int key = 0);

}  // namespace kotoriba
