/*
 * Turns a song's table of cells into MusicXML text and saves it either plain or zipped as an .mxl
 * container. The slots first become timed events, with holds merged into what they hold; these are
 * then cut into pieces that single note symbols can show, split at bar lines and triplet edges.
 * The pieces are written measure by measure as a pugixml tree, with the chord symbols merged in by
 * time. Times are integer divisions of a quarter note throughout, so no rounding occurs. Events
 * must be added in time order before the measures are fetched, and lyrics stay views until they
 * are written, so the song has to outlive the whole conversion.
 */
#include "import/musicxml_writer.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>

#include "import/musicxml_harmony.h"
#include "song/cp932.h"
#include "song/song_data.h"
#include "song/song_tables.h"

namespace kotoriba {
namespace {

// Divisions of a quarter note: a sixteenth is 3, a sixteenth triplet 2.
constexpr std::int64_t kDivisions = 12;
// A cell lasts an eighth, 6 divisions, which splits evenly into two slots of 3 or three slots of
// 2. A change to kDivisions has to keep both splits whole, and the literal lengths in
// kStraightValues and StraightValueAt are tied to it as well.
constexpr std::int64_t kCellDivisions = kDivisions / 2;
constexpr std::int64_t kSixteenth = 3;
constexpr std::int64_t kTripletSixteenth = 2;

// Used both as the zip entry's name and as the full-path in container.xml, which must agree for a
// reader to find the score.
constexpr std::string_view kScorePath = "score.musicxml";
constexpr std::string_view kMimeType = "application/vnd.recordare.musicxml";

// A note or rest of the song: its value (a note, or Rest) from start to end
// in divisions from the song's start.
struct Event {
    // Half-open range: end is the first division after the event, and so the start of the next
    // one.
    std::int64_t start;
    std::int64_t end;
    std::int32_t value;
    // A view, not a copy: the text it points to must live until the XML has been built.
    std::string_view lyric;  // CP932, of the slot it starts in
    bool ornament = false;   // a trill, turn or mordent (the score's "tr")
};

// A three-part cell whose second and third slots hold is an eighth like a
// two-part one; any other needs triplets.
bool IsTripletCell(const SongCell& cell) {
    // A third slot marked TwoPart means two sixteenths. Note, Hold, Hold is one plain eighth;
    // note, Hold, note is 4 + 2 divisions and needs the triplet.
    return cell.slot[2] != slot::TwoPart &&
           !(cell.slot[1] == slot::Hold && cell.slot[2] == slot::Hold);
}

// The song's slots as notes and rests, holds joined to what they hold. As
// the song is played: a damaged value is a rest, and holds at the very
// start rest.
std::vector<Event> EventsOf(const SongData& song) {
    // The events come out in time order and without gaps, since each slot either opens an event or
    // lengthens the last one. Two rests in a row stay separate events unless the second slot is a
    // hold.
    std::vector<Event> events;
    const int cells = song.CellsInSong();
    for (int index = 0; index < cells; ++index) {
        const SongCell& cell = song.cells[index];
        const bool twoPart = cell.slot[2] == slot::TwoPart;
        const int slots = twoPart ? 2 : kSlotsPerCell;
        const std::int64_t length = twoPart ? kSixteenth : kTripletSixteenth;
        for (int s = 0; s < slots; ++s) {
            // For example, the second slot of a two-part cell 4 starts at 4 * 6 + 1 * 3 = 27 and
            // ends at 30.
            const std::int64_t start = index * kCellDivisions + s * length;
            std::int32_t value = cell.slot[s];
            // Moving the end of the last event is what joins a hold, across cells and bar lines
            // alike. With no event yet there is nothing to lengthen, so the slot falls through and
            // is stored as an event of its own.
            if (value == slot::Hold && !events.empty()) {
                events.back().end = start + length;
                continue;
            }
            // Runs after the hold test, because special slot values would otherwise be turned into
            // rests before they could be recognised.
            if (value < 0 || value > 127) value = slot::Rest;
            const std::string_view lyric = IsNote(value) ? FieldText(cell.lyric[s]) : "";
            // Bit s of the cell's ornament byte belongs to slot s. Ornament bits on rests are
            // dropped, as are lyrics.
            const bool ornament =
                IsNote(value) && (song.ornaments[static_cast<std::size_t>(index)] >> s & 1);
            events.push_back({start, start + length, value, lyric, ornament});
        }
    }
    return events;
}

// One notated note or rest: a piece of an event within a measure.
struct Piece {
    // The measure counts from 0, and start is relative to it, unlike the times of an Event, which
    // count from the song's start.
    std::size_t measure = 0;
    std::int64_t start = 0;  // divisions from the measure's start
    std::int64_t length = 0;
    std::int32_t value = slot::Rest;
    // Empty for a rest that fills the measure, in which case no type element is written.
    std::string_view type;  // "quarter", "16th"...
    int dots = 0;
    // The length of a triplet piece is its sounding length: 2 divisions for a triplet 16th, 4 for
    // a triplet eighth.
    bool triplet = false;
    bool tupletStart = false, tupletStop = false;
    // A piece in the middle of a split note has both ties set.
    bool tieStop = false, tieStart = false;
    bool wholeMeasureRest = false;
    bool ornament = false;
    std::string_view lyric;
};

// The length includes the dots: a dotted quarter is 12 + 6 = 18.
struct NoteValue {
    std::int64_t length;
    std::string_view type;
    int dots;
};
// Longest first; each is taken where it starts on its beat (a quarter or
// longer, or a dotted eighth) or its eighth.
constexpr std::array<NoteValue, 8> kStraightValues = {{{48, "whole", 0},
                                                       {36, "half", 1},
                                                       {24, "half", 0},
                                                       {18, "quarter", 1},
                                                       {12, "quarter", 0},
                                                       {9, "eighth", 1},
                                                       {6, "eighth", 0},
                                                       {3, "16th", 0}}};

// Picks the longest value that fits in what remains and may start at this position within the
// measure. An eighth-and-a-half-beat note shows the effect: at position 6 with 18 remaining, the
// dotted quarter and the quarter are off the beat, so an eighth is taken; at 12 with 12 remaining
// a quarter follows, and the two are tied.
NoteValue StraightValueAt(std::int64_t position, std::int64_t remaining) {
    for (const NoteValue& value : kStraightValues) {
        if (value.length > remaining) continue;
        // Values of 9 or more must start on a quarter, an eighth on a multiple of 6 and a 16th on
        // a multiple of 3.
        const std::int64_t grid = value.length >= 9 ? kDivisions : value.length == 6 ? 6 : 3;
        if (position % grid == 0) return value;
    }
    // The loop finds a value whenever position and remaining are multiples of 3 and something
    // remains, which holds for the segments outside triplet cells.
    return kStraightValues.back();
}

// Collects the notated pieces of each measure. Add splits one event after another; Measures then
// marks the tuplets, which needs the finished neighbours of a piece, so it is called once all
// events are in.
class MeasurePieces {
  public:
    // Needs at least one beat per measure, since times are divided by the measure length. There is
    // room for one measure even when the song has none, so that an empty song can still hold a
    // rest.
    MeasurePieces(const SongData& song, std::vector<bool> tripletCells)
        : measureLength_(song.beatsPerMeasure * kDivisions),
          tripletCells_(std::move(tripletCells)),
          measures_(static_cast<std::size_t>(std::max(song.measureCount, 1))) {}

