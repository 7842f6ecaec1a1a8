#include "import/musicxml_import.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/channel_analysis.h"
#include "import/melody_line.h"
#include "import/metre.h"
#include "midi/timed_events.h"
#include "song/cell_rhythm.h"
#include "song/cp932.h"
#include "song/song_data.h"
#include "song/song_edit.h"

namespace kotoriba {
namespace {

constexpr std::int32_t kEighth = kImportResolution / 2;
constexpr std::int64_t kShortestNote = kImportResolution / 6;  // one slot
constexpr std::string_view kUnknownCharacter = "\x81\x48";     // ？

// Words in a part's name or instrument that make it the melody part.
constexpr std::array<std::string_view, 16> kMelodyWords = {
    "flute", "piccolo", "recorder", "whistle", "shakuhachi", "shinobue", "fife",     "voice",
    "vocal", "melody",  "尺八",     "篠笛",    "笛",         "フルート", "メロディ", "歌"};
// General MIDI programs 73..80 (from 1) are the pipes: piccolo to ocarina.
constexpr int kFirstPipeProgram = 73, kLastPipeProgram = 80;

// Lowers ASCII letters alone. The bytes of a multi-byte UTF-8 character are all 0x80 or above, so
// Japanese names pass through unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsMelodyPart(const MusicXmlPart& part) {
    // The space keeps a word from being found across the join of the two names. Words match
    // anywhere inside, so "Flutes 1" counts as a flute.
    const std::string name = Lower(part.name) + " " + Lower(part.instrument);
    for (std::string_view word : kMelodyWords)
        if (name.find(word) != std::string::npos) return true;
    return part.program >= kFirstPipeProgram && part.program <= kLastPipeProgram;
}

// UTF-8 to CP932, one character at a time: a character CP932 lacks (or a
// broken byte) becomes "？".
class Cp932Encoder {
  public:
    // A failed open is kept as (iconv_t)-1: ASCII still gets through then, and other characters
    // become "？".
    Cp932Encoder() : cd_(iconv_open("CP932", "UTF-8")) {}
    ~Cp932Encoder() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    // A copy would close the same descriptor a second time.
    Cp932Encoder(const Cp932Encoder&) = delete;
    Cp932Encoder& operator=(const Cp932Encoder&) = delete;

    std::string Encode(std::string_view utf8) {
        std::string out;
        for (std::size_t i = 0; i < utf8.size();) {
            const std::size_t n = Utf8Length(utf8, i);
            if (n == 0) {
                out += kUnknownCharacter;
                // Skipping a single byte lets decoding pick up again at the next character, even
                // when the broken one was cut short.
                ++i;
                continue;
            }
            const unsigned char lead = static_cast<unsigned char>(utf8[i]);
            if (lead < 0x80) {
                out += utf8[i];
            } else {
                out += EncodeOne(utf8.substr(i, n));
            }
            i += n;
        }
        return out;
    }

  private:
    // Bytes of a well-formed UTF-8 character at text[i], 0 for a broken one.
    static std::size_t Utf8Length(std::string_view text, std::size_t i) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80                    ? 1
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                              : lead >= 0xE0                 ? 3
                              : lead >= 0xC2 && lead <= 0xDF ? 2
                                                             : 0;
        // A character cut off by the end of the text counts as broken; the loop below also wants
        // the bits 10xxxxxx in each byte after the lead.
        if (n == 0 || i + n > text.size()) return 0;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
        return n;
    }

    std::string EncodeOne(std::string_view character) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(kUnknownCharacter);
        // Puts the converter back in its initial state, so that a character that failed leaves
        // nothing behind for the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // iconv wants a pointer to non-const input, hence the copy. A character has at most 4
        // bytes, so 8 are enough.
        std::array<char, 8> input{};
        std::copy(character.begin(), character.end(), input.begin());
        std::array<char, 8> output{};
        char* in = input.data();
        char* outPtr = output.data();
        std::size_t inLeft = character.size();
        std::size_t outLeft = output.size();
        if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return std::string(kUnknownCharacter);
        }
        // outLeft is what iconv left unused, so the difference is the number of bytes written.
        return std::string(output.data(), output.size() - outLeft);
    }

    iconv_t cd_;
};

