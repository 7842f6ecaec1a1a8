#include "import/musicxml_reader.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

#include "import/musicxml_harmony.h"
#include "report/error_codes.h"

namespace kotoriba {
namespace {

constexpr std::string_view kContainerPath = "META-INF/container.xml";
constexpr std::string_view kZipSignature = "PK\x03\x04";

// Durations and positions beyond this many quarters are taken as this many: far
// beyond any song, small enough for exact doubles.
constexpr double kMaxQuarters = 1e7;

MusicXmlRead Failure(MusicXmlStatus status, ReportCode code,
                     std::vector<std::string> arguments = {}) {
    MusicXmlRead read;
    read.status = status;
    read.problem = Diagnostic{code, Severity::Error, std::move(arguments)};
    read.message = Describe(*read.problem);
    return read;
}

// --- The container ---------------------------------------------------------

struct ZipArchive {
    // Owned: the destructor closes the archive on each return path, and discards rather than saves
    // because it is only read.
    zip_t* archive = nullptr;
    ~ZipArchive() {
        if (archive) zip_discard(archive);
    }
};

// The entry's bytes, inflated in pieces so that the limit holds whatever the
// entry's header claims; nullopt when it cannot be read, tooLarge past the limit.
std::optional<std::string> ReadEntry(zip_t* archive, const std::string& name, bool& tooLarge) {
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (!file) return std::nullopt;
    std::string out;
    std::array<char, std::size_t{64} * 1024> buffer;
    std::optional<std::string> result;
    while (true) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) break;
        if (n == 0) {
            result = std::move(out);
            break;
        }
        if (out.size() + static_cast<std::size_t>(n) > kMaxMusicXmlBytes) {
            tooLarge = true;
            break;
        }
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    zip_fclose(file);
    return result;
}

// The XML of the score that container.xml names.
MusicXmlRead InflateContainer(std::span<const std::uint8_t> bytes, std::string& xml) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (!source) return Failure(MusicXmlStatus::BadContainer, message::kMxlDamaged);
    ZipArchive zip;
    zip_error_init(&error);
    zip.archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!zip.archive) {
        zip_source_free(source);
        return Failure(MusicXmlStatus::BadContainer, message::kMxlDamaged);
    }

    bool tooLarge = false;
    const std::optional<std::string> container =
        ReadEntry(zip.archive, std::string(kContainerPath), tooLarge);
    if (tooLarge) return Failure(MusicXmlStatus::TooLarge, message::kMusicXmlTooLarge);
    if (!container) return Failure(MusicXmlStatus::BadContainer, message::kMxlWithoutContainer);

    pugi::xml_document document;
    if (!document.load_buffer(container->data(), container->size())) {
        return Failure(MusicXmlStatus::BadContainer, message::kMxlWithoutContainer);
    }
    std::string rootPath;
    for (pugi::xml_node rootfile :
         document.child("container").child("rootfiles").children("rootfile")) {
        const std::string_view type = rootfile.attribute("media-type").as_string();
        const std::string path = rootfile.attribute("full-path").as_string();
        if (path.empty()) continue;
        if (rootPath.empty()) rootPath = path;
        if (type.empty() || type == "application/vnd.recordare.musicxml+xml") {
            rootPath = path;
            break;
        }
    }
    if (rootPath.empty())
        return Failure(MusicXmlStatus::BadContainer, message::kMxlWithoutContainer);

    std::optional<std::string> score = ReadEntry(zip.archive, rootPath, tooLarge);
    if (tooLarge) return Failure(MusicXmlStatus::TooLarge, message::kMusicXmlTooLarge);
    if (!score) {
        return Failure(MusicXmlStatus::MissingRootFile, message::kMxlWithoutScore,
                       {rootPath.substr(0, 200)});
    }
    xml = std::move(*score);
    return {};
}

// --- The score -------------------------------------------------------------

std::string Text(pugi::xml_node node) { return node.child_value(); }

// The number at the start of the node's text; what follows it is ignored. A missing node, text
// without a number, an infinity or a NaN gives the fallback, so callers can clamp and cast the
// result without meeting a NaN.
double Number(pugi::xml_node node, double fallback = 0) {
    const char* text = node.child_value();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value)) return fallback;
    return value;
}

