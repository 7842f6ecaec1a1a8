#include "import/melody_import.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "import/chord_analysis.h"
#include "import/karaoke_midi_file.h"
#include "import/melody_line.h"
#include "midi/midi_format1.h"
#include "report/diagnostic.h"
#include "song/cp932.h"
#include "song/song_data.h"
#include "song/song_tables.h"

namespace kotoriba {
namespace {

constexpr std::int32_t kEighth = kImportResolution / 2;
constexpr std::int32_t kTripletSixteenth = kImportResolution / 6;
constexpr std::int32_t kStraightSixteenth = kImportResolution / 4;
// Note starts earlier than a straight sixteenth go to the song's first slot.
constexpr std::int32_t kFirstSlotLimit = kStraightSixteenth;
constexpr std::int32_t kLowestPlainNote = 12;
constexpr double kMicrosecondsPerMinute = 60'000'000.0;
// Longest syllable text taken from a lyric event.
constexpr std::size_t kMaxLyricEventBytes = 256;

// Register of the flutes: a melody that lies low is raised, one that lies high lowered.
constexpr int kLowMelodyBelow = 48;
constexpr int kLowMelodyTop = 71;
constexpr int kHighMelodyAbove = 83;
constexpr int kHighMelodyBottom = 60;

// Each list warning is shown once per list: a file with many odd notes must not
// stack up message boxes.
class ListBuilder {
  public:
    explicit ListBuilder(Reporter& reporter) : reporter_(reporter) {}
    void Append(std::int32_t length, std::int32_t note) {
        if (list_.size() >= kMaxNoteListEntries) return;
        if (list_.size() == kMaxNoteListEntries - 1) reporter_.Repair(zrac::kNoteListFull);
        list_.push_back({length, note});
    }
    bool Full() const { return list_.size() >= kMaxNoteListEntries; }
    void WarnOnce(ReportCode code, bool& shown) {
        if (shown) return;
        shown = true;
        reporter_.Repair(code);
    }
    NoteList Take() { return std::move(list_); }

    bool badLengthShown = false;
    bool badOctaveShown = false;