template <std::size_t N>
void SetCp932Field(char (&field)[N], std::string_view cp932) {
    // The text is limited to N - 1 bytes, one fewer than the field has.
    SetFieldText(field, Cp932Prefix(cp932, N - 1));
}

// The key table's index for a key signature: C..C# major 0..7, F..Cb 8..14,
// the minor keys 15 rows further.
int KeyIndex(int fifths, KeyMode mode) {
    // Signatures beyond seven sharps or flats are clamped to seven. Three flats (-3) give 7 + 3 =
    // 10 in major and 25 in minor.
    const int f = std::clamp(fifths, -7, 7);
    const int major = f >= 0 ? f : 7 - f;
    return mode == KeyMode::Minor ? major + 15 : major;
}

// Times are in ticks at 96 per quarter, with end exclusive. The note pointer refers into the
// score's melody, which must stay alive and unmoved while placements are in use.
struct PlacedNote {
    std::int64_t start;
    std::int64_t end;
    const MusicXmlNote* note;
};

struct Placement {
    std::vector<PlacedNote> notes;
    int moved = 0;      // notes the cells could not hold where they stand
    int beyondEnd = 0;  // notes after the last measure the song holds
};

// The melody on the places the cells hold, offset by the rest before a
// pickup: every note on a start of its own in its order, as near its written
// time as its neighbours allow, each cut where the next one starts.
Placement Place(const std::vector<MusicXmlNote>& melody, double offsetQuarters,
                std::int64_t limit) {
    std::vector<double> exact;
    exact.reserve(melody.size());
    for (const MusicXmlNote& note : melody)
        exact.push_back((note.start + offsetQuarters) * kImportResolution);
    const std::vector<std::int64_t> starts = FitToCells(exact);
    Placement placement;
    for (std::size_t i = 0; i < melody.size(); ++i) {
        const std::int64_t start = starts[i];
        if (start >= limit) {
            ++placement.beyondEnd;
            continue;
        }
        if (std::abs(static_cast<double>(start) - exact[i]) > 1e-3) ++placement.moved;
        const double written = exact[i] + melody[i].length * kImportResolution;
        std::int64_t end = std::max(NearestCellStart(written), start + kShortestNote);
        end = std::min(end, limit);  // a note past the song's end is cut there
        placement.notes.push_back({start, end, &melody[i]});
    }
    for (std::size_t i = 0; i + 1 < placement.notes.size(); ++i)
        placement.notes[i].end = std::min(placement.notes[i].end, placement.notes[i + 1].start);
    return placement;
}

// The melody of a score this program wrote, as it stands: every note and
// every rest between starts and ends where a cell has a slot, and no cell
// holds both straight sixteenths and triplets. Nothing for a melody that
// does not (a score edited elsewhere), which is then placed as any other.
std::optional<Placement> ExactPlacement(const std::vector<MusicXmlNote>& melody,
                                        double offsetQuarters, std::int64_t limit) {
    auto tickOf = [](double quarters) -> std::optional<std::int64_t> {
        const double ticks = quarters * kImportResolution;
        const double whole = std::round(ticks);
        if (std::abs(ticks - whole) > 1e-6 || whole < 0 || whole > 1e12) return std::nullopt;
        return static_cast<std::int64_t>(whole);
    };
    Placement placement;
    std::map<std::int64_t, bool> cellsInTriplets;  // by cell: triplets (true) or sixteenths
    auto fits = [&](std::int64_t tick) {
        const std::int64_t offset = tick % kEighth;
        if (offset == 0) return true;
        const bool triplet = offset % kShortestNote == 0;
        if (!triplet && offset != kImportResolution / 4) return false;
        const auto [at, added] = cellsInTriplets.emplace(tick / kEighth, triplet);
        return added || at->second == triplet;
    };
    std::int64_t reached = 0;
    for (const MusicXmlNote& note : melody) {
        const std::optional<std::int64_t> start = tickOf(note.start + offsetQuarters);
        const std::optional<std::int64_t> end = tickOf(note.start + offsetQuarters + note.length);
        if (!start || !end || *start < reached || *end <= *start || *end > limit || !fits(*start) ||
            !fits(*end))
            return std::nullopt;
        placement.notes.push_back({*start, *end, &note});
        reached = *end;
    }
    return placement;
}