// Keeps the sign, since a backup or forward may carry a negative duration; WalkPart bounds the
// position itself afterwards.
double Clamp(double quarters) { return std::clamp(quarters, -kMaxQuarters, kMaxQuarters); }

// Semitones above C of the note names.
int StepSemitone(std::string_view step) {
    static constexpr std::array<std::pair<char, int>, 7> kSteps = {
        {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}}};
    if (step.size() != 1) return -1;
    for (const auto& [name, semitone] : kSteps)
        if (name == step[0]) return semitone;
    return -1;
}

// Sounding MIDI number of a note, with middle C (C4) at (4 + 1) * 12 = 60. B flat 3 is 4 * 12 + 11
// - 1 = 58, and 56 in a part that sounds two semitones lower. Notes without a pitch element, with
// an unknown step or outside 0..127 give nullopt.
std::optional<int> Pitch(pugi::xml_node note, int transpose) {
    const pugi::xml_node pitch = note.child("pitch");
    if (!pitch) return std::nullopt;
    const int step = StepSemitone(Text(pitch.child("step")));
    if (step < 0) return std::nullopt;
    const double alter = std::clamp(Number(pitch.child("alter")), -12.0, 12.0);
    // Without an octave the note is taken in octave 4. The bounds keep the sum small enough for
    // the cast to int.
    const double octave = std::clamp(Number(pitch.child("octave"), 4), -2.0, 12.0);
    // The alteration may be a fraction for microtones, so the sum is rounded to the nearest
    // semitone before the transposition is added.
    const int midi = static_cast<int>(std::lround((octave + 1) * 12 + step + alter)) + transpose;
    if (midi < 0 || midi > 127) return std::nullopt;
    return midi;
}

// The verse a lyric belongs to, as a number: its number attribute read as
// one ("1", "verse2" and "part1verse2" alike: the last digits); 1 without one.
int VerseOf(pugi::xml_node lyric) {
    const std::string_view number = lyric.attribute("number").value();
    std::size_t end = number.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(number[end - 1]))) --end;
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(number[begin - 1]))) --begin;
    if (begin == end) return 1;
    return std::clamp(std::atoi(std::string(number.substr(begin, end - begin)).c_str()), 0, 999);
}

// The text of a lyric: its syllables, an elision joining two with a space.
std::string LyricText(pugi::xml_node lyric) {
    std::string text;
    for (pugi::xml_node child : lyric.children()) {
        const std::string_view name = child.name();
        if (name == "text") text += child.child_value();
        if (name == "elision" && !text.empty()) text += ' ';
    }
    return text;
}

// True when the note carries an ornament that a player plays around it.
bool HasOrnament(pugi::xml_node note) {
    static constexpr std::array<std::string_view, 12> kOrnaments = {"trill-mark",
                                                                    "turn",
                                                                    "delayed-turn",
                                                                    "inverted-turn",
                                                                    "delayed-inverted-turn",
                                                                    "vertical-turn",
                                                                    "shake",
                                                                    "mordent",
                                                                    "inverted-mordent",
                                                                    "schleifer",
                                                                    "haydn",
                                                                    "other-ornament"};
    for (pugi::xml_node notations : note.children("notations")) {
        for (pugi::xml_node ornaments : notations.children("ornaments")) {
            for (pugi::xml_node child : ornaments.children()) {
                const std::string_view name = child.name();
                if (std::find(kOrnaments.begin(), kOrnaments.end(), name) != kOrnaments.end())
                    return true;
                if (name == "wavy-line" &&
                    std::string_view(child.attribute("type").value()) == "start")
                    return true;
            }
        }
    }
    return false;
}

// A missing or unknown value counts as a whole word of its own.
Syllabic SyllabicOf(pugi::xml_node lyric) {
    const std::string_view value = lyric.child_value("syllabic");
    if (value == "begin") return Syllabic::Begin;
    if (value == "middle") return Syllabic::Middle;
    if (value == "end") return Syllabic::End;
    return Syllabic::Single;
}