    // Events must arrive in time order, because pieces are appended to their measure and later
    // written in that order. They must also end within the song's measures, as the measure index
    // is not checked. With 4 beats (48 divisions), a note from 42 to 54 becomes an eighth in
    // measure 0 tied to an eighth in measure 1.
    void Add(const Event& event) {
        std::vector<Piece> pieces;
        for (std::int64_t at = event.start; at < event.end;) {
            const std::int64_t end = SegmentEnd(at, event.end);
            AddSegment(at, end, event.value, pieces);
            at = end;
        }
        // The ties are set after the whole event is cut, since only then is it known which piece
        // is last. Rests are split in the same way but never tied.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            pieces[i].tieStop = IsNote(event.value) && i > 0;
            pieces[i].tieStart = IsNote(event.value) && i + 1 < pieces.size();
        }
        // A split note is struck once, so its syllable and ornament go on the first piece alone.
        if (!pieces.empty()) {
            pieces.front().lyric = event.lyric;
            pieces.front().ornament = event.ornament;
        }
        for (const Piece& piece : pieces) measures_[piece.measure].push_back(piece);
    }

    // The measures' pieces, with the tuplets of every triplet cell marked.
    std::vector<std::vector<Piece>>& Measures() {
        // Marking again gives the same flags, so a repeated call does no harm. The reference
        // points into this object and lasts no longer than it.
        for (auto& pieces : measures_) MarkTuplets(pieces);
        return measures_;
    }
    std::int64_t MeasureLength() const { return measureLength_; }