// The cells of an exact placement: each note and each rest between in the
// slot it starts in, holds after it.
void WriteExactCells(const Placement& placement, SongData& song) {
    const int cells = song.CellsInSong();
    std::vector<bool> triplets(static_cast<std::size_t>(cells), false);
    std::vector<std::pair<std::int64_t, std::int32_t>> starts;  // tick, value
    std::int64_t reached = 0;
    for (const PlacedNote& placed : placement.notes) {
        if (placed.start > reached) starts.push_back({reached, slot::Rest});
        starts.push_back({placed.start, placed.note->pitch});
        reached = placed.end;
    }
    if (reached < std::int64_t{cells} * kEighth) starts.push_back({reached, slot::Rest});
    for (const auto& [tick, value] : starts) {
        if (tick / kEighth < cells && tick % kEighth % kShortestNote == 0 && tick % kEighth != 0)
            triplets[static_cast<std::size_t>(tick / kEighth)] = true;
    }
    for (int index = 0; index < cells; ++index) {
        SongCell& cell = song.cells[index];
        cell.slot[0] = cell.slot[1] = slot::Hold;
        cell.slot[2] = triplets[static_cast<std::size_t>(index)] ? slot::Hold : slot::TwoPart;
    }
    for (const auto& [tick, value] : starts) {
        const std::int64_t index = tick / kEighth;
        if (index >= cells) break;
        const bool triplet = triplets[static_cast<std::size_t>(index)];
        const std::int64_t offset = tick % kEighth;
        song.cells[index].slot[offset / (triplet ? kShortestNote : kImportResolution / 4)] = value;
    }
}

// Ticks per quarter of the written melody as the simplification sees it.
constexpr std::int32_t kLineResolution = 960;

// The melody as the player reads it: graces a converter wrote as very short
// notes (a MIDI file brought into a notation program) left out, and the
// played-out trills, rolls and turns written as their one note with an
// ornament, as the MIDI import does; graces counted into graces. A syllable
// of a note left out goes to the note that takes its place.
std::vector<MusicXmlNote> ReadMelody(const std::vector<MusicXmlNote>& written, int& graces) {
    std::vector<LineNote> line;
    line.reserve(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        line.push_back({static_cast<std::int32_t>(i),
                        std::llround(written[i].start * kLineResolution),
                        std::llround(written[i].length * kLineResolution), written[i].pitch});
    }
    const SimplifiedMelody simplified = SimplifyLine(line, kLineResolution, LineSource::Written);
    graces += simplified.counts.graces;
    std::vector<MusicXmlNote> melody;
    melody.reserve(written.size());
    const MusicXmlNote* orphan = nullptr;  // a note left out with a syllable, for the next one kept
    for (const LineNote& n : line) {
        const MusicXmlNote& source = written[static_cast<std::size_t>(n.source)];
        if (n.removed) {
            if (!source.lyric.empty() && orphan == nullptr) orphan = &source;
            continue;
        }
        MusicXmlNote note = source;
        note.start = static_cast<double>(n.start) / kLineResolution;
        note.length = static_cast<double>(n.length) / kLineResolution;
        note.pitch = n.pitch;
        note.ornament =
            source.ornament || std::binary_search(simplified.ornamentStarts.begin(),
                                                  simplified.ornamentStarts.end(), n.start);
        if (note.lyric.empty() && orphan != nullptr) {
            note.lyric = orphan->lyric;
            note.syllabic = orphan->syllabic;
        }
        orphan = nullptr;
        melody.push_back(std::move(note));
    }
    return melody;
}

