#include "song/song_file_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "song/song_data.h"
#include "song/song_file.h"

namespace kotoriba {
namespace {

using namespace song_file;

constexpr std::size_t kCellBytes = 36;
constexpr std::size_t kChordRecordBytes = 16;
constexpr std::size_t kLyricOffsetInCell = 12;
constexpr std::size_t kReservedBBlockBytes = 4096;  // the reader keeps its first 1024

// Little-endian writes into a file image.
class ImageBytes {
  public:
    explicit ImageBytes(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void U32(std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(value >> 8 * i);
    }
    void I32(std::size_t offset, std::int32_t value) {
        U32(offset, static_cast<std::uint32_t>(value));
    }
    void I16(std::size_t offset, std::int16_t value) {
        const auto bits = static_cast<std::uint16_t>(value);
        bytes_[offset] = static_cast<std::uint8_t>(bits);
        bytes_[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
    void Copy(std::size_t offset, const void* source, std::size_t count) {
        std::memcpy(bytes_.data() + offset, source, count);
    }
    std::uint8_t& At(std::size_t offset) { return bytes_[offset]; }

  private:
    std::vector<std::uint8_t>& bytes_;
};

// The reader takes the lyric bytes of the non-note slots, from the first such
// slot on, into the twelve text buffers (each zero byte ends one) and clears
// them; the lyrics of later non-note slots stay in their cells. So the
// buffers' texts, each ended by a zero, go back into those first bytes, and
// every other lyric byte is written as the cell holds it.
std::string TextBufferStream(const SongData& song) {
    std::string stream;
    for (const auto& buffer : song.textBuffers) {
        const auto end = std::find(buffer.begin(), buffer.end(), '\0');
        stream.append(buffer.begin(), end);
        stream += '\0';
    }
    return stream;
}

void WriteCells(const SongData& song, ImageBytes& image) {
    const std::string stream = TextBufferStream(song);
    std::size_t streamed = 0;
    for (int index = 0; index < kMaxCells; ++index) {
        const std::size_t at = kCellsOffset + index * kCellBytes;
        const SongCell& cell = song.cells[index];
        for (int s = 0; s < kSlotsPerCell; ++s)
            image.I32(at + 4 * static_cast<std::size_t>(s), cell.slot[s]);
        image.Copy(at + kLyricOffsetInCell, cell.lyric, sizeof cell.lyric);
        for (int s = 0; s < kSlotsPerCell && streamed < stream.size(); ++s) {
            if (cell.slot[s] >= 0) continue;
            const std::size_t lyricAt =
                at + kLyricOffsetInCell + kLyricBytes * static_cast<std::size_t>(s);
            for (int k = 0; k < kLyricBytes && streamed < stream.size(); ++k) {
                image.At(lyricAt + k) = static_cast<std::uint8_t>(stream[streamed++]);
            }
        }
    }
}

// The reader drops a single blank at the very start of the song text (and
// makes one blank of two or more): a text that starts with one keeps it when
// it is written twice.
std::string SongTextAsWritten(const SongData& song) {
    std::string text(FieldText(song.songText));
    if (text.starts_with(' ') && !text.starts_with("  ")) text.insert(0, 1, ' ');
    if (text.size() > kSongTextBytes - 1) text.resize(kSongTextBytes - 1);
    return text;
}

void WriteInfo(const SongData& song, ImageBytes& image) {
    SongInfo info = song.info;
    // A tempo the reader would take for damage is written at the nearest one it keeps.
    info.tempo = std::clamp(info.tempo, kMinSongTempo, kMaxSongTempo);
    image.Copy(kInfoOffset, &info, sizeof info);
    const std::int32_t numbers[] = {info.carriedA, info.carriedB, info.tempo,
                                    info.carriedC, info.carriedD, info.carriedE};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        image.I32(kInfoOffset + offsetof(SongInfo, carriedA) + 4 * i, numbers[i]);
    }
}

}  // namespace

std::vector<std::uint8_t> SongFileImage(const SongData& song) {
    static_assert(kReservedBOffset + kReservedBBlockBytes == kReservedCOffset);
    std::vector<std::uint8_t> bytes(kWithReserved, 0);
    ImageBytes image(bytes);
    for (int beat = 0; beat < kMaxBeats; ++beat) {
        image.Copy(kChordsOffset + beat * kChordRecordBytes, &song.beatChords[beat],
                   kChordRecordBytes);
    }
    WriteCells(song, image);
    WriteInfo(song, image);
    image.I32(kTrailerOffset, song.measureCount);
    image.I16(kTrailerOffset + 4, song.beatsPerMeasure);
    image.I16(kTrailerOffset + 6, song.formatWord);
    image.I32(kTrailerOffset + 8, song.keyIndex);
    const std::string text = SongTextAsWritten(song);
    image.Copy(kSongTextOffset, text.data(), text.size());
    image.Copy(kChordMarkAOffset, song.chordMarkA, kMaxBeats);
    image.Copy(kChordMarkBOffset, song.chordMarkB, kMaxBeats);
    image.Copy(kReservedAOffset, song.reservedA, kReservedABytes);
    image.Copy(kReservedBOffset, song.reservedB, kReservedBBytes);
    image.Copy(kReservedCOffset, song.reservedC, kReservedCBytes);
    // The ornament marks go after the layout, where no reader of it looks.
    if (std::any_of(song.ornaments.begin(), song.ornaments.end(),
                    [](std::uint8_t marks) { return marks != 0; })) {
        bytes.insert(bytes.end(), kOrnamentsSignature.begin(), kOrnamentsSignature.end());
        bytes.insert(bytes.end(), song.ornaments.begin(), song.ornaments.end());
    }
    return bytes;
}

bool SaveSongFile(const std::filesystem::path& path, const SongData& song, FileFailure* failure) {
    return WriteFileAtomically(path, SongFileImage(song), failure);
}

}  // namespace kotoriba