  private:
    Reporter& reporter_;
    NoteList list_;
};

struct Point {
    std::int64_t time;  // ticks at 96 per quarter
    std::int32_t note;  // 0 for a rest
    bool sounding;      // velocity > 0
};

SongCell FreshCell() {
    SongCell cell{};
    cell.slot[0] = slot::Rest;
    cell.slot[1] = slot::Hold;
    cell.slot[2] = slot::TwoPart;
    return cell;
}

SongCell HoldCell() {
    SongCell cell = FreshCell();
    cell.slot[0] = slot::Hold;
    return cell;
}

// A syllable that starts together with a melody note goes where that note was
// written: a note played a little early is written on its beat, and its
// syllable must not stay behind in the cell before, which holds no note start.
void AttachLyrics(KaraokeMidiFile& file, SongData& song, const FittedLine& fitted,
                  Reporter& reporter) {
    if (file.LyricsTrack() == nullptr) {
        // A plain file: the lyric events of the main track, with their times.
        MidiTrack lyrics(kFileCapacity);
        lyrics.SetState(TrackState::Notes);
        std::int64_t pending = 0;
        for (const MidiEvent& e : file.MainTrack().Events()) {
            pending += e.delta;
            if (e.kind != EventKind::Meta || e.type != meta::kLyric) continue;
            MidiEvent copy = e;
            copy.delta = static_cast<std::int32_t>(std::min<std::int64_t>(pending, 0x7FFFFFFF));
            pending = 0;
            lyrics.Append(std::move(copy), reporter);
        }
        file.SetLyricsTrack(std::move(lyrics));
    }

    const int beats = song.beatsPerMeasure;
    const std::uint64_t cellsPerMeasure = 2 * static_cast<std::uint64_t>(beats);
    std::uint64_t t = 0;
    for (const MidiEvent& e : file.LyricsTrack()->Events()) {
        t += static_cast<std::uint64_t>(std::max<std::int32_t>(e.delta, 0));
        if (e.kind != EventKind::Meta || e.type != meta::kLyric) continue;
        const std::uint64_t at =
            static_cast<std::uint64_t>(fitted.StartOf(static_cast<std::int64_t>(t)));
        const std::uint64_t eighths = at / kEighth;
        const std::uint64_t measure = eighths / 2 / static_cast<std::uint64_t>(beats);
        if (measure >= static_cast<std::uint64_t>(song.measureCount)) continue;
        const int cell = static_cast<int>(eighths % cellsPerMeasure);
        const std::string_view text = MetaText(e).substr(0, kMaxLyricEventBytes);
        if (text.empty()) continue;
        // A syllable sung on the second note of a cell (the sixteenth after a
        // dotted eighth, a triplet's second note) goes with that note.
        const std::uint64_t offset = at % kEighth;
        const int half = offset == kStraightSixteenth || offset == kTripletSixteenth ? 1 : 0;
        if (!IsNote(song.NoteAt(static_cast<int>(measure), cell, half).value)) continue;
        song.SetLyric(static_cast<int>(measure), cell, SyllableForCell(CleanSyllable(text)), half,
                      reporter);
    }
}

// Where in its eighth an entry is written. The quantiser puts notes on the
// grid: a straight sixteenth (24) is the second half of a two-part cell, and
// only the triplet positions (16, 32) make a cell three-part; offsets between
// are floored to those. A rest starts where a note ended, anywhere; unless its
// cell is in triplets already it goes to the nearest straight sixteenth, so
// that the gap after a short note does not turn the cell into triplets.
struct CellPlace {
    int slot;
    bool triplet;
    int nextCell;  // 1: the entry starts the next cell
};

CellPlace PlaceOf(std::int64_t offset, bool straightRest) {
    if (straightRest) {
        if (offset * 2 < kStraightSixteenth) return {0, false, 0};
        if (offset * 2 < kStraightSixteenth + kEighth) return {1, false, 0};
        return {0, false, 1};
    }
    if (offset < kTripletSixteenth) return {0, false, 0};
    if (offset >= kStraightSixteenth && offset < std::int64_t{2} * kTripletSixteenth)
        return {1, false, 0};
    return {static_cast<int>(offset / kTripletSixteenth), true, 0};
}

}  // namespace

NoteList BuildNoteList(const MidiTrack& track, std::int32_t res, Reporter& reporter) {
    const std::int64_t r = std::max<std::int32_t>(res, 1);
    auto scaled = [r](std::int64_t ticks) { return std::max<std::int64_t>(ticks, 0) * 96 / r; };

    // The note starts in list order, and the end of the track.
    std::vector<Point> notes;
    std::vector<std::int64_t> ends;
    std::int64_t time = 0;
    for (const MidiEvent& e : track.Events()) {
        time += scaled(e.delta);
        if (e.kind != EventKind::Note) continue;
        notes.push_back({time, e.note, e.velocity > 0});
        ends.push_back(time + scaled(e.duration));
    }
    const std::int64_t endTime = time;

    // A silence between a note's end and the next note (or the end of the track)
    // becomes a silent note. The gap is measured to the next note, so that a
    // controller or pitch bend inside a note does not turn the rest after it
    // into part of the note.
    std::vector<Point> points;
    points.reserve(notes.size() * 2);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        points.push_back(notes[i]);
        const std::int64_t next = i + 1 < notes.size() ? notes[i + 1].time : endTime;
        if (notes[i].sounding && ends[i] < next) points.push_back({ends[i], 0, false});
    }

    ListBuilder list(reporter);
    std::int32_t c = 0;       // the value sounding since the last list point; 0 = rest
    std::int64_t anchor = 0;  // time of the last list point
    auto visit = [&](std::int64_t at, const Point* note) {
        if (c < 0 || c > 127) list.WarnOnce(zrac::kBadNoteLength, list.badLengthShown);
        std::int64_t s = at - anchor;
        if (s != 0) {
            if (s > kMaxEntryTicks) {
                // A value lasting longer than a whole measure keeps only its first
                // 384 ticks; the rest becomes rest.
                const std::int64_t whole = (s - kMaxEntryTicks - 1) / kMaxEntryTicks + 1;
                for (std::int64_t k = 0; k < whole && !list.Full(); ++k) {
                    list.Append(kMaxEntryTicks, k == 0 ? c : 0);
                }
                s = (s - kMaxEntryTicks - 1) % kMaxEntryTicks + 1;
                c = 0;
                anchor = at - s;
            }
            if (note != nullptr) {
                list.Append(static_cast<std::int32_t>(s), c);
                c = note->note;
                anchor = at;
                s = 0;
            }
        }
        if (s == 0 && note != nullptr && note->sounding) {
            // Of notes that start together the last one listed wins.
            if (note->note < kLowestPlainNote) list.WarnOnce(zrac::kBadOctave, list.badOctaveShown);
            c = note->note;
        }
    };
    for (const Point& p : points) visit(p.time, &p);
    visit(endTime, nullptr);
    if (endTime - anchor > 0) list.Append(static_cast<std::int32_t>(endTime - anchor), c);
    return list.Take();
}