// What the import left out or moved of the part's melody.
MelodySimplification Simplification(const MusicXmlScore& score, int part,
                                    const Placement& placement, std::int64_t songEnd) {
    MelodySimplification simplified;
    if (part < 0) return simplified;
    simplified.graces = score.parts[static_cast<std::size_t>(part)].graces;
    simplified.retimed = placement.moved;
    simplified.beyondEnd = placement.beyondEnd;
    for (const PlacedNote& placed : placement.notes) {
        if (placed.note->ornament) ++simplified.ornaments;
        if (placed.start >= songEnd) ++simplified.beyondEnd;
    }
    return simplified;
}

// Words that name an instrument, a voice or a place in the score, as notation
// programs name their parts ("Piccolo", "Voice Oohs", "Violin I", "Upper").
constexpr std::array<std::string_view, 66> kInstrumentWords = {
    "flute",      "piccolo",  "recorder",    "whistle",  "fife",      "shakuhachi", "shinobue",
    "ocarina",    "violin",   "fiddle",      "viola",    "cello",     "contrabass", "bass",
    "piano",      "keyboard", "harpsichord", "celesta",  "organ",     "accordion",  "concertina",
    "harmonica",  "guitar",   "mandolin",    "banjo",    "harp",      "dulcimer",   "santur",
    "sitar",      "koto",     "shamisen",    "clarinet", "oboe",      "bassoon",    "saxophone",
    "sax",        "trumpet",  "cornet",      "trombone", "tuba",      "pipes",      "bagpipe",
    "bagpipes",   "voice",    "vocals",      "vocal",    "choir",     "soprano",    "alto",
    "tenor",      "baritone", "melody",      "aahs",     "oohs",      "strings",    "ensemble",
    "percussion", "drums",    "timpani",     "marimba",  "xylophone", "vibraphone", "glockenspiel",
    "upper",      "lower",    "staff"};