  private:
    // Any cell outside the table counts as not being a triplet, so callers need no range check.
    bool Triplet(std::int64_t cell) const {
        return cell >= 0 && cell < static_cast<std::int64_t>(tripletCells_.size()) &&
               tripletCells_[static_cast<std::size_t>(cell)];
    }

    // Where the piece that starts at at must end: at the bar line, and at the
    // edges of a triplet cell.
    std::int64_t SegmentEnd(std::int64_t at, std::int64_t end) const {
        // The result is always later than at, which keeps the loop in Add moving. If cell 2 is a
        // triplet, a note from 0 to 24 is cut at 12, again at the next cell edge, 18, and then
        // runs on to 24.
        const std::int64_t cell = at / kCellDivisions;
        end = std::min(end, (at / measureLength_ + 1) * measureLength_);
        if (Triplet(cell)) return std::min(end, (cell + 1) * kCellDivisions);
        // A straight stretch may span many cells, but it has to stop at the first triplet cell
        // because the two kinds are notated differently.
        for (std::int64_t next = cell + 1; next * kCellDivisions < end; ++next) {
            if (Triplet(next)) return next * kCellDivisions;
        }
        return end;
    }

    // Cuts one segment from SegmentEnd into note values. The segment lies within one measure and
    // either inside one triplet cell or wholly outside such cells, so its start alone decides
    // which case applies.
    void AddSegment(std::int64_t from, std::int64_t to, std::int32_t value,
                    std::vector<Piece>& pieces) {
        const std::size_t measure = static_cast<std::size_t>(from / measureLength_);
        const std::int64_t measureStart = static_cast<std::int64_t>(measure) * measureLength_;
        auto add = [&](std::int64_t start, std::int64_t length, std::string_view type, int dots,
                       bool triplet) {
            Piece piece;
            piece.measure = measure;
            piece.start = start - measureStart;
            piece.length = length;
            piece.value = value;
            piece.type = type;
            piece.dots = dots;
            piece.triplet = triplet;
            pieces.push_back(piece);
        };
        // A segment here is 2 or 4 divisions long: a full 6 would mean that slots two and three
        // both hold, and IsTripletCell rejects that. A length of 4 is written as an eighth, whose
        // 6 divisions are played in the ratio 2:3.
        if (Triplet(from / kCellDivisions)) {
            add(from, to - from, to - from == kTripletSixteenth ? "16th" : "eighth", 0, true);
            return;
        }
        // An empty type marks the rest as belonging to the whole bar whatever the metre. A long
        // held rest gets one of these for each full bar it covers, as SegmentEnd has already cut
        // it at the bar lines.
        if (!IsNote(value) && from == measureStart && to - from == measureLength_) {
            add(from, to - from, "", 0, false);
            pieces.back().wholeMeasureRest = true;
            return;
        }
        for (std::int64_t at = from; at < to;) {
            const NoteValue v = StraightValueAt(at - measureStart, to - at);
            add(at, v.length, v.type, v.dots, false);
            at += v.length;
        }
    }