// The end of a tie may be written as the sounding tie element or as the tied notation; either one
// is enough.
bool TieStops(pugi::xml_node note) {
    for (pugi::xml_node tie : note.children("tie"))
        if (std::string_view(tie.attribute("type").value()) == "stop") return true;
    for (pugi::xml_node tied : note.child("notations").children("tied"))
        if (std::string_view(tied.attribute("type").value()) == "stop") return true;
    return false;
}

// The key in fifths of the sounding pitch for a part written chromatic
// semitones away from it.
int ConcertFifths(int fifths, int chromatic) {
    if (chromatic % 12 == 0) return fifths;  // an octave away: the key as written
    int f = fifths + 7 * chromatic;
    f = ((f % 12) + 12) % 12;  // 0..11
    if (f > 7) f -= 12;        // keep within the key table: -4..7
    return f;
}

// The key signature in fifths (sharps positive) of the major key whose tonic
// is the pitch class pc, within the key table's -4..7.
int FifthsOfMajor(int pc) {
    int f = (pc % 12 + 12) % 12 * 7 % 12;
    if (f > 7) f -= 12;
    return f;
}

// A mode as the major or minor key on its final: D dorian (no sharps or
// flats) is D minor, G mixolydian G major; an unknown mode is the major key.
struct SignatureKey {
    int fifths;  // of the major key, or of the relative major of the minor key
    KeyMode mode;
};

SignatureKey KeyOfSignature(int fifths, std::string_view mode) {
    struct Mode {
        std::string_view name;
        int final;  // semitones above the tonic of the major key of the signature
        KeyMode key;
    };
    static constexpr std::array<Mode, 9> kModes = {{{"major", 0, KeyMode::Major},
                                                    {"ionian", 0, KeyMode::Major},
                                                    {"dorian", 2, KeyMode::Minor},
                                                    {"phrygian", 4, KeyMode::Minor},
                                                    {"lydian", 5, KeyMode::Major},
                                                    {"mixolydian", 7, KeyMode::Major},
                                                    {"minor", 9, KeyMode::Minor},
                                                    {"aeolian", 9, KeyMode::Minor},
                                                    {"locrian", 11, KeyMode::Minor}}};
    for (const Mode& m : kModes) {
        if (m.name != mode) continue;
        // Major and minor are the signature's own keys, spelled as written (Db, not C#).
        if (m.final == 0 || m.final == 9) return {fifths, m.key};
        const int final = fifths * 7 + m.final;
        // A minor key is written with the signature of its relative major.
        return {FifthsOfMajor(m.key == KeyMode::Minor ? final + 3 : final), m.key};
    }
    return {fifths, KeyMode::Major};
}

// One measure: the element that carries its attributes and the one whose
// children are its content (the same node in a partwise file).
struct Measure {
    // Gives the measure's own attributes, such as implicit. In a timewise file it is the measure,
    // while content is the part inside it.
    pugi::xml_node head;
    pugi::xml_node content;
};

// One verse's syllable on a note.
struct Verse {
    int number;
    std::string text;
    Syllabic syllabic;
};

// What the walk of one part gathers before the melody is chosen.
struct Candidate {
    MusicXmlNote note;
    std::vector<Verse> verses;
    bool chord = false;
    bool tieStop = false;
};

// A voice of the part: the staff it is written on (1 the top) and its name.
using VoiceKey = std::pair<int, std::string>;

struct Voice {
    std::vector<Candidate> notes;
    int graces = 0;
};

struct PartWalk {
    std::map<VoiceKey, Voice> voices;
    std::vector<VoiceKey> heard;  // the voices in the order their first note comes
    std::vector<MusicXmlChord> chords;
    bool hasTime = false, hasKey = false;
    bool metreChanges = false;   // a later time signature with another measure length
    double measureQuarters = 4;  // of the time signature in force
    int beats = 4, beatType = 4, fifths = 0;
    KeyMode mode = KeyMode::Major;
    double tempo = 0;
    double pickup = 0;
    double length = 0;
};