// The words of a name in lower case: runs of letters (and of bytes beyond
// ASCII), the rest parting them.
std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words(1);
    for (const char c : Lower(text)) {
        const bool letter = (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
        if (letter) {
            words.back() += c;
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// Whether a part's name (or a piece of it) names its instrument or its place
// in the score, not a tune: "Flute", "Violin I", "Part 1", "Grand Piano",
// "Upper:" (a staff's label). A short name with an instrument's word in it
// names the instrument; a tune's title may hold one among more words ("The
// Harp That Once").
bool NamesAnInstrument(std::string_view text, const MusicXmlPart& part) {
    const std::string lower = Lower(text);
    if (lower.empty() || lower.starts_with("part") || lower == Lower(part.instrument) ||
        lower.front() == ':' || lower.back() == ':') {
        return true;
    }
    constexpr std::size_t kShortName = 3;  // words
    const std::vector<std::string> words = WordsOf(lower);
    if (words.empty()) return true;
    if (words.size() > kShortName) return false;
    return std::any_of(words.begin(), words.end(), [](const std::string& w) {
        return std::find(kInstrumentWords.begin(), kInstrumentWords.end(), w) !=
               kInstrumentWords.end();
    });
}

// A score without a title is named by its part's name, without the
// instrument that may come first ("Piccolo, Coleraine"); a name that only
// names an instrument names no tune, nor does one that other parts bear too
// (four parts "Choir Aahs").
std::string TitleOfPart(const MusicXmlScore& score, int part) {
    const MusicXmlPart& named = score.parts[static_cast<std::size_t>(part)];
    const std::string& name = named.name;
    const auto sameName = [&name](const MusicXmlPart& p) { return p.name == name; };
    if (std::count_if(score.parts.begin(), score.parts.end(), sameName) > 1) return {};
    const std::size_t comma = name.find(',');
    if (comma == std::string::npos) return NamesAnInstrument(name, named) ? std::string() : name;
    if (!NamesAnInstrument(std::string_view(name).substr(0, comma), named)) return name;
    std::size_t from = comma + 1;
    while (from < name.size() && name[from] == ' ') ++from;
    const std::string rest = name.substr(from);
    return NamesAnInstrument(rest, named) ? std::string() : rest;
}

// WriteCells finds positions by adding up lengths, so gaps must appear as rests, and so must the
// time up to songEnd. Unlike BuildNoteList, this does not split values longer than 384 ticks;
// WriteCells carries them over bar lines with holds.
NoteList ListOf(const std::vector<PlacedNote>& notes, std::int64_t songEnd) {
    NoteList list;
    std::int64_t pos = 0;
    auto append = [&list](std::int64_t length, int note) {
        if (length > 0 && list.size() < kMaxNoteListEntries)
            list.push_back({static_cast<std::int32_t>(length), note});
    };
    for (const PlacedNote& placed : notes) {
        append(placed.start - pos, 0);
        append(placed.end - placed.start, placed.note->pitch);
        pos = placed.end;
    }
    append(songEnd - pos, 0);
    return list;
}

// exact: the notes stand where they were written (ExactPlacement); else, as
// the cells are written, every start before the first straight sixteenth is
// the song's first slot.
void AttachLyrics(const std::vector<PlacedNote>& notes, bool exact, SongData& song,
                  Cp932Encoder& encoder, Reporter& reporter) {
    const std::int64_t measureTicks = std::int64_t{kImportResolution} * song.beatsPerMeasure;
    const int cellsPerMeasure = 2 * song.beatsPerMeasure;
    for (const PlacedNote& placed : notes) {
        if (placed.note->lyric.empty()) continue;
        const std::int64_t t = !exact && placed.start < kImportResolution / 4 ? 0 : placed.start;
        const int measure = static_cast<int>(t / measureTicks);
        const int cell = static_cast<int>((t / kEighth) % cellsPerMeasure);
        const int half = static_cast<int>((t % kEighth) / kShortestNote);
        // A note in the third slot of a cell has no syllable place of its own.
        if (measure >= song.measureCount || half > 1) continue;
        if (!IsNote(song.NoteAt(measure, cell, half).value)) continue;
        std::string syllable = encoder.Encode(placed.note->lyric);
        if (placed.note->syllabic == Syllabic::Begin || placed.note->syllabic == Syllabic::Middle)
            syllable += '-';
        song.SetLyric(measure, cell, SyllableForCell(syllable), half, reporter);
    }
}

// Each chord from its beat to the next chord's; a chord within a beat names
// the beat. Beats before the first chord keep the key's chord, or, in a score
// of this program, have none.
void ApplyChords(const std::vector<MusicXmlChord>& chords, double offsetQuarters, bool ownScore,
                 SongData& song) {
    const int songBeats = song.BeatsInSong();
    if (ownScore) {
        for (int b = 0; b < songBeats; ++b) SetFieldText(song.beatChords[b].chordA, "Skip");
    }
    auto beatOf = [&](const MusicXmlChord& chord) {
        return static_cast<std::int64_t>(
            std::floor(std::min(chord.start + offsetQuarters, 1e9) + 1e-6));
    };
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const std::int64_t first = std::max<std::int64_t>(beatOf(chords[i]), 0);
        const std::int64_t end = std::min<std::int64_t>(
            i + 1 < chords.size() ? beatOf(chords[i + 1]) : songBeats, songBeats);
        const std::optional<ChordSymbol>& symbol = chords[i].symbol;
        const std::string text = symbol ? ChordSymbolText(*symbol) : "Skip";
        for (std::int64_t b = first; b < end; ++b) SetFieldText(song.beatChords[b].chordA, text);
    }
}

// The chords of the part taken, or of the first part that has any.
const std::vector<MusicXmlChord>& ChordsFor(const MusicXmlScore& score, int part) {
    static const std::vector<MusicXmlChord> kNone;
    if (part >= 0 && !score.parts[static_cast<std::size_t>(part)].chords.empty())
        return score.parts[static_cast<std::size_t>(part)].chords;
    for (const MusicXmlPart& other : score.parts)
        if (!other.chords.empty()) return other.chords;
    return kNone;
}

std::string NoteName(int note) {
    static constexpr std::array<std::string_view, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                "F#", "G",  "G#", "A",  "A#", "B"};
    // Note 60 is C4: 60 / 12 - 1 = 4. The note must not be negative, as it indexes the table.
    return std::string(kNames[static_cast<std::size_t>(note % 12)]) + std::to_string(note / 12 - 1);
}

}  // namespace

