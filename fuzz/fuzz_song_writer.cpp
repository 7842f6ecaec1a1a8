// Songs written back, from arbitrary bytes: a song file read, saved and read
// again is the same song and saves to the same bytes; the edits the input
// asks for keep the song in its shape and are undone and redone to the same
// bytes; and every song, in that shape, is written as a MusicXML score that
// our reader reads back to the same notes, measures, metre, key and chords.
// A difference aborts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "import/musicxml_import.h"
#include "import/musicxml_reader.h"
#include "import/musicxml_writer.h"
#include "report/reporter.h"
#include "song/bar_lines.h"
#include "song/song_change.h"
#include "song/song_data.h"
#include "song/song_edit.h"
#include "song/song_file.h"
#include "song/song_file_writer.h"
#include "song/song_tables.h"
#include "song_images.h"

namespace {

using namespace kotoriba;

void Check(bool holds) {
    if (!holds) std::abort();
}

template <class T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameFileSong(const SongData& a, const SongData& b) {
    bool same = SameBytes(a.cells, b.cells) && SameBytes(a.beatChords, b.beatChords) &&
                SameBytes(a.info, b.info) && SameBytes(a.chordMarkA, b.chordMarkA) &&
                SameBytes(a.chordMarkB, b.chordMarkB) && SameBytes(a.reservedA, b.reservedA) &&
                SameBytes(a.reservedB, b.reservedB) && SameBytes(a.reservedC, b.reservedC) &&
                a.ornaments == b.ornaments && a.measureCount == b.measureCount &&
                a.beatsPerMeasure == b.beatsPerMeasure && a.formatWord == b.formatWord &&
                a.keyIndex == b.keyIndex && FieldText(a.songText) == FieldText(b.songText);
    for (int i = 0; i < kTextBufferCount; ++i)
        same = same && std::strcmp(a.textBuffers[i].data(), b.textBuffers[i].data()) == 0;
    return same;
}

// The edits a player makes, at the slot a byte names.
bool Edit(SongData& song, std::uint8_t what, std::uint8_t where) {
    const int cells = song.CellsInSong();
    if (cells == 0) return false;
    const SlotPosition at = StartAt(song, {where * 7 % cells, where % 3}).value_or(SlotPosition{});
    switch (what % 13) {
        case 0:
            return SetPitch(song, at, 48 + where % 40);
        case 1:
            return ShiftPitch(song, at, where % 2 ? 12 : -1);
        case 2:
            return MakeRest(song, at);
        case 3:
            return SplitInTwo(song, at);
        case 4:
            return SplitInThree(song, at);
        case 5:
            return JoinWithNext(song, at);
        case 6:
            return HoldIntoNextCell(song, at);
        case 7:
            return ShortenByACell(song, at);
        case 8:
            return SetSyllable(song, at, where % 2 ? "la-" : "\x82\xa0");
        case 9:
            return SetBeatChord(song, at.cell / 2, ChordSymbolText({where % 12, where % 21}));
        case 10:
            return where % 2 ? InsertMeasures(song, where % 5, 1)
                             : DeleteMeasures(song, where % 5, 1);
        case 11: {
            SongInformation information = InformationOf(song);
            information.beatsPerMeasure = 1 + where % 8;
            information.keyIndex = where % kKeyCount;
            return SetInformation(song, information);
        }
        default:
            MoveBarLines(song, static_cast<int>(where % 9) - 4);
            return true;
    }
}

void CheckEdits(SongData& song, std::span<const std::uint8_t> input) {
    Canonicalise(song);
    for (std::size_t at = 0; at + 1 < input.size() && at < 24; at += 2) {
        const std::vector<std::uint8_t> before = SongFileImage(song);
        const SongChange change = SongChange::Record(
            song, [&](SongData& s) { return Edit(s, input[at], input[at + 1]); });
        const std::vector<std::uint8_t> after = SongFileImage(song);
        // In shape: the edit left nothing for the shape's rules to do.
        std::vector<SongCell> cells(std::begin(song.cells), std::end(song.cells));
        Canonicalise(song);
        Check(std::memcmp(cells.data(), song.cells, sizeof song.cells) == 0);
        change.Undo(song);
        Check(SongFileImage(song) == before);
        change.Redo(song);
        Check(SongFileImage(song) == after);
    }
}

void CheckMusicXml(SongData& song, Reporter& reporter) {
    Canonicalise(song);
    const std::string xml = MusicXmlText(song, Notation::TozanShakuhachi);
    const MusicXmlRead read =
        ReadMusicXml({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()});
    Check(read.status == MusicXmlStatus::Ok);
    auto back = SongData::CreateEmpty();
    ImportMusicXml(read.score, -1, *back, reporter);
    if (song.measureCount <= 0) return;  // a score has a measure: it reads back with one
    Check(back->measureCount == song.measureCount);
    Check(back->beatsPerMeasure == song.beatsPerMeasure && back->keyIndex == song.keyIndex);
    for (int c = 0; c < song.CellsInSong(); ++c) {
        Check(std::memcmp(song.cells[c].slot, back->cells[c].slot, sizeof song.cells[c].slot) == 0);
        Check(song.ornaments[static_cast<std::size_t>(c)] ==
              back->ornaments[static_cast<std::size_t>(c)]);
    }
    for (int b = 0; b < song.BeatsInSong(); ++b) {
        Check(ParseChordSymbol(FieldText(song.beatChords[b].chordA)) ==
              ParseChordSymbol(FieldText(back->beatChords[b].chordA)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DiscardingSink sink;
    Reporter reporter(sink);

    const std::span<const std::uint8_t> input(data, size);
    // A small input patches an image of a real size; a large one is the file.
    const std::vector<std::uint8_t> patched = PatchedSongImage(input);
    const bool usePatched = size < song_file::kShortCellsSize;
    const std::span<const std::uint8_t> file = usePatched ? std::span(patched) : input;
    const auto song = LoadFromFileBytes(file, file.size(), reporter);

    const std::vector<std::uint8_t> saved = SongFileImage(*song);
    const auto again = LoadFromFileBytes(saved, saved.size(), reporter);
    Check(SameFileSong(*song, *again));
    Check(SongFileImage(*again) == saved);

    CheckEdits(*again, input.subspan(size > 1 ? size - std::min<std::size_t>(size - 1, 24) : size));
    CheckMusicXml(*again, reporter);
    return 0;
}
