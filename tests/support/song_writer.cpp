/*
 * Builds a song image in memory as a zero-filled byte vector whose size is fixed at construction;
 * the places of chords, cells and trailer follow from that size through Layout(). The setters work
 * out an offset and pass their bytes down to Bytes(), which alone changes the image, and return
 * the writer so that calls chain. Later calls overwrite earlier ones, so a plain song can be laid
 * down first and single fields changed after. WriteFile() saves the result in a folder named after
 * the process.
 */
#include "support/song_writer.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kotoriba::test {
namespace {

// The sizes agree with the offsets below: 8192 bytes of chords, 2048 cells of 12 bytes and a
// 12-byte trailer make 32780; with cells of 36 bytes they make 81932.
constexpr std::size_t kShortCellsSize = 32780;
constexpr std::size_t kShortChordsSize = 81932;
constexpr std::size_t kFullSize = 121880;
constexpr std::size_t kDownloadSize = 94540;
// In layout 3, 16384 bytes of chords and 2048 cells of 36 bytes end exactly here.
constexpr std::size_t kInfoOffset = 90112;

}  // namespace

SongImageWriter::SongImageWriter(std::size_t size) : image_(size, 0) {}
SongImageWriter SongImageWriter::ShortCellsFile() { return SongImageWriter(kShortCellsSize); }
SongImageWriter SongImageWriter::ShortChordsFile() { return SongImageWriter(kShortChordsSize); }
SongImageWriter SongImageWriter::FullFile() { return SongImageWriter(kFullSize); }
SongImageWriter SongImageWriter::Download() { return SongImageWriter(kDownloadSize); }

// Only the two short sizes are matched, so a download of 94540 bytes, or an image of an odd size,
// is laid out as layout 3.
int SongImageWriter::Layout() const {
    if (image_.size() == kShortCellsSize) return 1;
    if (image_.size() == kShortChordsSize) return 2;
    return 3;
}

// Valid for index 0 to 2047: in layout 2 cell 5 starts at 8192 + 36 * 5 = 8372, and an index of
// 2048 would give 81920, the trailer.
std::size_t SongImageWriter::CellOffset(int index) const {
    if (Layout() == 1) return 8192 + 12 * static_cast<std::size_t>(index);
    return (Layout() == 2 ? 8192 : 16384) + 36 * static_cast<std::size_t>(index);
}

std::size_t SongImageWriter::TrailerOffset() const {
    return Layout() == 1 ? 32768 : Layout() == 2 ? 81920 : 90432;
}

// Adds no terminator and clears nothing behind the text: a short text over a longer one leaves the
// old tail, and a text longer than its field runs on into the next.
SongImageWriter& SongImageWriter::Bytes(std::size_t offset, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size() && offset + i < image_.size(); ++i) {
        image_[offset + i] = static_cast<std::uint8_t>(bytes[i]);
    }
    return *this;
}

// Low byte first, whatever the host's byte order: 120 becomes 78 00 00 00, and a slot of -1
// becomes FF FF FF FF.
SongImageWriter& SongImageWriter::U32(std::size_t offset, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                           static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    return Bytes(offset, std::string_view(bytes, 4));
}

SongImageWriter& SongImageWriter::Chord(int beat, std::string_view chordA,
                                        std::string_view chordB) {
    // Layout 3 gives a beat 16 bytes, so beat 3 has chord A at 48 and chord B at 56.
    if (Layout() == 3) {
        Bytes(16 * static_cast<std::size_t>(beat), chordA);
        return Bytes(16 * static_cast<std::size_t>(beat) + 8, chordB);
    }
    return Bytes(8 * static_cast<std::size_t>(beat), chordA);
}

SongImageWriter& SongImageWriter::Cell(int index, std::int32_t slot0, std::int32_t slot1,
                                       std::int32_t slot2,
                                       std::initializer_list<std::string_view> lyrics) {
    const std::size_t at = CellOffset(index);
    U32(at, static_cast<std::uint32_t>(slot0));
    int k = 0;
    // A layout 1 cell is slot 0 and one lyric of 8 bytes; without this return, slots 1 and 2 would
    // be written over that lyric.
    if (Layout() == 1) {
        if (lyrics.size() > 0) Bytes(at + 4, *lyrics.begin());
        return *this;
    }
    U32(at + 4, static_cast<std::uint32_t>(slot1));
    U32(at + 8, static_cast<std::uint32_t>(slot2));
    // Three lyrics of 8 bytes fill the cell (12 + 3 * 8 = 36); a fourth would land on the next
    // cell's slot 0.
    for (std::string_view lyric : lyrics) Bytes(at + 12 + 8 * k++, lyric);
    return *this;
}