SongMetre MapMetre(int beats, int beatType) {
    // The MIDI import's mapping, so a score and its MIDI file get the same bar lines.
    const Metre mapped = MetreFromTimeSignature(beats, beatType);
    SongMetre metre;
    metre.beats = mapped.beats;
    // 7/8 becomes a song measure of 7 beats that covers two of the score's measures.
    metre.measuresPerSongMeasure = mapped.fit == MetreFit::TwoMeasuresInOne ? 2 : 1;
    metre.replaced = mapped.fit == MetreFit::Fallback;
    return metre;
}

namespace {

// The MIDI channel a part is weighed on (the drum channel left out), -1 past them.
int ChannelOfPart(std::size_t part) {
    if (part < kDrumChannel) return static_cast<int>(part);
    if (part + 1 < kChannelCount) return static_cast<int>(part + 1);
    return -1;
}

// The parts' melodies as the channels of one Notes track at 96 per quarter,
// with a lyric event on each sung note.
MidiTrack PartsAsChannels(const MusicXmlScore& score) {
    std::vector<TimedEvent> events;
    for (std::size_t i = 0; i < score.parts.size(); ++i) {
        const int channel = ChannelOfPart(i);
        if (channel < 0) break;
        const MusicXmlPart& part = score.parts[i];
        MidiEvent program;
        program.kind = EventKind::ProgramChange;
        program.channel = channel;
        program.value = part.program > 0 ? part.program - 1 : 0;
        events.push_back({0, program});
        for (const MusicXmlNote& note : part.melody) {
            const auto tick = static_cast<std::int64_t>(
                std::llround(std::clamp(note.start, 0.0, 1e6) * kImportResolution));
            MidiEvent e;
            e.kind = EventKind::Note;
            e.channel = channel;
            e.note = note.pitch;
            e.velocity = 100;
            e.duration = static_cast<std::int32_t>(
                std::llround(std::clamp(note.length, 0.0, 1e6) * kImportResolution));
            events.push_back({tick, e});
            if (note.lyric.empty()) continue;
            MidiEvent lyric;
            lyric.kind = EventKind::Meta;
            lyric.type = meta::kLyric;
            events.push_back({tick, lyric});
        }
    }
    // The parts are only weighed here: a track cut at its capacity says nothing.
    DiscardingSink discarded;
    Reporter silent(discarded);
    return TrackOfTimedEvents(events, 0, silent);
}

int PartOfChannel(int channel) {
    if (channel < 0) return -1;
    return channel < kDrumChannel ? channel : channel - 1;
}

}  // namespace

