#pragma once
// The chord and key pass of the import: the piece is cut into units of two
// beats; the key is found from the onsets of the pitch classes, and every unit
// gets a chord name from the notes that sound in it. The beat chords of a song
// are then filled from those names or from the XF chord events of a karaoke file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/channel_analysis.h"
#include "midi/midi_track.h"

namespace kotoriba {

class SongData;

// Unit names kept: 8192 units of a half note are 4096 measures of 4/4, far beyond
// what a song holds. Units past it are still counted but not named.
inline constexpr std::int32_t kMaxChordUnits = 8192;
// A unit name holds at most this many characters.
inline constexpr std::size_t kMaxUnitNameLength = 17;
inline constexpr std::string_view kUnknownChord = "UnKnown";

struct KeyDetection {
    int tonic = 0;        // pitch class, C = 0
    std::string keyName;  // a KeyTable name: "C", "Am", "Eb", ...
    // "xxxx" and one character per pitch class C..B: '9' for the seven most
    // frequent pitch classes of the piece, '0' for the others.
    std::string scalePattern;
};

// What the file says about its key besides the onset counts.
struct KeyEvidence {
    int firstMelody = -1;  // pitch classes, -1 for none
    int lastMelody = -1;
    int lastBass = -1;
    std::optional<int> signature;  // the first key signature: sharps, negative for flats
    bool signatureMinor = false;
};

// The first and last notes of the melody channel (the first one whose role is
// Melody), the last note of the bass channels and the first key signature.
KeyEvidence FindKeyEvidence(const MidiTrack& track,
                            const std::array<ChannelRole, kChannelCount>& roles);

// Counts the onsets of every pitch class (drums, graces and ornament notes
// excepted) in whole units of unitLength ticks, ranks the pitch classes (the
// scale pattern), and scores every major and minor key: how strongly its
// tonic triad sounds and the melody and bass come home to its tonic, less
// the onsets outside its scale. The best scoring key is the key.
KeyDetection DetectKey(const MidiTrack& track, std::int32_t unitLength,
                       const KeyEvidence& evidence = {});

// The sounding ticks of one unit, per pitch class and role.
struct ChordAccumulator {
    std::array<std::int64_t, 12> melody{};
    std::array<std::int64_t, 12> bass{};
    std::array<std::int64_t, 12> accompaniment{};
    int firstMelody = -1;  // pitch classes, -1 for none
    int lastMelody = -1;
    int firstBass = -1;
};

// The chord named for one unit: a root, one of the chord shapes the recogniser
// knows, and its name ("C", "Am7", "G7", "F#dim", "ConE": root, quality marks,
// and "on" with the bass note for an inverted triad).
struct UnitChord {
    int root = -1;   // pitch class, -1 when nothing sounded
    int shape = -1;  // index into the recogniser's chord shapes
    std::string name = std::string(kUnknownChord);
};

// Names the chord of one unit from the pitch classes that sound in it. A unit in
// which nothing sounds continues the previous chord ("UnKnown" before any).
UnitChord NameUnit(const ChordAccumulator& unit, std::string_view scalePattern,
                   const UnitChord& previous);

struct ChordAnalysis {
    std::int64_t units = 0;       // N: units of unitLength ticks that the track spans
    std::int32_t unitLength = 0;  // U = 2 x res
    KeyDetection key;
    std::vector<std::string> unitNames;  // the first min(N, kMaxChordUnits) units
};

// Both walks over a Notes track at res ticks per quarter; notes weigh by the
// roles of their channels (Melody, Bass, Accompaniment; others are ignored).
ChordAnalysis AnalyseChords(const MidiTrack& track,
                            const std::array<ChannelRole, kChannelCount>& roles, std::int32_t res);

// Maps a chord suffix to one of the 21 ChordQualities.
std::string_view NormaliseQuality(std::string_view suffix);

// Beat chords of the song from the unit names, unitBeats beats per unit; units
// without a name take the song's key.
void ChordsFromAnalysis(const std::vector<std::string>& unitNames, int measures, int beats,
                        int unitBeats, SongData& song, Reporter& reporter);

// The XF chord table: the quality of an XF chord type byte (types above 34 are major).
std::string_view XfChordQuality(int type);
// True when the track holds an XF chord event (meta 127 beginning 43 7B 01).
bool HasXfChords(const MidiTrack& track);
// Beat chords of the song from the XF chord events of a track at res ticks per quarter.
void ChordsFromXf(const MidiTrack& track, std::int32_t res, SongData& song, Reporter& reporter);

}  // namespace kotoriba