void ReadAttributes(pugi::xml_node attributes, double& divisions, int& transpose, PartWalk& walk) {
    if (pugi::xml_node d = attributes.child("divisions")) {
        const double value = Number(d);
        if (value > 0) divisions = value;
    }
    if (pugi::xml_node t = attributes.child("transpose")) {
        transpose = static_cast<int>(std::clamp(Number(t.child("chromatic")), -48.0, 48.0)) +
                    12 * static_cast<int>(std::clamp(Number(t.child("octave-change")), -4.0, 4.0));
    }
    if (pugi::xml_node key = attributes.child("key"); key && !walk.hasKey && key.child("fifths")) {
        walk.hasKey = true;
        const int fifths = static_cast<int>(std::clamp(Number(key.child("fifths")), -7.0, 7.0));
        const SignatureKey k =
            KeyOfSignature(ConcertFifths(fifths, transpose), key.child_value("mode"));
        walk.fifths = k.fifths;
        walk.mode = k.mode;
    }
    if (pugi::xml_node time = attributes.child("time")) {
        // "3+2" beats are added up; a senza-misura time has none and is skipped.
        int beats = 0;
        for (const char* p = time.child_value("beats"); *p;) {
            char* end = nullptr;
            const long value = std::strtol(p, &end, 10);
            if (end == p) {
                ++p;
                continue;
            }
            beats += static_cast<int>(std::clamp(value, 0L, 64L));
            p = end;
        }
        const int beatType =
            static_cast<int>(std::clamp(Number(time.child("beat-type")), 0.0, 64.0));
        if (beats > 0 && beatType > 0) {
            beats = std::min(beats, 64);
            walk.measureQuarters = 4.0 * beats / beatType;
            if (!walk.hasTime) {
                walk.hasTime = true;
                walk.beats = beats;
                walk.beatType = beatType;
            } else if (beats * walk.beatType != walk.beats * beatType) {
                walk.metreChanges = true;
            }
        }
    }
}

// Keeps the first usable tempo of the part, in quarters per minute. A value out of range is passed
// over, so the next mark still has its chance.
void ReadTempo(pugi::xml_node node, PartWalk& walk) {
    if (walk.tempo > 0) return;
    auto take = [&walk](double bpm) {
        // A missing tempo attribute reads as 0 and is refused here. The test for 0 keeps a
        // metronome mark from replacing the sound's tempo in the same direction.
        if (bpm > 0 && bpm < 1000 && walk.tempo == 0) walk.tempo = bpm;
    };
    if (std::string_view(node.name()) == "sound") {
        take(node.attribute("tempo").as_double());
        return;
    }
    // A direction: its sound's tempo, else a metronome mark (in quarters).
    take(node.child("sound").attribute("tempo").as_double());
    for (pugi::xml_node type : node.children("direction-type")) {
        const pugi::xml_node metronome = type.child("metronome");
        if (!metronome || !metronome.child("per-minute")) continue;
        static const std::map<std::string_view, double> kUnits = {
            {"whole", 4}, {"half", 2}, {"quarter", 1}, {"eighth", 0.5}, {"16th", 0.25}};
        const auto unit = kUnits.find(metronome.child_value("beat-unit"));
        // An unknown beat unit counts as a quarter. A dotted quarter at 60 gives 60 * 1.5 = 90
        // quarters per minute.
        double quarters = unit != kUnits.end() ? unit->second : 1;
        if (metronome.child("beat-unit-dot")) quarters *= 1.5;
        take(Number(metronome.child("per-minute")) * quarters);
    }
}

// A <harmony> at start (quarters); one without a root letter (a function
// name alone) gives nothing.
std::optional<MusicXmlChord> ChordOf(pugi::xml_node harmony, double start) {
    const pugi::xml_node kind = harmony.child("kind");
    std::vector<HarmonyDegree> degrees;
    for (pugi::xml_node degree : harmony.children("degree")) {
        degrees.push_back(
            {static_cast<int>(std::clamp(Number(degree.child("degree-value")), -99.0, 99.0)),
             static_cast<int>(std::clamp(Number(degree.child("degree-alter")), -12.0, 12.0)),
             degree.child_value("degree-type")});
    }
    MusicXmlChord chord;
    chord.start = start;
    const std::optional<int> quality =
        QualityOfHarmony(kind.child_value(), kind.attribute("text").value(), degrees);
    if (!quality) return chord;
    const pugi::xml_node root = harmony.child("root");
    chord.symbol =
        ChordOfHarmony(root.child_value("root-step"), Number(root.child("root-alter")), *quality);
    if (!chord.symbol) return std::nullopt;
    return chord;
}