MusicXmlPartRanking RankMusicXmlParts(const MusicXmlScore& score) {
    MusicXmlPartRanking ranking;
    const auto& parts = score.parts;
    if (parts.empty()) return ranking;
    const ChannelAnalysis analysis = AnalyseChannels(PartsAsChannels(score), kImportResolution);
    const bool anyNotes = std::any_of(parts.begin(), parts.end(),
                                      [](const MusicXmlPart& p) { return !p.melody.empty(); });
    ranking.best = anyNotes ? PartOfChannel(analysis.melody) : 0;
    ranking.runnerUp = anyNotes ? PartOfChannel(analysis.runnerUp) : -1;
    // A part named for a melody, else the first that is sung, comes first.
    int named = -1;
    for (std::size_t i = 0; i < parts.size() && named < 0; ++i)
        if (!parts[i].melody.empty() && IsMelodyPart(parts[i])) named = static_cast<int>(i);
    for (std::size_t i = 0; i < parts.size() && named < 0; ++i)
        if (parts[i].hasLyrics) named = static_cast<int>(i);
    if (named >= 0 && named != ranking.best) {
        ranking.runnerUp = ranking.best;
        ranking.best = named;
    }
    if (ranking.runnerUp == ranking.best) ranking.runnerUp = -1;
    return ranking;
}

int DefaultMusicXmlPart(const MusicXmlScore& score) { return RankMusicXmlParts(score).best; }

std::string PartLabel(const MusicXmlPart& part) {
    std::string label = !part.name.empty()         ? part.name
                        : !part.instrument.empty() ? part.instrument
                                                   : part.id;
    label += " (" + std::to_string(part.melody.size());
    // A negative high means there is no range to show. With one, the label reads like "Flute (120,
    // C4-A5)".
    if (part.high >= 0) label += ", " + NoteName(part.low) + "-" + NoteName(part.high);
    return label + ")";
}

std::optional<MusicXmlScore> LoadMusicXmlScore(const std::filesystem::path& path,
                                               Reporter& reporter) {
    MusicXmlRead read = ReadMusicXmlFile(path);
    if (read.status != MusicXmlStatus::Ok) {
        // The parser's words are detail; the box says it plainly.
        if (!read.detail.empty()) reporter.Information(message::kText, {read.detail});
        reporter.Report(*read.problem);
        return std::nullopt;
    }
    return std::move(read.score);
}