    // Opens a bracket at the first piece of each triplet cell and closes it at the last. Comparing
    // cell numbers, not just the triplet flag, gives two neighbouring triplet cells a bracket each
    // instead of one across both.
    static void MarkTuplets(std::vector<Piece>& pieces) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].triplet) continue;
            const std::int64_t cell = pieces[i].start / kCellDivisions;
            const auto sameCell = [&](std::size_t k) {
                return k < pieces.size() && pieces[k].triplet &&
                       pieces[k].start / kCellDivisions == cell;
            };
            pieces[i].tupletStart = i == 0 || !sameCell(i - 1);
            pieces[i].tupletStop = !sameCell(i + 1);
        }
    }

    std::int64_t measureLength_;
    std::vector<bool> tripletCells_;
    std::vector<std::vector<Piece>> measures_;
};

// --- Writing the XML ---------------------------------------------------------

// A song text as XML may hold it: UTF-8 without control characters.
std::string XmlText(std::string_view cp932) {
    // Converted before filtering, because in UTF-8 the bytes of a multibyte character are all 0x80
    // or above and the byte test cannot hit one. Line breaks go too; only the tab is kept.
    std::string text = Cp932ToUtf8(cp932);
    std::erase_if(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t';
    });
    return text;
}

// Appends a child element holding the text. The copy supplies the terminating null that pugixml's
// C string call needs and a string_view may lack.
void AddText(pugi::xml_node parent, const char* name, std::string_view text) {
    parent.append_child(name).text().set(std::string(text).c_str());
}

void AddNumber(pugi::xml_node parent, const char* name, long long value) {
    parent.append_child(name).text().set(value);
}

struct Spelling {
    char step;
    int alter;
};
// Spells a MIDI note by its pitch class, with sharps or flats for the black keys: 61 is C with
// alter 1 or D with alter -1. Neither table has B sharp or C flat, so the octave that AddPiece
// computes from the number alone always fits the step. The note must not be negative.
Spelling SpellingOf(int note, bool flats) {
    static constexpr std::array<Spelling, 12> kSharps = {{{'C', 0},
                                                          {'C', 1},
                                                          {'D', 0},
                                                          {'D', 1},
                                                          {'E', 0},
                                                          {'F', 0},
                                                          {'F', 1},
                                                          {'G', 0},
                                                          {'G', 1},
                                                          {'A', 0},
                                                          {'A', 1},
                                                          {'B', 0}}};
    static constexpr std::array<Spelling, 12> kFlats = {{{'C', 0},
                                                         {'D', -1},
                                                         {'D', 0},
                                                         {'E', -1},
                                                         {'E', 0},
                                                         {'F', 0},
                                                         {'G', -1},
                                                         {'G', 0},
                                                         {'A', -1},
                                                         {'A', 0},
                                                         {'B', -1},
                                                         {'B', 0}}};
    return (flats ? kFlats : kSharps)[static_cast<std::size_t>(note % 12)];
}

// The lyric syllables as MusicXML's syllabic: a syllable ending in "-" is
// followed by the rest of its word.
class Syllables {
  public:
    // Syllables must come in song order, since the kind depends on whether the one before was left
    // open: "ki-" then "ra" gives begin, then end. Notes without a lyric are not passed in and
    // leave an open word open.
    void Add(pugi::xml_node note, std::string_view syllable) {
        // A lone "-" is kept as text and opens no word. Testing the last byte works on CP932,
        // where the second byte of a character is at least 0x40 and cannot be a hyphen.
        const bool continues = syllable.size() > 1 && syllable.ends_with('-');
        if (continues) syllable.remove_suffix(1);
        const char* syllabic =
            inWord_ ? (continues ? "middle" : "end") : (continues ? "begin" : "single");
        inWord_ = continues;
        pugi::xml_node lyric = note.append_child("lyric");
        lyric.append_attribute("number") = 1;
        AddText(lyric, "syllabic", syllabic);
        AddText(lyric, "text", XmlText(syllable));
    }