bool WriteCells(const NoteList& list, SongData& song, Reporter& reporter) {
    const int beats = song.beatsPerMeasure;
    if (beats <= 0) return true;
    const std::int64_t measureTicks = std::int64_t{kImportResolution} * beats;
    const int cellsPerMeasure = 2 * beats;
    std::int64_t p = 0;
    for (const NoteListEntry& entry : list) {
        const std::int32_t v = entry.note == 0 ? slot::Rest : entry.note;
        int measure = 0;
        int cellInMeasure = 0;
        SongCell cell = FreshCell();
        // A start before the first straight sixteenth takes the song's first slot
        // over the rest there; after a note there it is the triplet it is.
        const bool firstSlot =
            p == 0 || (p < kFirstSlotLimit && !IsNote(song.GetCell(0, 0).slot[0]));
        if (firstSlot) {
            cell.slot[0] = v;
        } else {
            const std::int64_t eighth = p / kEighth;
            const bool inTriplets =
                song.GetCell(static_cast<int>(std::min<std::int64_t>(p / measureTicks, kMaxCells)),
                             static_cast<int>(eighth % cellsPerMeasure))
                    .slot[2] != slot::TwoPart;
            const CellPlace place = PlaceOf(p % kEighth, v == slot::Rest && !inTriplets);
            const std::int64_t at = (eighth + place.nextCell) * kEighth;
            measure = static_cast<int>(std::min<std::int64_t>(at / measureTicks, kMaxCells));
            cellInMeasure = static_cast<int>((at / kEighth) % cellsPerMeasure);
            const int k = place.slot;
            // A rest moved on past the song's last cell has nothing left to silence.
            if (place.nextCell != 0 && song.CellIndex(measure, cellInMeasure) < 0) {
                p += entry.length;
                continue;
            }
            if (song.CellIndex(measure, cellInMeasure) < 0) {
                reporter.Error(message::kMeasureLimit);
                return false;
            }
            if (k != 0) cell = song.GetCell(measure, cellInMeasure);
            if (k == 1 && place.triplet) cell.slot[2] = slot::Hold;  // the cell becomes three-part
            cell.slot[k] = v;
        }
        if (!song.SetCell(measure, cellInMeasure, cell)) {
            reporter.Error(message::kMeasureLimit);
            return false;
        }
        p += entry.length;
        // A note that crosses bar lines goes on at the start of every measure it
        // reaches, instead of the empty score's rest there; an entry starting at
        // such a position overwrites the hold. A rest keeps the empty score's rest
        // there, so that a silent measure starts with its rest as every measure does.
        if (v == slot::Rest) continue;
        const std::int64_t reached = p / measureTicks;
        for (std::int64_t m = measure + 1; m <= reached; ++m) {
            if (!song.SetCell(static_cast<int>(std::min<std::int64_t>(m, kMaxCells)), 0,
                              HoldCell())) {
                break;
            }
        }
    }
    return true;
}

FileTempo FindFileTempo(const MidiTrack& track, int channel) {
    std::int64_t time = 0;
    std::optional<std::int64_t> firstNote;
    std::optional<std::int32_t> inEffect;  // at or before the first note
    std::optional<std::int32_t> first;
    for (const MidiEvent& e : track.Events()) {
        time += std::max<std::int32_t>(e.delta, 0);
        if (e.kind == EventKind::Meta && e.type == meta::kTempo && e.value > 0) {
            if (!first) first = e.value;
            if (!firstNote || time == *firstNote) inEffect = e.value;
        } else if (!firstNote && e.kind == EventKind::Note && e.velocity > 0 &&
                   e.channel == channel) {
            firstNote = time;
        }
        // Past the first note's tick only a first tempo event is still looked for.
        if (firstNote && time > *firstNote && first) break;
    }
    FileTempo tempo;
    const std::optional<std::int32_t> us = inEffect ? inEffect : first;
    if (!us) return tempo;
    tempo.found = true;
    const long bpm = std::lround(kMicrosecondsPerMinute / *us);
    tempo.bpm = static_cast<int>(std::clamp<long>(bpm, kImportTempoMin, kImportTempoMax));
    return tempo;
}

