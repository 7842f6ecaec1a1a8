/*
 * Turns song files and downloaded song images into a SongData. A path goes through ReadSongFile,
 * which caps the bytes kept, and LoadFromFileBytes, where ReadLayout picks the block offsets from
 * the file's size; the repairs then follow in order, ending with FinishLoad. FromDownload shares
 * the block readers but makes fewer repairs. The readers fetch their bytes through FileBytes,
 * which answers 0 past its end, so a truncated file needs no checks there: a missing tempo or
 * metre shows up later as a 0 out of range.
 */
#include "song/song_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/file_access.h"
#include "song/cp932.h"
#include "song/song_tables.h"

namespace kotoriba {
namespace {

using namespace song_file;

// Raw cell and chord records of the short layouts.
constexpr std::size_t kShortChordBytes = 8;
constexpr std::size_t kShortCellBytes = 12;
// Three 32-bit slots, then 24 lyric bytes from offset 12. 2048 such cells fill 73728 bytes, the
// distance from kCellsOffset 16384 to kInfoOffset 90112.
constexpr std::size_t kCellBytes = 36;
constexpr std::size_t kChordRecordBytes = 16;
constexpr std::size_t kReservedBBlockBytes = 4096;  // of which reservedB keeps the first 1024
static_assert(kReservedBOffset + kReservedBBlockBytes == kReservedCOffset);
// The header writes this size with the literals 8 and 2048; the check ties them to the signature's
// length and kMaxCells.
static_assert(kWithOrnaments == kOrnamentsOffset + kOrnamentsSignature.size() + kMaxCells);

// Leftovers of freed memory in old files; such a first byte means "no text".
constexpr unsigned char kFreedMemoryMarks[] = {0xCC, 0xCD};
constexpr unsigned char kFreedLyricistMark = 0xDD;
constexpr std::uint32_t kFreedWord = 0xFEEEFEEE;

// A tempo the program cannot play is damage. (Older files held 40 to 240;
// the program plays and saves 30 to 340.)
constexpr int kRepairedTempo = 80;

// Little-endian reads from the start of a file; bytes beyond what was read are 0.
class FileBytes {
  public:
    explicit FileBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t At(std::size_t offset) const {
        return offset < bytes_.size() ? bytes_[offset] : 0;
    }
    // A byte is promoted to int before it is shifted, so the top one needs the unsigned cast: 0x80
    // shifted by 24 does not fit an int. Bytes 2C 01 00 00 give 300.
    std::uint32_t U32(std::size_t offset) const {
        return At(offset) | At(offset + 1) << 8 | At(offset + 2) << 16 |
               static_cast<std::uint32_t>(At(offset + 3)) << 24;
    }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    std::int16_t I16(std::size_t offset) const {
        return static_cast<std::int16_t>(At(offset) | At(offset + 1) << 8);
    }
    // Fills all count bytes of target, with zeros where the file ends: with 10 bytes held, a copy
    // of 8 from offset 8 takes 2 and clears 6. An offset past the end makes available 0 instead of
    // letting the unsigned subtraction wrap.
    void Copy(std::size_t offset, void* target, std::size_t count) const {
        auto* out = static_cast<std::uint8_t*>(target);
        const std::size_t available = offset < bytes_.size() ? bytes_.size() - offset : 0;
        const std::size_t copied = std::min(count, available);
        if (copied > 0) std::memcpy(out, bytes_.data() + offset, copied);
        std::memset(out + copied, 0, count - copied);
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

// Twelve bytes in the file, held here as stored; the values stay unchecked until ApplyTrailer.
struct Trailer {
    std::int32_t measureCount;
    std::int16_t beatsPerMeasure;
    std::int16_t formatWord;
    std::int32_t keyIndex;
};

Trailer ReadTrailer(const FileBytes& file, std::size_t offset) {
    return {file.I32(offset), file.I16(offset + 4), file.I16(offset + 6), file.I32(offset + 8)};
}

void ReadFullChords(const FileBytes& file, SongData& song) {
    // The records go into BeatChord as raw bytes, so the struct has to keep the file's 16-byte
    // layout.
    for (int beat = 0; beat < kMaxBeats; ++beat) {
        file.Copy(kChordsOffset + beat * kChordRecordBytes, &song.beatChords[beat],
                  kChordRecordBytes);
    }
}

void ReadFullCells(const FileBytes& file, std::size_t offset, SongData& song) {
    for (int index = 0; index < kMaxCells; ++index) {
        const std::size_t at = offset + index * kCellBytes;
        SongCell& cell = song.cells[index];
        for (int s = 0; s < kSlotsPerCell; ++s)
            cell.slot[s] = file.I32(at + 4 * static_cast<std::size_t>(s));
        file.Copy(at + 12, cell.lyric, sizeof cell.lyric);
    }
}

// SongInfo is held byte for byte; its numbers are decoded explicitly so that
// the reading does not depend on the machine's byte order.
void ReadInfo(const FileBytes& file, SongData& song) {
    SongInfo& info = song.info;
    file.Copy(kInfoOffset, &info, sizeof info);
    // Listed in the order the file stores them, four bytes each from carriedA on: tempo, third in
    // the list, comes from carriedA's offset plus 8. Reordering the list would mix up the values.
    std::int32_t* numbers[] = {&info.carriedA, &info.carriedB, &info.tempo,
                               &info.carriedC, &info.carriedD, &info.carriedE};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        *numbers[i] = file.I32(kInfoOffset + offsetof(SongInfo, carriedA) + 4 * i);
    }
}

// Needs the decoded numbers, so it must follow ReadInfo. Bad values are replaced without a
// message; a tempo of 0 or 400 becomes 80.
void RepairInfo(SongInfo& info) {
    if (static_cast<std::uint32_t>(info.carriedA) == kFreedWord) info.carriedA = 0;
    if (static_cast<std::uint32_t>(info.carriedB) == kFreedWord) info.carriedB = 1;
    if (static_cast<unsigned char>(info.lyricist[0]) == kFreedLyricistMark) info.lyricist[0] = 0;
    if (info.tempo < kMinSongTempo || info.tempo > kMaxSongTempo) info.tempo = kRepairedTempo;
    if (info.carriedC < 0 || info.carriedC > 127) info.carriedC = 0;
}

bool ValidBeats(int beats) { return beats >= kMinBeatsPerMeasure && beats <= kMaxBeatsPerMeasure; }

// Takes the trailer's values into song. A key outside the table becomes C; a
// negative measure count 0; a song longer than the arrays keeps the whole
// measures that fit.
void ApplyTrailer(const Trailer& trailer, SongData& song) {
    song.measureCount = std::max<std::int32_t>(trailer.measureCount, 0);
    song.beatsPerMeasure = trailer.beatsPerMeasure;
    song.formatWord = trailer.formatWord;
    song.keyIndex = trailer.keyIndex >= 0 && trailer.keyIndex < kKeyCount ? trailer.keyIndex : 0;
    // Guards the division against a metre of 0. A bad metre is kept as read, for FinishLoad to
    // report and replace. With 3 beats the limit is 1024 / 3 = 341 measures, or 1023 beats.
    if (ValidBeats(song.beatsPerMeasure)) {
        song.measureCount = std::min(song.measureCount, kMaxBeats / song.beatsPerMeasure);
    }
}

void TerminateSongText(SongData& song) { song.songText[kSongTextBytes - 1] = 0; }

// Moves the lyric bytes of non-note slots into the text buffers: every zero
// byte ends the current buffer, and the walk stops when the last one has ended.
void MoveLyricsOfNonNotes(SongData& song) {
    // Both live across slots and cells, so one text may run through several lyric fields. Bytes A
    // B 0 C 0 at the start of the walk leave "AB" in the first buffer and "C" in the second.
    int buffer = 0;
    std::size_t length = 0;
    for (SongCell& cell : song.cells) {
        for (int s = 0; s < kSlotsPerCell; ++s) {
            if (cell.slot[s] >= 0) continue;
            for (char& byte : cell.lyric[s]) {
                const char value = byte;
                // Cleared whether or not the byte fits below. Once a buffer is full, further bytes
                // are dropped until the next zero byte; the last place is kept for the terminator.
                byte = 0;
                auto& text = song.textBuffers[buffer];
                if (value == 0) {
                    text[length] = 0;
                    length = 0;
                    // Leaves all three loops at once, as buffer is now one past the last index.
                    // Lyric bytes further on stay where they are.
                    if (++buffer == kTextBufferCount) goto done;
                } else if (length + 1 < text.size()) {
                    text[length++] = value;
                    text[length] = 0;
                }
            }
        }
    }
done:
    for (auto& text : song.textBuffers) {
        const auto first = static_cast<unsigned char>(text[0]);
        if (std::find(std::begin(kFreedMemoryMarks), std::end(kFreedMemoryMarks), first) !=
            std::end(kFreedMemoryMarks)) {
            text[0] = 0;
        }
    }
}

// Old files write an added ninth as "9": C9 becomes Cadd9, F#9 F#add9, Cm9 Cmadd9.
void SpellAddedNinths(SongData& song) {
    const int beats = song.BeatsInSong();
    for (int beat = 0; beat < beats; ++beat) {
        char(&chord)[kChordBytes] = song.beatChords[beat].chordA;
        const std::string_view text = FieldText(chord);
        std::size_t at = 0;
        // Looks for the 9 right after the root letter, or one place later behind a sharp or an m.
        // A 9 further on, as in F#m9, leaves the chord as it is.
        if (text.size() >= 2 && text[1] == '9') {
            at = 1;
        } else if (text.size() >= 3 && text[2] == '9') {
            at = 2;
        } else {
            continue;
        }
        constexpr std::string_view kAdd9 = "add9";
        // Overwrites from the 9 to the end of the field, so whatever followed it goes too and the
        // rest is zeros.
        for (std::size_t i = at; i < kChordBytes; ++i) {
            chord[i] = i - at < kAdd9.size() ? kAdd9[i - at] : 0;
        }
    }
}

// bytes holds at most the first kWithOrnaments bytes, while fileSize is the whole file's length.
// The layout is chosen by fileSize, so the two must travel together.
struct SongFileBytes {
    enum class Status { Read, CannotOpen } status;
    std::vector<std::uint8_t> bytes;
    std::uint64_t fileSize = 0;
};

SongFileBytes ReadSongFile(const std::filesystem::path& path, Reporter& reporter) {
    SongFileBytes result{SongFileBytes::Status::CannotOpen, {}, 0};
    // No block lies beyond the ornament marks: read no more. A pipe, socket or
    // device is no song file and is refused without waiting on it; a folder
    // reads as a file of no bytes.
    FileRead read = ReadRegularFile(path, kWithOrnaments);
    // With no bytes and size 0, a folder is taken for the full layout, reads a metre of 0 and ends
    // in FinishLoad's message and 4 by 4 song, not in the caller's default song.
    if (read.kind == FileKind::Directory) {
        result.status = SongFileBytes::Status::Read;
        return result;
    }
    if (!read.Ok()) return result;
    if (read.fileSize > 0xFFFFFFFFu) {
        reporter.Error(gene::kBadFileSize);
        return result;
    }
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(read.fileSize, kWithOrnaments));
    // A short read is reported but not refused: the bytes that came are used, and FileBytes
    // supplies 0 for the others.
    if (read.bytes.size() < wanted) reporter.Repair(gene::kDataTooLarge);
    result.bytes = std::move(read.bytes);
    result.status = SongFileBytes::Status::Read;
    result.fileSize = read.fileSize;
    return result;
}

// The steps that every loaded file ends with, read or not.
void FinishLoad(SongData& song, Reporter& reporter) {
    song.SetKeyName(song.keyIndex);
    // The text was copied as raw bytes and may fill its field without a zero, so it is ended
    // before FieldText reads it. Normalising cannot lengthen it, so the result fits back in.
    TerminateSongText(song);
    const std::string text = NormaliseTextBlanks(FieldText(song.songText));
    SetFieldText(song.songText, text);
    // Comes last because a bad metre gives up what was read: a song of 4 measures of 4 beats in
    // key 0 takes its place.
    if (!ValidBeats(song.beatsPerMeasure)) {
        reporter.Information(message::kBeatsValue, {std::to_string(song.beatsPerMeasure)});
        reporter.Information(message::kTimeSignZero);
        reporter.Error(message::kNotASongFile);
        song.Reset(4, 4, 0, 0, reporter);
    }
}

void ReadLayout(const FileBytes& file, std::uint64_t fileSize, SongData& song) {
    const SongFileLayout layout = LayoutOfSize(fileSize);
    if (layout == SongFileLayout::Full) {
        ReadFullChords(file, song);
        ReadFullCells(file, kCellsOffset, song);
        ReadInfo(file, song);
        RepairInfo(song.info);
    } else {
        for (int beat = 0; beat < kMaxBeats; ++beat) {
            BeatChord& chord = song.beatChords[beat];
            file.Copy(beat * kShortChordBytes, chord.chordA, kShortChordBytes);
            chord.chordA[kChordBytes - 1] = 0;
            std::memset(chord.chordB, 0, sizeof chord.chordB);
        }
        if (layout == SongFileLayout::ShortChords) {
            ReadFullCells(file, kShortCellsOffset, song);
        } else {
            for (int index = 0; index < kMaxCells; ++index) {
                const std::size_t at = kShortCellsOffset + index * kShortCellBytes;
                SongCell& cell = song.cells[index];
                // The one stored value lasts the whole cell: 60 becomes 60, Hold, TwoPart, with
                // its lyric under slot 0.
                cell.slot[0] = file.I32(at);
                cell.slot[1] = slot::Hold;
                cell.slot[2] = slot::TwoPart;
                std::memset(cell.lyric, 0, sizeof cell.lyric);
                file.Copy(at + 4, cell.lyric[0], kLyricBytes);
            }
        }
    }

    const std::size_t trailerAt = layout == SongFileLayout::Full          ? kTrailerOffset
                                  : layout == SongFileLayout::ShortChords ? kShortChordsTrailer
                                                                          : kShortCellsTrailer;
    Trailer trailer = ReadTrailer(file, trailerAt);
    if (trailer.measureCount <= 0) {
        // Older files keep the three values at the start of the information block.
        const std::size_t at = layout == SongFileLayout::Full ? kInfoOffset : trailerAt;
        trailer.measureCount = file.I32(at);
        // The beats take 32 bits here, against 16 in the trailer, so the low half is kept;
        // formatWord stays as first read. In the short layouts at equals trailerAt and this reads
        // the same values again.
        trailer.beatsPerMeasure = static_cast<std::int16_t>(file.U32(at + 4) & 0xFFFF);
        trailer.keyIndex = file.I32(at + 8);
    }
    if (layout == SongFileLayout::Full) {
        // Each size is the end of the block it admits: the text starts at 90444 and its 2048 bytes
        // end at 92492. A block cut short by the file's size is skipped whole.
        if (fileSize >= kWithSongText) file.Copy(kSongTextOffset, song.songText, kSongTextBytes);
        if (fileSize >= kWithChordMarks) {
            file.Copy(kChordMarkAOffset, song.chordMarkA, kMaxBeats);
            file.Copy(kChordMarkBOffset, song.chordMarkB, kMaxBeats);
        }
        if (fileSize >= kWithReserved) {
            file.Copy(kReservedAOffset, song.reservedA, kReservedABytes);
            file.Copy(kReservedBOffset, song.reservedB, kReservedBBytes);
            file.Copy(kReservedCOffset, song.reservedC, kReservedCBytes);
        }
    }
    ApplyTrailer(trailer, song);
}

// The ornament marks this program writes after the full layout, on the notes.
void ReadOrnaments(const FileBytes& file, std::uint64_t fileSize, SongData& song) {
    if (fileSize < kWithOrnaments) return;
    for (std::size_t i = 0; i < kOrnamentsSignature.size(); ++i) {
        if (file.At(kOrnamentsOffset + i) != static_cast<std::uint8_t>(kOrnamentsSignature[i]))
            return;
    }
    const std::size_t marks = kOrnamentsOffset + kOrnamentsSignature.size();
    for (int index = 0; index < kMaxCells; ++index) {
        const SongCell& cell = song.cells[index];
        std::uint8_t bits = 0;
        for (int s = 0; s < kSlotsPerCell; ++s) {
            // Slot 2 counts only in a triplet cell. Bits on anything but a note are dropped: mark
            // byte 5 over 60, Hold, TwoPart keeps bit 0 and gives 1.
            const bool slotUsed = s < 2 || cell.slot[2] != slot::TwoPart;
            if (slotUsed && IsNote(cell.slot[s]) && (file.At(marks + index) >> s & 1))
                bits |= static_cast<std::uint8_t>(1u << s);
        }
        song.ornaments[static_cast<std::size_t>(index)] = bits;
    }
}

}  // namespace

// A size must match exactly to be short; an empty file, or a short one with a byte too many, is
// read at the full offsets.
SongFileLayout LayoutOfSize(std::uint64_t fileSize) {
    if (fileSize == kShortCellsSize) return SongFileLayout::ShortCells;
    if (fileSize == kShortChordsSize) return SongFileLayout::ShortChords;
    return SongFileLayout::Full;
}

// ReadLayout comes first, since the later steps work on its slots, chords and measure count.
// FinishLoad comes last because it may replace the whole song.
std::unique_ptr<SongData> LoadFromFileBytes(std::span<const std::uint8_t> bytes,
                                            std::uint64_t fileSize, Reporter& reporter) {
    auto song = SongData::CreateEmpty();
    ReadLayout(FileBytes(bytes), fileSize, *song);
    if (LayoutOfSize(fileSize) == SongFileLayout::Full)
        ReadOrnaments(FileBytes(bytes), fileSize, *song);
    MoveLyricsOfNonNotes(*song);
    SpellAddedNinths(*song);
    FinishLoad(*song, reporter);
    return song;
}

std::unique_ptr<SongData> LoadFromFile(const std::filesystem::path& path, int defaultMeasures,
                                       int defaultBeats, int defaultKey, Reporter& reporter) {
    SongFileBytes read = ReadSongFile(path, reporter);
    std::unique_ptr<SongData> song;
    if (read.status == SongFileBytes::Status::Read) {
        song = LoadFromFileBytes(read.bytes, read.fileSize, reporter);
    } else {
        song = SongData::CreateEmpty();
        song->Reset(defaultMeasures, defaultBeats, defaultKey, 1, reporter);
        FinishLoad(*song, reporter);
    }
    // Set on both branches, so the default song carries the path as well.
    song->sourcePath = path.string();
    return song;
}

bool IsUsableDownload(std::span<const std::uint8_t> data) {
    // Sizes between the two, such as 93000, would hold part of the chord marks and are refused.
    if (data.size() != kOldDownloadSize && data.size() < kDownloadWithMarks) return false;
    // A measure of no beats cannot be shown or played: the image is unusable.
    return ValidBeats(ReadTrailer(FileBytes(data), kTrailerOffset).beatsPerMeasure);
}

// Unlike LoadFromFileBytes, this leaves lyrics under rests, old ninths and blanks in the text as
// they came, and does not look for the three values in the information block. The metre is checked
// before anything is copied, so ApplyTrailer can limit the measure count.
std::unique_ptr<SongData> FromDownload(std::span<const std::uint8_t> data, Reporter& reporter) {
    auto song = SongData::CreateEmpty();
    if (!IsUsableDownload(data)) {
        reporter.Error(sgdt::kOldData);
        return song;
    }
    const FileBytes image(data);
    const Trailer trailer = ReadTrailer(image, kTrailerOffset);
    ReadFullChords(image, *song);
    ReadFullCells(image, kCellsOffset, *song);
    ReadInfo(image, *song);
    RepairInfo(song->info);
    ApplyTrailer(trailer, *song);
    image.Copy(kSongTextOffset, song->songText, kSongTextBytes);
    TerminateSongText(*song);
    song->SetKeyName(song->keyIndex);
    if (data.size() >= kDownloadWithMarks) {
        image.Copy(kChordMarkAOffset, song->chordMarkA, kMaxBeats);
        image.Copy(kChordMarkBOffset, song->chordMarkB, kMaxBeats);
    }
    return song;
}

std::string NormaliseTextBlanks(std::string_view text) {
    constexpr std::string_view kFullWidthBlank = "\x81\x40";  // 　
    constexpr std::ptrdiff_t kNoRun = -1;
    std::string out;
    out.reserve(text.size());
    // Where the current blank run began. A run counts as pending only when it
    // began after the very first position.
    std::ptrdiff_t runStart = kNoRun;
    for (std::size_t at = 0; at < text.size();) {
        // Steps by whole characters: the second byte of a double-byte character can equal an ASCII
        // one, as 0x40 does in the full-width blank, and must not be judged alone.
        const std::size_t length = Cp932CharLength(text, at);
        const std::string_view character = text.substr(at, length);
        // A run at position 0 is not pending, so a second blank moves runStart to 1: two blanks
        // before "a" leave one space, a single one leaves none.
        const bool pending = runStart > 0;
        if (character == " " || character == kFullWidthBlank) {
            if (!pending) runStart = static_cast<std::ptrdiff_t>(at);
        } else if (character == "\r" || character == "\n") {
            runStart = kNoRun;
            out += character;
        } else {
            // The space is written when a visible character follows, so a run that meets a line
            // break or the end of the text is dropped.
            if (pending) {
                out += ' ';
                runStart = kNoRun;
            }
            out += character;
        }
        at += length;
    }
    return out;
}

}  // namespace kotoriba
