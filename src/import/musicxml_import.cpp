#include "import/musicxml_import.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "import/metre.h"
#include "platform/error_box.h"
#include "song/cp932.h"
#include "song/song_data.h"
#include "song/song_edit.h"

namespace kotoriba {
namespace {

constexpr std::int32_t kEighth = kImportResolution / 2;
// Starts within an eighth that a cell can hold: its three thirds and the
// straight sixteenth (which shares slot 1 with the second third).
constexpr std::array<std::int64_t, 5> kSlotOffsets = {0, 16, 24, 32, 48};
constexpr std::int64_t kShortestNote = kImportResolution / 6;  // one slot
constexpr std::string_view kUnknownCharacter = "\x81\x48";     // ？

// The flutes' register, as for a MIDI melody: a melody that lies low is
// raised, one that lies high lowered.
constexpr int kLowMelodyBelow = 48;
constexpr int kLowMelodyTop = 71;
constexpr int kHighMelodyAbove = 83;
constexpr int kHighMelodyBottom = 60;

// Words in a part's name or instrument that make it the melody part.
constexpr std::array<std::string_view, 16> kMelodyWords = {
    "flute", "piccolo", "recorder", "whistle", "shakuhachi", "shinobue", "fife",     "voice",
    "vocal", "melody",  "尺八",     "篠笛",    "笛",         "フルート", "メロディ", "歌"};
// General MIDI programs 73..80 (from 1) are the pipes: piccolo to ocarina.
constexpr int kFirstPipeProgram = 73, kLastPipeProgram = 80;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsMelodyPart(const MusicXmlPart& part) {
    const std::string name = Lower(part.name) + " " + Lower(part.instrument);
    for (std::string_view word : kMelodyWords)
        if (name.find(word) != std::string::npos) return true;
    return part.program >= kFirstPipeProgram && part.program <= kLastPipeProgram;
}

// UTF-8 to CP932, one character at a time: a character CP932 lacks (or a
// broken byte) becomes "？".
class Cp932Encoder {
  public:
    Cp932Encoder() : cd_(iconv_open("CP932", "UTF-8")) {}
    ~Cp932Encoder() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Cp932Encoder(const Cp932Encoder&) = delete;
    Cp932Encoder& operator=(const Cp932Encoder&) = delete;