  private:
    bool inWord_ = false;
};

// The order of the statements is the order of the elements in the file, and MusicXML prescribes
// it: pitch or rest, duration, ties, voice, type, dots, time modification, notations, lyric. A new
// element has to go in at its prescribed place.
void AddPiece(pugi::xml_node measure, const Piece& piece, bool flats, Syllables& syllables) {
    pugi::xml_node note = measure.append_child("note");
    if (IsNote(piece.value)) {
        const Spelling spelling = SpellingOf(piece.value, flats);
        pugi::xml_node pitch = note.append_child("pitch");
        AddText(pitch, "step", std::string_view(&spelling.step, 1));
        if (spelling.alter != 0) AddNumber(pitch, "alter", spelling.alter);
        // MusicXML counts middle C as octave 4: 60 / 12 - 1 = 4.
        AddNumber(pitch, "octave", piece.value / 12 - 1);
    } else {
        pugi::xml_node rest = note.append_child("rest");
        if (piece.wholeMeasureRest) rest.append_attribute("measure") = "yes";
    }
    AddNumber(note, "duration", piece.length);
    // The tie element concerns the sound; the tied element under notations below is the drawn
    // curve. Both are written for every tie, stop before start.
    if (piece.tieStop) note.append_child("tie").append_attribute("type") = "stop";
    if (piece.tieStart) note.append_child("tie").append_attribute("type") = "start";
    AddText(note, "voice", "1");
    if (!piece.type.empty()) AddText(note, "type", piece.type);
    for (int d = 0; d < piece.dots; ++d) note.append_child("dot");
    if (piece.triplet) {
        // Three notes in the time of two. The duration above already holds the shortened length,
        // so this describes the notation and does not shorten it again.
        pugi::xml_node modification = note.append_child("time-modification");
        AddNumber(modification, "actual-notes", 3);
        AddNumber(modification, "normal-notes", 2);
    }
    // The notations element is created only when something goes into it, so plain notes carry no
    // empty one.
    if (piece.tieStop || piece.tieStart || piece.tupletStart || piece.tupletStop ||
        piece.ornament) {
        pugi::xml_node notations = note.append_child("notations");
        if (piece.tieStop) notations.append_child("tied").append_attribute("type") = "stop";
        if (piece.tieStart) notations.append_child("tied").append_attribute("type") = "start";
        if (piece.tupletStart) {
            pugi::xml_node tuplet = notations.append_child("tuplet");
            tuplet.append_attribute("type") = "start";
            tuplet.append_attribute("bracket") = "yes";
        }
        if (piece.tupletStop) notations.append_child("tuplet").append_attribute("type") = "stop";
        if (piece.ornament) notations.append_child("ornaments").append_child("trill-mark");
    }
    if (!piece.lyric.empty()) syllables.Add(note, piece.lyric);
}

// A chord symbol of the song at a time (divisions from the song's start);
// nothing for "Skip" (no chord).
struct Harmony {
    std::int64_t time;
    std::optional<ChordSymbol> symbol;
};

// A harmony where a beat's chord differs from the beat before: the chord, or
// N.C. where the chords stop ("Skip", and any text that spells no chord of
// the tables). No harmony before the first chord: a reader of this program's
// scores takes the beats before it as having none.
std::vector<Harmony> HarmoniesOf(const SongData& song) {
    std::vector<Harmony> harmonies;
    std::optional<ChordSymbol> previous;
    for (int beat = 0; beat < song.BeatsInSong(); ++beat) {
        // Beats C, C, Skip, G give a C at 0, an N.C. at 24 and a G at 36. Since previous starts
        // out empty, leading beats without a chord compare equal to it and add nothing.
        const std::optional<ChordSymbol> symbol =
            ParseChordSymbol(FieldText(song.beatChords[beat].chordA));
        if (symbol == previous) continue;
        previous = symbol;
        harmonies.push_back({beat * kDivisions, symbol});
    }
    return harmonies;
}