// The voice a note is written in: its staff and voice, staff 1 and voice 1 by default.
Voice& VoiceOf(pugi::xml_node note, PartWalk& walk) {
    const double staff = Number(note.child("staff"), 1);
    VoiceKey key{static_cast<int>(std::clamp(staff, 1.0, 99.0)), note.child_value("voice")};
    if (key.second.empty()) key.second = "1";
    auto [it, added] = walk.voices.try_emplace(key);
    if (added) walk.heard.push_back(key);
    return it->second;
}

// One note element: its time moves the measure on; a pitched note that is no
// cue note joins its voice with its verses and ornaments. A grace note takes
// no time and is only counted.
// Where the walk stands in a measure, in quarters.
struct Cursor {
    double measureStart = 0;  // from the start of the score
    double pos = 0;           // in the measure
    double reached = 0;       // the furthest point of the measure any voice reached
    double lastStart = 0;     // of the last note that was no chord note
};

void ReadNote(pugi::xml_node child, int transpose, double divisions, Cursor& at, PartWalk& walk) {
    if (child.child("grace")) {
        if (!child.child("cue") && !child.child("rest")) ++VoiceOf(child, walk).graces;
        return;
    }
    const double d = std::clamp(Number(child.child("duration")) / divisions, 0.0, kMaxQuarters);
    const bool chord = static_cast<bool>(child.child("chord"));
    const double start = chord ? at.lastStart : at.pos;
    if (!chord) {
        at.lastStart = at.pos;
        at.pos = std::min(at.pos + d, kMaxQuarters);
        at.reached = std::max(at.reached, at.pos);
    }
    if (child.child("cue") || child.child("rest")) return;
    const std::optional<int> pitch = Pitch(child, transpose);
    if (!pitch) return;
    Candidate c;
    c.note.start = at.measureStart + start;
    c.note.length = d;
    c.note.pitch = *pitch;
    c.note.ornament = HasOrnament(child);
    c.chord = chord;
    c.tieStop = TieStops(child);
    for (pugi::xml_node lyric : child.children("lyric")) {
        std::string text = LyricText(lyric);
        if (!text.empty()) c.verses.push_back({VerseOf(lyric), std::move(text), SyllabicOf(lyric)});
    }
    VoiceOf(child, walk).notes.push_back(std::move(c));
}

PartWalk WalkPart(const std::vector<Measure>& measures) {
    PartWalk walk;
    double divisions = 1;
    int transpose = 0;
    Cursor at;
    bool first = true;
    for (const Measure& measure : measures) {
        at.pos = at.reached = at.lastStart = 0;
        for (pugi::xml_node child : measure.content.children()) {
            const std::string_view name = child.name();
            if (name == "attributes") {
                ReadAttributes(child, divisions, transpose, walk);
            } else if (name == "direction" || name == "sound") {
                ReadTempo(child, walk);
            } else if (name == "harmony") {
                const double offset = Clamp(Number(child.child("offset")) / divisions);
                const double time = std::clamp(at.pos + offset, 0.0, kMaxQuarters);
                if (auto chord = ChordOf(child, std::min(at.measureStart + time, kMaxQuarters)))
                    walk.chords.push_back(*chord);
            } else if (name == "backup" || name == "forward") {
                const double d = Clamp(Number(child.child("duration")) / divisions);
                at.pos = std::clamp(name == "backup" ? at.pos - d : at.pos + d, 0.0, kMaxQuarters);
                at.reached = std::max(at.reached, at.pos);
            } else if (name == "note") {
                ReadNote(child, transpose, divisions, at, walk);
            }
        }
        const double nominal = walk.measureQuarters;
        const bool implicit = std::string_view(measure.head.attribute("implicit").value()) == "yes";
        if (first && implicit && at.reached > 0 && at.reached < nominal) walk.pickup = at.reached;
        at.measureStart =
            std::min(at.measureStart + (at.reached > 0 ? at.reached : nominal), kMaxQuarters);
        first = false;
    }
    walk.length = at.measureStart;
    return walk;
}