    std::string Encode(std::string_view utf8) {
        std::string out;
        for (std::size_t i = 0; i < utf8.size();) {
            const std::size_t n = Utf8Length(utf8, i);
            if (n == 0) {
                out += kUnknownCharacter;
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
        if (n == 0 || i + n > text.size()) return 0;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
        return n;
    }

    std::string EncodeOne(std::string_view character) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(kUnknownCharacter);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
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
        return std::string(output.data(), output.size() - outLeft);
    }

    iconv_t cd_;
};

template <std::size_t N>
void SetCp932Field(char (&field)[N], std::string_view cp932) {
    SetFieldText(field, Cp932Prefix(cp932, N - 1));
}

// The key table's index for a key signature: C..C# major 0..7, F..Cb 8..14,
// the minor keys 15 rows further.
int KeyIndex(int fifths, KeyMode mode) {
    const int f = std::clamp(fifths, -7, 7);
    const int major = f >= 0 ? f : 7 - f;
    return mode == KeyMode::Minor ? major + 15 : major;
}

// The nearest start a cell can hold.
std::int64_t Snap(double ticks) {
    const double eighth = std::floor(ticks / kEighth);
    const double offset = ticks - eighth * kEighth;
    std::int64_t best = 0;
    for (std::int64_t candidate : kSlotOffsets)
        if (std::abs(offset - static_cast<double>(candidate)) <
            std::abs(offset - static_cast<double>(best)))
            best = candidate;
    return static_cast<std::int64_t>(eighth) * kEighth + best;
}

// A slot of the score counted from the song's start: three per eighth. Every
// start before a straight sixteenth goes to the song's first slot, as the
// cells are written.
std::int64_t SlotKey(std::int64_t ticks) {
    if (ticks < kImportResolution / 4) return 0;
    return ticks / kEighth * 3 + (ticks % kEighth) / kShortestNote;
}

std::int64_t SlotTick(std::int64_t key) {
    const std::int64_t ticks = key / 3 * kEighth + key % 3 * kShortestNote;
    return key > 0 ? std::max<std::int64_t>(ticks, kImportResolution / 4) : 0;
}

struct PlacedNote {
    std::int64_t start;
    std::int64_t end;
    const MusicXmlNote* note;
};

struct Placement {
    std::vector<PlacedNote> notes;
    int moved = 0;
};

// The melody on the cells' grid, offset by the rest before a pickup; one note
// per slot (of notes the grid puts on one slot the first stays), each cut
// where the next one starts, and none ending in the slot it starts in.
Placement Place(const std::vector<MusicXmlNote>& melody, double offsetQuarters,
                std::int64_t limit) {
    Placement placement;
    for (const MusicXmlNote& note : melody) {
        const double exact = (note.start + offsetQuarters) * kImportResolution;
        const std::int64_t start = Snap(exact);
        if (start >= limit) break;
        const std::int64_t key = SlotKey(start);
        if (!placement.notes.empty() && key <= SlotKey(placement.notes.back().start)) {
            ++placement.moved;
            continue;
        }
        if (std::abs(static_cast<double>(start) - exact) > 1e-3) ++placement.moved;
        std::int64_t end = Snap(exact + note.length * kImportResolution);
        if (SlotKey(end) <= key) end = SlotTick(key + 1);
        end = std::min(end, limit);  // a note past the song's end is cut there
        placement.notes.push_back({start, end, &note});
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
                  Cp932Encoder& encoder) {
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
        // Longer than a cell holds: cut where a character ends.
        syllable = std::string(Cp932Prefix(syllable, kLyricBytes - 1));
        song.SetLyric(measure, cell, syllable, half);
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

void ShiftIntoRegister(SongData& song) {
    NoteBounds range = song.NoteRange(-1, -1);
    if (range.low < kLowMelodyBelow && range.high <= kLowMelodyTop) {
        song.Transpose(12, false);
        range = song.NoteRange(-1, -1);
    }
    if (range.high > kHighMelodyAbove && range.low >= kHighMelodyBottom) song.Transpose(-12, false);
}

std::string NoteName(int note) {
    static constexpr std::array<std::string_view, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                "F#", "G",  "G#", "A",  "A#", "B"};
    return std::string(kNames[static_cast<std::size_t>(note % 12)]) + std::to_string(note / 12 - 1);
}

}  // namespace

SongMetre MapMetre(int beats, int beatType) {
    // The MIDI import's mapping, so a score and its MIDI file get the same bar lines.
    const Metre mapped = MetreFromTimeSignature(beats, beatType);
    SongMetre metre;
    metre.beats = mapped.beats;
    metre.measuresPerSongMeasure = mapped.fit == MetreFit::TwoMeasuresInOne ? 2 : 1;
    metre.replaced = mapped.fit == MetreFit::Fallback;
    return metre;
}

std::string MetreReplacedMessage(int beats, int beatType) {
    return std::to_string(beats) + "/" + std::to_string(beatType) +
           " 拍子は 1 小節 8 拍を超えるので、4/4 拍子で読み込みました。";
}

std::string MetreChangeMessage(int beats, int beatType) {
    return "拍子が途中で変わる楽譜です。小節線は最初の " + std::to_string(beats) + "/" +
           std::to_string(beatType) + " 拍子で引きました。";
}

std::string MovedNotesMessage(int moved) {
    return std::to_string(moved) + " 個の音符（32 分音符や連符）を近い位置に移したか、省きました。";
}

int DefaultMusicXmlPart(const MusicXmlScore& score) {
    const auto& parts = score.parts;
    if (parts.empty()) return -1;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].melody.empty() && IsMelodyPart(parts[i])) return static_cast<int>(i);
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].hasLyrics) return static_cast<int>(i);
    int best = 0;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (parts[i].high > parts[static_cast<std::size_t>(best)].high) best = static_cast<int>(i);
    return best;
}

std::string PartLabel(const MusicXmlPart& part) {
    std::string label = !part.name.empty()         ? part.name
                        : !part.instrument.empty() ? part.instrument
                                                   : part.id;
    label += " (" + std::to_string(part.melody.size());
    if (part.high >= 0) label += ", " + NoteName(part.low) + "-" + NoteName(part.high);
    return label + ")";
}

std::optional<MusicXmlScore> LoadMusicXmlScore(const std::filesystem::path& path) {
    MusicXmlRead read = ReadMusicXmlFile(path);
    if (read.status != MusicXmlStatus::Ok) {
        // The parser's words are for the notices; the box says it plainly.
        if (!read.detail.empty()) ShowNoticeLine(read.detail);
        ShowErrorBox(read.message);
        return std::nullopt;
    }
    return std::move(read.score);
}