// The offset is in divisions from the note written next and is left out when 0. The children
// follow MusicXML's order: root, kind, degree, offset.
void AddHarmony(pugi::xml_node measure, const Harmony& harmony, std::int64_t offset) {
    pugi::xml_node node = measure.append_child("harmony");
    if (!harmony.symbol) {
        // No chord: MusicXML's "N.C." names a root it does not sound.
        AddText(node.append_child("root"), "root-step", "C");
        pugi::xml_node kind = node.append_child("kind");
        kind.append_attribute("text") = "N.C.";
        kind.text().set("none");
    } else {
        const HarmonyRoot root = HarmonyRootOf(*harmony.symbol);
        pugi::xml_node rootNode = node.append_child("root");
        AddText(rootNode, "root-step", std::string_view(&root.step, 1));
        if (root.alter != 0) AddNumber(rootNode, "root-alter", root.alter);
        const HarmonyForm form = HarmonyFormOf(harmony.symbol->quality);
        pugi::xml_node kind = node.append_child("kind");
        kind.append_attribute("text") = std::string(form.text).c_str();
        kind.text().set(std::string(form.kind).c_str());
        // Present for qualities that the kind alone does not express and that need one altered or
        // added degree.
        if (form.degree) {
            pugi::xml_node degree = node.append_child("degree");
            AddNumber(degree, "degree-value", form.degree->value);
            AddNumber(degree, "degree-alter", form.degree->alter);
            AddText(degree, "degree-type", form.degree->type);
        }
    }
    if (offset != 0) AddNumber(node, "offset", offset);
}

void AddHeader(pugi::xml_node score, const SongData& song) {
    const std::string title = XmlText(FieldText(song.info.title));
    // Left out entirely when the song has no title, whereas identification is always written
    // because it carries the software name.
    if (!title.empty()) AddText(score.append_child("work"), "work-title", title);
    pugi::xml_node identification = score.append_child("identification");
    const std::pair<const char*, std::string> creators[] = {
        {"composer", XmlText(FieldText(song.info.composer))},
        {"lyricist", XmlText(FieldText(song.info.lyricist))}};
    for (const auto& [type, name] : creators) {
        if (name.empty()) continue;
        pugi::xml_node creator = identification.append_child("creator");
        creator.append_attribute("type") = type;
        creator.text().set(name.c_str());
    }
    AddText(identification.append_child("encoding"), "software", kMusicXmlSoftware);
}

void AddPartList(pugi::xml_node score, Notation notation) {
    // The instrument by the name its players give it, and its sound.
    const char* name = notation == Notation::Shinobue             ? "篠笛"
                       : notation == Notation::TaishogotoStandard ? "大正琴"
                       : notation == Notation::TaishogotoNew      ? "大正琴"
                                                                  : "尺八";
    // The id P1 must match the id of the part element in MusicXmlText, and P1-I1 links the MIDI
    // settings to the instrument.
    pugi::xml_node part = score.append_child("part-list").append_child("score-part");
    part.append_attribute("id") = "P1";
    AddText(part, "part-name", name);
    pugi::xml_node instrument = part.append_child("score-instrument");
    instrument.append_attribute("id") = "P1-I1";
    AddText(instrument, "instrument-name", name);
    pugi::xml_node midi = part.append_child("midi-instrument");
    midi.append_attribute("id") = "P1-I1";
    AddNumber(midi, "midi-channel", 1);
    // MusicXML numbers programs from 1 and soundProgram counts from 0, hence the added 1.
    AddNumber(midi, "midi-program", StyleOf(notation).soundProgram + 1);
}