// The voice that carries the part's melody: on the top staff (a keyboard
// part's right hand), voice 1 there, else the first voice heard on it.
const Voice* MelodyVoice(const PartWalk& walk) {
    const VoiceKey* chosen = nullptr;
    for (const VoiceKey& key : walk.heard) {
        if (chosen == nullptr || key.first < chosen->first ||
            (key.first == chosen->first && key.second == "1" && chosen->second != "1")) {
            chosen = &key;
        }
    }
    return chosen != nullptr ? &walk.voices.at(*chosen) : nullptr;
}

// The lowest verse number that any note of the voice sings.
int FirstVerse(const std::vector<Candidate>& notes) {
    int first = std::numeric_limits<int>::max();
    for (const Candidate& c : notes)
        for (const Verse& v : c.verses) first = std::min(first, v.number);
    return first;
}

// The melody voice as one line: the top note of a chord, tied notes joined,
// the syllables of the part's first verse.
std::vector<MusicXmlNote> Melody(const PartWalk& walk, int& graces) {
    std::vector<MusicXmlNote> melody;
    const Voice* voice = MelodyVoice(walk);
    graces = voice != nullptr ? voice->graces : 0;
    if (voice == nullptr) return melody;
    std::vector<Candidate> candidates = voice->notes;
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.note.start < b.note.start; });
    const int verse = FirstVerse(candidates);
    for (Candidate& c : candidates) {
        for (const Verse& v : c.verses) {
            if (v.number != verse) continue;
            c.note.lyric = v.text;
            c.note.syllabic = v.syllabic;
            break;
        }
    }
    constexpr double kSameTime = 1e-6;
    for (Candidate& c : candidates) {
        if (!melody.empty()) {
            MusicXmlNote& last = melody.back();
            if (std::abs(c.note.start - last.start) < kSameTime) {
                // A chord (or a second note at once in the voice): the top note sounds.
                if (c.note.pitch > last.pitch) {
                    last.pitch = c.note.pitch;
                    last.length = c.note.length;
                }
                if (last.lyric.empty() && !c.note.lyric.empty()) {
                    last.lyric = c.note.lyric;
                    last.syllabic = c.note.syllabic;
                }
                last.ornament = last.ornament || c.note.ornament;
                continue;
            }
            if (c.tieStop && c.note.pitch == last.pitch &&
                std::abs(last.start + last.length - c.note.start) < kSameTime) {
                last.length += c.note.length;
                continue;
            }
        }
        melody.push_back(std::move(c.note));
    }
    return melody;
}

std::vector<Measure> PartwiseMeasures(pugi::xml_node part) {
    std::vector<Measure> measures;
    for (pugi::xml_node m : part.children("measure")) measures.push_back({m, m});
    return measures;
}

std::vector<Measure> TimewiseMeasures(pugi::xml_node root, std::string_view id) {
    std::vector<Measure> measures;
    for (pugi::xml_node m : root.children("measure")) {
        for (pugi::xml_node p : m.children("part")) {
            if (id == p.attribute("id").value()) {
                measures.push_back({m, p});
                break;
            }
        }
    }
    return measures;
}

// The words of the credit that a notation program marks as the title.
std::string TitleCredit(pugi::xml_node root) {
    for (pugi::xml_node credit : root.children("credit")) {
        bool title = false;
        for (pugi::xml_node type : credit.children("credit-type"))
            title = title || std::string_view(type.child_value()) == "title";
        if (!title) continue;
        std::string words;
        for (pugi::xml_node w : credit.children("credit-words")) {
            if (!words.empty()) words += ' ';
            words += w.child_value();
        }
        if (!words.empty()) return words;
    }
    return {};
}

void ReadHeader(pugi::xml_node root, MusicXmlScore& score) {
    score.title = root.child("work").child_value("work-title");
    if (score.title.empty()) score.title = root.child_value("movement-title");
    if (score.title.empty()) score.title = TitleCredit(root);
    for (pugi::xml_node creator : root.child("identification").children("creator")) {
        const std::string_view type = creator.attribute("type").value();
        if (type == "composer" && score.composer.empty()) score.composer = creator.child_value();
        if ((type == "lyricist" || type == "poet") && score.lyricist.empty())
            score.lyricist = creator.child_value();
    }
    score.software = root.child("identification").child("encoding").child_value("software");
}