MusicXmlImport ImportMusicXml(const MusicXmlScore& score, int part, SongData& song) {
    MusicXmlImport result;
    if (part < 0 || part >= static_cast<int>(score.parts.size())) part = DefaultMusicXmlPart(score);
    result.part = part;

    const SongMetre metre = MapMetre(score.beats, score.beatType);
    result.metreReplaced = metre.replaced;
    if (metre.replaced) ShowErrorBox(MetreReplacedMessage(score.beats, score.beatType));
    // The song has one metre: the notes keep their times, the bar lines do not
    // follow the score's after the change.
    if (score.metreChanges) ShowErrorBox(MetreChangeMessage(score.beats, score.beatType));
    const int beats = metre.beats;
    result.beatsPerMeasure = beats;
    const double songMeasure = beats;  // quarters
    // A pickup ends the first song measure, which rests until it.
    const double offset =
        score.pickup > 0 && score.pickup < songMeasure ? songMeasure - score.pickup : 0;

    const std::int64_t measureTicks = std::int64_t{kImportResolution} * beats;
    const std::int64_t capacityTicks = std::int64_t{kImportResolution} * (kMaxBeats + beats);
    static const std::vector<MusicXmlNote> kNoMelody;
    const std::vector<MusicXmlNote>& melody =
        part >= 0 ? score.parts[static_cast<std::size_t>(part)].melody : kNoMelody;
    const Placement placement = Place(melody, offset, capacityTicks);
    result.movedNotes = placement.moved;

    // Durations of triplets add up with a rounding error: a hair past a tick is that tick.
    std::int64_t end = static_cast<std::int64_t>(
        std::ceil(std::min((score.length + offset) * kImportResolution, 1e12) - 1e-6));
    if (!placement.notes.empty()) end = std::max(end, placement.notes.back().end);
    const std::int64_t wanted = std::max<std::int64_t>(1, (end + measureTicks - 1) / measureTicks);
    result.measures = static_cast<int>(std::min<std::int64_t>(wanted, kMaxBeats / beats));

    const int key = KeyIndex(score.fifths, score.mode);
    song.Reset(result.measures, beats, key, 1);
    result.keyName = std::string(FieldText(song.keyName));

    Cp932Encoder encoder;
    SetCp932Field(song.info.title, encoder.Encode(score.title));
    SetCp932Field(song.info.composer, encoder.Encode(score.composer));
    SetCp932Field(song.info.lyricist, encoder.Encode(score.lyricist));
    song.info.tempo = score.tempo > 0 ? static_cast<std::int32_t>(std::lround(score.tempo)) : 120;

    // A score this program wrote holds the song as its player left it: its
    // rests as they were meant and its notes in the register they were set in.
    const bool ownScore = score.software.starts_with(kMusicXmlSoftware);
    const std::optional<Placement> exact =
        ownScore ? ExactPlacement(melody, offset, std::min(end, capacityTicks)) : std::nullopt;
    if (exact) {
        WriteExactCells(*exact, song);
    } else {
        WriteCells(ListOf(placement.notes, std::min(end, capacityTicks)), song);
        if (!ownScore) song.AbsorbShortRests();
    }
    AttachLyrics(exact ? exact->notes : placement.notes, exact.has_value(), song, encoder);
    if (ownScore) {
        Canonicalise(song);
    } else {
        song.NormaliseCells();
    }
    ApplyChords(ChordsFor(score, part), offset, ownScore, song);
    if (!ownScore) ShiftIntoRegister(song);
    return result;
}

MidiFormat0 MusicXmlPreview(const MusicXmlScore& score, int part) {
    MidiFormat0 sequence(kFileCapacity);
    sequence.SetResolution(kImportResolution);
    MidiTrack& track = *sequence.Track();
    const double bpm = score.tempo > 0 ? score.tempo : 120;
    track.AddTempo(static_cast<std::int32_t>(std::lround(60'000'000.0 / bpm)));
    if (part < 0 || part >= static_cast<int>(score.parts.size())) return sequence;
    const MusicXmlPart& source = score.parts[static_cast<std::size_t>(part)];
    constexpr int kChannel = 0;
    constexpr int kFluteProgram = 73;  // from 0
    constexpr int kVelocity = 100;
    track.AddProgramChange(kChannel, source.program > 0 ? source.program - 1 : kFluteProgram);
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
    track.AddEndOfTrack(0);
    return sequence;
}

}  // namespace kotoriba