// Written in the first measure only, as metre, key and tempo hold for the whole song.
void AddAttributes(pugi::xml_node measure, const SongData& song) {
    // An index outside the key table takes the nearest row. MusicXmlText clamps in the same way,
    // so the key signature and the note spelling agree.
    const KeyRow& key =
        KeyTable[static_cast<std::size_t>(std::clamp(song.keyIndex, 0, kKeyCount - 1))];
    pugi::xml_node attributes = measure.append_child("attributes");
    // The unit of every duration and offset in the score; it has to be the constant the pieces
    // were cut with.
    AddNumber(attributes, "divisions", kDivisions);
    pugi::xml_node keyNode = attributes.append_child("key");
    AddNumber(keyNode, "fifths", key.signature);
    AddText(keyNode, "mode", key.mode == KeyMode::Minor ? "minor" : "major");
    pugi::xml_node time = attributes.append_child("time");
    AddNumber(time, "beats", song.beatsPerMeasure);
    // Fixed at 4 because a beat is a quarter note, the same assumption by which MeasurePieces
    // computes the measure length.
    AddNumber(time, "beat-type", 4);
    pugi::xml_node clef = attributes.append_child("clef");
    AddText(clef, "sign", "G");
    AddNumber(clef, "line", 2);

    pugi::xml_node direction = measure.append_child("direction");
    direction.append_attribute("placement") = "above";
    // The metronome mark is what is printed; the sound element below gives the same tempo to
    // playback.
    pugi::xml_node metronome = direction.append_child("direction-type").append_child("metronome");
    AddText(metronome, "beat-unit", "quarter");
    AddNumber(metronome, "per-minute", song.info.tempo);
    direction.append_child("sound").append_attribute("tempo") = song.info.tempo;
}

// Gathers pugixml's output in memory. The library may deliver a document in several chunks, so
// each call appends.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

std::string DocumentText(const pugi::xml_document& document) {
    StringWriter writer;
    document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    // The explicit move matters: a member of a local object is not moved on return by itself and
    // would be copied.
    return std::move(writer.text);
}

}  // namespace

// Builds the complete partwise document, with one part and one voice. All pieces are cut before
// any XML is made, so the second half only walks the measures in order.
std::string MusicXmlText(const SongData& song, Notation notation) {
    std::vector<bool> triplets(static_cast<std::size_t>(song.CellsInSong()));
    for (std::size_t i = 0; i < triplets.size(); ++i) triplets[i] = IsTripletCell(song.cells[i]);
    MeasurePieces pieces(song, std::move(triplets));
    for (const Event& event : EventsOf(song)) pieces.Add(event);
    if (song.CellsInSong() == 0) {
        pieces.Add({0, pieces.MeasureLength(), slot::Rest, ""});  // a score has a measure
    }

    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_doctype)
        .set_value(
            "score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
            "\"http://www.musicxml.org/dtds/partwise.dtd\"");
    pugi::xml_node score = document.append_child("score-partwise");
    score.append_attribute("version") = "3.1";
    AddHeader(score, song);
    AddPartList(score, notation);
    pugi::xml_node part = score.append_child("part");
    part.append_attribute("id") = "P1";

    const bool flats =
        KeyTable[static_cast<std::size_t>(std::clamp(song.keyIndex, 0, kKeyCount - 1))].signature <
        0;
    const std::vector<Harmony> harmonies = HarmoniesOf(song);
    // This iterator and the syllable state below live outside the measure loop: chords are
    // consumed once across the song, and a word may run over a bar line.
    auto harmony = harmonies.begin();
    Syllables syllables;
    const auto& measures = pieces.Measures();
    for (std::size_t m = 0; m < measures.size(); ++m) {
        pugi::xml_node measure = part.append_child("measure");
        measure.append_attribute("number") = static_cast<unsigned long long>(m) + 1;
        if (m == 0) AddAttributes(measure, song);
        const std::int64_t measureStart = static_cast<std::int64_t>(m) * pieces.MeasureLength();
        for (const Piece& piece : measures[m]) {
            const std::int64_t start = measureStart + piece.start;
            // Each chord goes before the piece during which it starts. A whole note from 0 to 48
            // with chords at 0 and 24 is preceded by two harmonies, with offsets 0 and 24; waiting
            // for a piece that starts at 24 would put the second one too late.
            for (; harmony != harmonies.end() && harmony->time < start + piece.length; ++harmony) {
                AddHarmony(measure, *harmony, std::max<std::int64_t>(harmony->time - start, 0));
            }
            AddPiece(measure, piece, flats, syllables);
        }
        if (m + 1 == measures.size()) {
            pugi::xml_node barline = measure.append_child("barline");
            barline.append_attribute("location") = "right";
            AddText(barline, "bar-style", "light-heavy");
        }
    }
    return DocumentText(document);
}