MusicXmlImport ImportMusicXml(const MusicXmlScore& score, int part, SongData& song,
                              Reporter& reporter) {
    MusicXmlImport result;
    if (part < 0 || part >= static_cast<int>(score.parts.size())) part = DefaultMusicXmlPart(score);
    result.part = part;

    const SongMetre metre = MapMetre(score.beats, score.beatType);
    result.metreReplaced = metre.replaced;
    const std::vector<std::string> metreArguments = {std::to_string(score.beats),
                                                     std::to_string(score.beatType)};
    if (metre.replaced) reporter.Error(message::kMetreReplaced, metreArguments);
    // The song has one metre: the notes keep their times, the bar lines do not
    // follow the score's after the change.
    if (score.metreChanges) reporter.Error(message::kMetreChange, metreArguments);
    const int beats = metre.beats;
    result.beatsPerMeasure = beats;
    const double songMeasure = beats;  // quarters
    // A pickup ends the first song measure, which rests until it.
    const double offset =
        score.pickup > 0 && score.pickup < songMeasure ? songMeasure - score.pickup : 0;

    const std::int64_t measureTicks = std::int64_t{kImportResolution} * beats;
    const std::int64_t capacityTicks = std::int64_t{kImportResolution} * (kMaxBeats + beats);
    int lineGraces = 0;
    const std::vector<MusicXmlNote> melody =
        part >= 0 ? ReadMelody(score.parts[static_cast<std::size_t>(part)].melody, lineGraces)
                  : std::vector<MusicXmlNote>{};
    const Placement placement = Place(melody, offset, capacityTicks);

    // Durations of triplets add up with a rounding error: a hair past a tick is that tick.
    std::int64_t end = static_cast<std::int64_t>(
        std::ceil(std::min((score.length + offset) * kImportResolution, 1e12) - 1e-6));
    if (!placement.notes.empty()) end = std::max(end, placement.notes.back().end);
    const std::int64_t wanted = std::max<std::int64_t>(1, (end + measureTicks - 1) / measureTicks);
    result.measures = static_cast<int>(std::min<std::int64_t>(wanted, kMaxBeats / beats));

    const int key = KeyIndex(score.fifths, score.mode);
    song.Reset(result.measures, beats, key, 1, reporter);
    result.keyName = std::string(FieldText(song.keyName));
    result.simplified = Simplification(score, part, placement, measureTicks * result.measures);
    result.simplified.graces += lineGraces;

    Cp932Encoder encoder;
    std::string title = score.title;
    if (title.empty() && part >= 0) title = TitleOfPart(score, part);
    SetCp932Field(song.info.title, encoder.Encode(title));
    SetCp932Field(song.info.composer, encoder.Encode(score.composer));
    SetCp932Field(song.info.lyricist, encoder.Encode(score.lyricist));
    song.info.tempo = score.tempo > 0 ? static_cast<std::int32_t>(std::lround(score.tempo)) : 120;

    // A score this program wrote holds the song as its player left it: its
    // notes as written (no trill read into them), its rests as they were
    // meant and its notes in the register they were set in.
    const bool ownScore = score.software.starts_with(kMusicXmlSoftware);
    const std::optional<Placement> exact =
        ownScore && part >= 0 ? ExactPlacement(score.parts[static_cast<std::size_t>(part)].melody,
                                               offset, std::min(end, capacityTicks))
                              : std::nullopt;
    const Placement& placed = exact ? *exact : placement;
    if (exact) {
        WriteExactCells(*exact, song);
    } else {
        WriteCells(ListOf(placement.notes, std::min(end, capacityTicks)), song, reporter);
    }
    std::vector<std::int64_t> ornaments;
    for (const PlacedNote& note : placed.notes)
        if (note.note->ornament) ornaments.push_back(note.start);
    MarkOrnaments(ornaments, song);
    if (!ownScore) song.AbsorbShortRests();
    AttachLyrics(placed.notes, exact.has_value(), song, encoder, reporter);
    if (ownScore) {
        Canonicalise(song);
    } else {
        song.NormaliseCells();
    }
    ApplyChords(ChordsFor(score, part), offset, ownScore, song);
    if (!ownScore) ShiftIntoRegister(song);
    return result;
}

MidiFormat0 MusicXmlPreview(const MusicXmlScore& score, int part, Reporter& reporter) {
    MidiFormat0 sequence(kFileCapacity);
    sequence.SetResolution(kImportResolution);
    MidiTrack& track = *sequence.Track();
    const double bpm = score.tempo > 0 ? score.tempo : 120;
    track.AddTempo(static_cast<std::int32_t>(std::lround(60'000'000.0 / bpm)), reporter);
    if (part < 0 || part >= static_cast<int>(score.parts.size())) return sequence;
    const MusicXmlPart& source = score.parts[static_cast<std::size_t>(part)];
    constexpr int kChannel = 0;
    constexpr int kFluteProgram = 73;  // from 0
    constexpr int kVelocity = 100;
    track.AddProgramChange(kChannel, source.program > 0 ? source.program - 1 : kFluteProgram,
                           reporter);
    std::int64_t pos = 0;
    for (const MusicXmlNote& note : source.melody) {
        const auto start = static_cast<std::int64_t>(std::llround(note.start * kImportResolution));
        const auto length =
            static_cast<std::int64_t>(std::llround(note.length * kImportResolution));
        if (start < pos || length <= 0 || start > 0x0FFFFFFF) continue;
        track.AddNote(kChannel, static_cast<std::int32_t>(start - pos), note.pitch, kVelocity,
                      static_cast<std::int32_t>(std::min<std::int64_t>(length, 0x0FFFFFFF)));
        pos = start;
    }
    track.AddEndOfTrack(0, reporter);
    return sequence;
}

}  // namespace kotoriba