MusicXmlRead ReadScore(const std::string& xml) {
    pugi::xml_document document;
    // Only the predefined entities and character references are expanded; a
    // DOCTYPE is skipped, never loaded.
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        MusicXmlRead read = Failure(MusicXmlStatus::BadXml, message::kMusicXmlBadXml);
        read.detail = std::string("XML: ") + parsed.description() + " (byte " +
                      std::to_string(parsed.offset) + ")";
        return read;
    }
    const pugi::xml_node partwise = document.child("score-partwise");
    const pugi::xml_node timewise = document.child("score-timewise");
    const pugi::xml_node root = partwise ? partwise : timewise;
    if (!root) return Failure(MusicXmlStatus::NotAScore, message::kNotAMusicXmlScore);

    MusicXmlRead read;
    MusicXmlScore& score = read.score;
    ReadHeader(root, score);

    bool metreTaken = false, keyTaken = false;
    for (pugi::xml_node scorePart : root.child("part-list").children("score-part")) {
        MusicXmlPart part;
        part.id = scorePart.attribute("id").value();
        part.name = scorePart.child_value("part-name");
        part.instrument = scorePart.child("score-instrument").child_value("instrument-name");
        // Compared as read: a number far out of range has no int value.
        const double program = Number(scorePart.child("midi-instrument").child("midi-program"));
        part.program = program >= 1 && program <= 128 ? static_cast<int>(program) : 0;

        std::vector<Measure> measures;
        if (partwise) {
            for (pugi::xml_node p : root.children("part")) {
                if (part.id == p.attribute("id").value()) {
                    measures = PartwiseMeasures(p);
                    break;
                }
            }
        } else {
            measures = TimewiseMeasures(root, part.id);
        }
        PartWalk walk = WalkPart(measures);
        part.melody = Melody(walk, part.graces);
        std::stable_sort(
            walk.chords.begin(), walk.chords.end(),
            [](const MusicXmlChord& a, const MusicXmlChord& b) { return a.start < b.start; });
        part.chords = std::move(walk.chords);
        for (const MusicXmlNote& note : part.melody) {
            part.low = std::min(part.low, note.pitch);
            part.high = std::max(part.high, note.pitch);
            if (!note.lyric.empty()) part.hasLyrics = true;
        }
        if (walk.hasTime && !metreTaken) {
            metreTaken = true;
            score.beats = walk.beats;
            score.beatType = walk.beatType;
            score.metreChanges = walk.metreChanges;
        }
        if (walk.hasKey && !keyTaken) {
            keyTaken = true;
            score.fifths = walk.fifths;
            score.mode = walk.mode;
        }
        if (score.tempo == 0) score.tempo = walk.tempo;
        if (score.parts.empty()) score.pickup = walk.pickup;
        score.length = std::max(score.length, walk.length);
        score.parts.push_back(std::move(part));
    }
    return read;
}

}  // namespace

MusicXmlRead ReadMusicXml(std::span<const std::uint8_t> bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (view.starts_with(kZipSignature)) {
        std::string xml;
        MusicXmlRead inflated = InflateContainer(bytes, xml);
        if (inflated.status != MusicXmlStatus::Ok) return inflated;
        return ReadScore(xml);
    }
    if (bytes.size() > kMaxMusicXmlBytes)
        return Failure(MusicXmlStatus::TooLarge, message::kMusicXmlTooLarge);
    return ReadScore(std::string(view));
}

MusicXmlRead ReadMusicXmlFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure(MusicXmlStatus::CannotOpen, message::kMusicXmlCannotOpen);
    // A compressed score may be larger than its limit only by its compression;
    // the XML limit then holds while inflating. Either way no more is read than
    // the limit and one byte, which tells a file past it.
    std::vector<std::uint8_t> bytes(kMaxMusicXmlBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxMusicXmlBytes)
        return Failure(MusicXmlStatus::TooLarge, message::kMusicXmlTooLarge);
    return ReadMusicXml(bytes);
}

// Looks at the extension alone, in upper or lower case, so "Song.MXL" matches; the file is not
// opened.
bool IsMusicXmlPath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".musicxml" || extension == ".xml" || extension == ".mxl";
}

}  // namespace kotoriba