// Zips the score in memory, so nothing touches the disk until the container is complete. Any
// failing step leaves the result empty.
std::optional<std::vector<std::uint8_t>> MxlContainer(const std::string& xml) {
    const std::string container =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container>\n  <rootfiles>\n"
        "    <rootfile full-path=\"" +
        std::string(kScorePath) +
        "\" media-type=\"application/vnd.recordare.musicxml+xml\"/>\n  </rootfiles>\n"
        "</container>\n";
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer) return std::nullopt;
    // The archive takes over one reference to the buffer and drops it when closed or discarded.
    // The extra one keeps the buffer alive so that the finished bytes can be read out afterwards.
    zip_source_keep(buffer);
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (archive) {
        // The mime type first and stored, as readers of the format look for it.
        const std::pair<std::string_view, std::string_view> entries[] = {
            {"mimetype", kMimeType}, {"META-INF/container.xml", container}, {kScorePath, xml}};
        bool added = true;
        for (const auto& [name, data] : entries) {
            // The final 0 tells libzip not to free the data. It reads these bytes as late as
            // zip_close, so container and xml must stay alive and unchanged until then.
            zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
            const zip_int64_t index =
                source ? zip_file_add(archive, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8)
                       : -1;
            // A source belongs to the archive only once zip_file_add succeeds; before that it has
            // to be freed here. libzip accepts a null source in this call.
            if (index < 0) {
                zip_source_free(source);
                added = false;
                break;
            }
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        }
        // The entries are compressed and written into the buffer by zip_close. If that fails the
        // archive remains open, so it is discarded, as it is when an entry could not be added.
        if (!added || zip_close(archive) != 0) {
            zip_discard(archive);
        } else if (zip_source_open(buffer) == 0) {
            zip_source_seek(buffer, 0, SEEK_END);
            // A failed tell gives -1: the vector is then made empty and the check below rejects
            // the result. A short read is rejected too, so a truncated container is never
            // returned.
            const zip_int64_t size = zip_source_tell(buffer);
            zip_source_seek(buffer, 0, SEEK_SET);
            std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max<zip_int64_t>(size, 0)));
            if (size >= 0 && zip_source_read(buffer, out.data(), out.size()) == size) {
                bytes = std::move(out);
            }
            zip_source_close(buffer);
        }
    }
    zip_source_free(buffer);
    return bytes;
}

bool IsMxlPath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // The cast through unsigned char is required, as tolower is undefined for negative values and
    // char may be signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mxl";
}

// The extension alone chooses the format: .mxl in any case gives the container, anything else
// plain XML. Returns false on failure; failure may be null where this function fills it in itself.
bool SaveMusicXmlFile(const std::filesystem::path& path, const SongData& song, Notation notation,
                      FileFailure* failure) {
    const std::string xml = MusicXmlText(song, notation);
    if (!IsMxlPath(path)) {
        return WriteFileAtomically(
            path, std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()),
            failure);
    }
    const std::optional<std::vector<std::uint8_t>> container = MxlContainer(xml);
    if (!container) {
        // MxlContainer reports no cause, so each of its failures is passed on as ENOMEM.
        if (failure) *failure = FileFailure{path, ENOMEM};
        return false;
    }
    return WriteFileAtomically(path, *container, failure);
}

}  // namespace kotoriba
