#pragma once
// Reads a MusicXML score (.musicxml or .xml, or the compressed .mxl container)
// into what the import needs of it: the parts with their names, instruments,
// ranges and melody (the first voice of the top staff, so a keyboard part's
// right hand; the top note of a chord, tied notes joined, grace and cue notes
// left out, ornaments marked) and chord symbols, and the score's metre, key
// (the mode of a modal tune as its major or minor key), first tempo, pickup,
// title, composer and lyricist. Partwise and timewise files are both read.
//
// Hostile files are refused with a message: at most kMaxMusicXmlBytes of XML
// (counted while the container's entry inflates), no DTD or external entity is
// ever loaded (pugixml knows only the predefined entities).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/diagnostic.h"
#include "song/song_tables.h"

namespace kotoriba {

inline constexpr std::size_t kMaxMusicXmlBytes = std::size_t{16} * 1024 * 1024;

// The <software> of the scores this program writes (followed by nothing or a version).
inline constexpr std::string_view kMusicXmlSoftware = "Kotoriba";

enum class MusicXmlStatus {
    Ok,
    CannotOpen,
    TooLarge,
    BadContainer,     // not a zip, or no readable container.xml
    MissingRootFile,  // the container names a file it does not hold
    BadXml,
    NotAScore,  // well-formed XML, but neither score-partwise nor score-timewise
};

enum class Syllabic { Single, Begin, Middle, End };

// One melody note: start and length in quarter notes from the start of the
// score (the first measure, a pickup included, starts at 0).
struct MusicXmlNote {
    double start = 0;
    double length = 0;
    int pitch = 60;     // MIDI note number, sounding (transposition applied)
    std::string lyric;  // UTF-8, the part's first verse; empty when none
    Syllabic syllabic = Syllabic::Single;
    bool ornament = false;  // a trill, turn, mordent or shake on the note

    bool operator==(const MusicXmlNote&) const = default;
};

// A chord symbol (<harmony>): its start in quarter notes from the start of
// the score, and the chord; none for "no chord" (N.C.).
struct MusicXmlChord {
    double start = 0;
    std::optional<ChordSymbol> symbol;

    bool operator==(const MusicXmlChord&) const = default;
};

struct MusicXmlPart {
    std::string id;
    std::string name;        // UTF-8
    std::string instrument;  // UTF-8, the first score-instrument
    int program = 0;         // 1..128 from midi-instrument, 0 when none
    std::vector<MusicXmlNote> melody;
    std::vector<MusicXmlChord> chords;  // in time order
    int low = 128;                      // lowest and highest melody note; 128 and -1 when none
    int high = -1;
    bool hasLyrics = false;
    int graces = 0;  // grace notes of the melody's voice, which take no time
};

struct MusicXmlScore {
    std::string title;  // UTF-8: work-title, else movement-title, else the title credit
    std::string composer;
    std::string lyricist;
    std::string software;  // the encoding's first <software>
    std::vector<MusicXmlPart> parts;
    // From the first part that states them.
    int beats = 4;
    int beatType = 4;
    bool metreChanges = false;  // a later time signature has another measure length
    int fifths = 0;             // concert key, sharps positive
    KeyMode mode = KeyMode::Major;
    double tempo = 0;   // quarter notes per minute; 0 when the score states none
    double pickup = 0;  // length in quarters of an implicit first measure, 0 when none
    double length = 0;  // the score's length in quarters
};

struct MusicXmlRead {
    MusicXmlStatus status = MusicXmlStatus::Ok;
    std::optional<Diagnostic> problem;  // why it was not read; none when Ok
    std::string message;                // its words, UTF-8; empty when Ok
    std::string detail;                 // the XML parser's words beside it, or empty
    MusicXmlScore score;
};

// The file at path: an .mxl container by its extension or its zip signature,
// else XML.
MusicXmlRead ReadMusicXmlFile(const std::filesystem::path& path);
// The same from bytes in memory.
MusicXmlRead ReadMusicXml(std::span<const std::uint8_t> bytes);

// True for the extensions the MusicXML reader takes (musicxml, xml, mxl, any case).
bool IsMusicXmlPath(const std::filesystem::path& path);

}  // namespace kotoriba