namespace {

// The melody of one channel as the cells will hold it.
struct MelodyLine {
    NoteList list;
    SimplifiedMelody simplified;
    FittedLine fitted;
    std::vector<std::int64_t> ornaments;  // where the notes with an ornament start, 96 per quarter
};

// The channel's notes with their graces and ornaments written as the player
// reads them, on the places the cells hold, in one voice, as a note list.
MelodyLine BuildMelodyLine(const KaraokeMidiFile& file, int channel, std::int32_t res,
                           Reporter& reporter) {
    MelodyLine line;
    std::optional<MidiTrack> track =
        MidiFormat1::FromFormat0Channel(file.Sequence(), channel, reporter, kFileCapacity);
    if (!track) return line;
    track->ToOnOff(reporter);
    track->ToNotes(reporter);
    line.simplified = SimplifyMelody(*track, res, reporter);
    line.fitted = FitMelodyToCells(*track, res, reporter);
    for (const std::int64_t start : line.simplified.ornamentStarts) {
        line.ornaments.push_back(line.fitted.StartOf(start) * kImportResolution / res);
    }
    track->MakeMonophonic(kNoChannel, reporter);
    line.list = BuildNoteList(*track, res, reporter);
    return line;
}

std::int64_t ListTicks(const NoteList& list) {
    std::int64_t ticks = 0;
    for (const NoteListEntry& entry : list) ticks += entry.length;
    return ticks;
}

// The notes of the list that start at tick or later.
int NotesFrom(const NoteList& list, std::int64_t tick) {
    int notes = 0;
    std::int64_t p = 0;
    for (const NoteListEntry& entry : list) {
        if (p >= tick && entry.note != 0) ++notes;
        p += entry.length;
    }
    return notes;
}

// The measures of the song: the file's half-note units, or more when the
// melody was moved on past them; never more than the cells hold.
int SongMeasures(const ChordAnalysis& chords, const NoteList& melody, std::int32_t res, int beats) {
    const std::uint64_t quarters = static_cast<std::uint64_t>(chords.units) *
                                   static_cast<std::uint64_t>(chords.unitLength) /
                                   static_cast<std::uint64_t>(res);
    const std::uint64_t b = static_cast<std::uint64_t>(beats);
    std::uint64_t wanted = quarters / b + (quarters % b != 0 ? 1 : 0);
    const std::uint64_t measureTicks = std::uint64_t{kImportResolution} * b;
    const std::uint64_t melodyTicks = static_cast<std::uint64_t>(ListTicks(melody));
    wanted = std::max(wanted, (melodyTicks + measureTicks - 1) / measureTicks);
    return static_cast<int>(std::min<std::uint64_t>(wanted, kMaxBeats / b));
}

}  // namespace

void MarkOrnaments(std::span<const std::int64_t> starts, SongData& song) {
    const int beats = song.beatsPerMeasure;
    if (beats <= 0) return;
    const std::int64_t measureTicks = std::int64_t{kImportResolution} * beats;
    for (const std::int64_t p : starts) {
        if (p < 0) continue;
        // A start before the first straight sixteenth was written in the first slot.
        if (p < kFirstSlotLimit && !IsNote(song.GetCell(0, 0).slot[0])) {
            song.SetOrnament(0, 0, 0, true);
            continue;
        }
        const std::int64_t measure = p / measureTicks;
        if (measure >= song.measureCount) continue;
        const int cell = static_cast<int>((p % measureTicks) / kEighth);
        const std::int64_t offset = p % kEighth;
        const int k =
            offset == kStraightSixteenth ? 1 : static_cast<int>(offset / kTripletSixteenth);
        song.SetOrnament(static_cast<int>(measure), cell, k, true);
    }
}