SongImageWriter& SongImageWriter::Cells(int index, int count, std::int32_t slot0,
                                        std::int32_t slot1, std::int32_t slot2) {
    for (int i = 0; i < count; ++i) Cell(index + i, slot0, slot1, slot2);
    return *this;
}

SongImageWriter& SongImageWriter::Trailer(std::int32_t measures, std::int16_t beats,
                                          std::int16_t formatWord, std::int32_t key) {
    const std::size_t at = TrailerOffset();
    U32(at, static_cast<std::uint32_t>(measures));
    const char words[4] = {static_cast<char>(beats), static_cast<char>(beats >> 8),
                           static_cast<char>(formatWord), static_cast<char>(formatWord >> 8)};
    Bytes(at + 4, std::string_view(words, 4));
    return U32(at + 8, static_cast<std::uint32_t>(key));
}

// The information block starts beyond the end of both short layouts, so there Bytes() drops these
// fields without a word.
SongImageWriter& SongImageWriter::Composer(std::string_view text) {
    return Bytes(kInfoOffset, text);
}
SongImageWriter& SongImageWriter::Lyricist(std::string_view text) {
    return Bytes(kInfoOffset + 64, text);
}
SongImageWriter& SongImageWriter::Title(std::string_view text) {
    return Bytes(kInfoOffset + 256, text);
}
// Number 2, the tempo, lands at 90112 + 192 + 8 = 90312; sixteen numbers would fit before the
// title at 256.
SongImageWriter& SongImageWriter::InfoNumber(int index, std::int32_t value) {
    return U32(kInfoOffset + 192 + 4 * static_cast<std::size_t>(index),
               static_cast<std::uint32_t>(value));
}
SongImageWriter& SongImageWriter::Tempo(std::int32_t bpm) { return InfoNumber(2, bpm); }
SongImageWriter& SongImageWriter::SongText(std::string_view text) { return Bytes(90444, text); }

// One byte a beat in two tables of 1024; the second ends at 94540, the size of a download.
SongImageWriter& SongImageWriter::ChordMarks(int beat, std::uint8_t markA, std::uint8_t markB) {
    const char a = static_cast<char>(markA), b = static_cast<char>(markB);
    Bytes(92492 + static_cast<std::size_t>(beat), std::string_view(&a, 1));
    return Bytes(93516 + static_cast<std::size_t>(beat), std::string_view(&b, 1));
}

namespace {

// A folder of this test process's own, removed when the process ends.
struct TestFolder {
    std::filesystem::path path;
    TestFolder()
        : path(std::filesystem::temp_directory_path() /
               ("kotoriba-song-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~TestFolder() {
        // The overload with an error code reports a failed removal without throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::filesystem::path SongTestFolder() {
    static const TestFolder folder;
    return folder.path;
}

std::filesystem::path SongImageWriter::WriteFile(std::string_view name) const {
    const auto path = SongTestFolder() / std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image_.data()),
              static_cast<std::streamsize>(image_.size()));
    return path;
}

std::filesystem::path WriteQuarterSong(std::string_view name, const std::vector<int>& notes,
                                       int bpm) {
    constexpr std::int32_t kRest = -1, kHold = -2, kTwoPart = -3;
    auto writer = SongImageWriter::FullFile();
    // Rounds up to whole measures: 5 notes give 2 measures, so 16 cells at two cells a beat, and
    // beats 5 to 7 stay rests.
    const int measures = static_cast<int>((notes.size() + 3) / 4);
    writer.Cells(0, measures * 8, kRest, kHold, kTwoPart);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const int cell = static_cast<int>(i) * 2;
        writer.Cell(cell, notes[i], kHold, kTwoPart).Cell(cell + 1, kHold, kHold, kTwoPart);
    }
    writer.Trailer(measures, 4, 0, 0).Tempo(bpm);
    return writer.WriteFile(name);
}

}  // namespace kotoriba::test