MelodyImport ImportMelody(KaraokeMidiFile& file, const ChannelAnalysis& analysis, SongData& song,
                          Reporter& reporter, const ChannelOverride& channelOverride,
                          const ImportChoices& choices) {
    MelodyImport result;
    const std::int32_t res = std::max<std::int32_t>(file.Resolution(), 1);

    const FileMetre fileMetre = FindFileMetre(file.MainTrack(), res);
    result.timeSignature = fileMetre.first;
    result.metre = MetreOfPacked(result.timeSignature);
    result.metreChanges = fileMetre.changes;
    const int beats =
        std::clamp(choices.beats.value_or(result.metre.beats), kMinMeasureBeats, kMaxMeasureBeats);
    result.beats = beats;

    const ChordAnalysis chords = AnalyseChords(file.MainTrack(), analysis.role, res);
    result.units = chords.units;
    result.foundKey = chords.key.keyName;
    result.keyName = chords.key.keyName;
    if (choices.keyIndex && *choices.keyIndex >= 0 && *choices.keyIndex < kKeyCount) {
        result.keyName = std::string(KeyTable[*choices.keyIndex].name);
    }

    int m = analysis.MelodyChannel();
    if (channelOverride) channelOverride(m, file);
    m = std::clamp(m, 0, kChannelCount - 1);
    result.melodyChannel = m;
    result.fileTempo = FindFileTempo(file.MainTrack(), m);
    result.tempo =
        std::clamp(choices.tempo.value_or(result.fileTempo.bpm), kImportTempoMin, kImportTempoMax);
    const MelodyLine line = BuildMelodyLine(file, m, res, reporter);
    result.simplified = line.simplified.counts;
    result.simplified.retimed = line.fitted.retimed;

    // A song longer than the cells hold is cut to its capacity (the writing
    // below then shows the limit message).
    result.measures = SongMeasures(chords, line.list, res, beats);
    song.Reset(result.measures, beats, SongData::KeyIndexOf(result.keyName), 1, reporter);
    result.simplified.beyondEnd =
        NotesFrom(line.list, std::int64_t{kImportResolution} * beats * result.measures);

    const std::string text = file.BuildLyricsText();
    SetFieldText(song.songText, CollapseBlankLines(Cp932Prefix(text, kSongTextBytes - 1)));
    if (file.HasXfChords()) {
        ChordsFromXf(file.MainTrack(), res, song, reporter);
    } else {
        ChordsFromAnalysis(chords.unitNames, result.measures, beats, 2, song, reporter);
    }

    WriteCells(line.list, song, reporter);
    MarkOrnaments(line.ornaments, song);
    song.AbsorbShortRests();
    AttachLyrics(file, song, line.fitted, reporter);
    song.NormaliseCells();
    song.info.tempo = result.tempo;
    ShiftIntoRegister(song);
    return result;
}

void ShiftIntoRegister(SongData& song) {
    NoteBounds range = song.NoteRange(-1, -1);
    if (range.low < kLowMelodyBelow && range.high <= kLowMelodyTop) {
        song.Transpose(12, false);
        range = song.NoteRange(-1, -1);
    }
    if (range.high > kHighMelodyAbove && range.low >= kHighMelodyBottom) song.Transpose(-12, false);
}

std::string SimplificationNotice(const MelodySimplification& simplified, const TextWords& words) {
    std::string notice;
    auto say = [&](int count, const char* text) {
        if (count <= 0) return;
        notice +=
            FillArguments(InWords(words, "kotoriba::MelodyImport", text), {std::to_string(count)});
    };
    say(simplified.graces, KOTORIBA_TEXT("kotoriba::MelodyImport", "前打音 %1 個は省きました。"));
    say(simplified.ornaments,
        KOTORIBA_TEXT(
            "kotoriba::MelodyImport",
            "トリル・ロール・ターンなど %1 か所は、もとの音符ひとつに「tr」を付けて書きました。"));
    say(simplified.retimed,
        KOTORIBA_TEXT("kotoriba::MelodyImport",
                      "マスに入らないリズムの音符 %1 個は、近いリズムに直しました。"));
    say(simplified.beyondEnd, KOTORIBA_TEXT("kotoriba::MelodyImport",
                                            "最後の小節より後の音符 %1 個は入りませんでした。"));
    return notice;
}

std::string SyllableForCell(std::string_view syllable) {
    // A karaoke file marks a word's start with a space: the cell shows the word.
    while (!syllable.empty() && syllable.front() == ' ') syllable.remove_prefix(1);
    while (!syllable.empty() && syllable.back() == ' ') syllable.remove_suffix(1);
    return std::string(Cp932Prefix(syllable, kLyricBytes - 1));
}

}  // namespace kotoriba
