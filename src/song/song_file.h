#pragma once
// Reading songs: song files (three layouts without a signature, chosen by the
// file's size) and song images downloaded from the song server. All integers
// are little-endian; texts are zero-terminated CP932.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "song/song_data.h"

namespace kotoriba {

enum class SongFileLayout {
    ShortCells = 1,   // exactly 32780 bytes: short chords, one-slot cells, trailer
    ShortChords = 2,  // exactly 81932 bytes: short chords, full cells, trailer
    Full = 3,         // any other size: chords, cells, information, trailer, optional blocks
};

namespace song_file {
inline constexpr std::uint64_t kShortCellsSize = 32780;
inline constexpr std::uint64_t kShortChordsSize = 81932;
// Layout 3 blocks and the sizes from which each one is present.
inline constexpr std::size_t kChordsOffset = 0;
inline constexpr std::size_t kCellsOffset = 16384;
inline constexpr std::size_t kInfoOffset = 90112;
inline constexpr std::size_t kTrailerOffset = 90432;
inline constexpr std::size_t kSongTextOffset = 90444;
inline constexpr std::size_t kChordMarkAOffset = 92492;
inline constexpr std::size_t kChordMarkBOffset = 93516;
inline constexpr std::size_t kReservedAOffset = 94540;
inline constexpr std::size_t kReservedBOffset = 95052;
inline constexpr std::size_t kReservedCOffset = 99148;
inline constexpr std::uint64_t kWithSongText = 92492;
inline constexpr std::uint64_t kWithChordMarks = 94540;
inline constexpr std::uint64_t kWithReserved = 121880;
// After the full layout, a block of this program's own: the ornament marks
// of the cells (one byte a cell, bit k for slot k) behind a signature. The
// layouts' readers read no byte of it; a file without it has no marks.
inline constexpr std::size_t kOrnamentsOffset = kWithReserved;
inline constexpr std::string_view kOrnamentsSignature = "KTBORN01";
inline constexpr std::uint64_t kWithOrnaments = kWithReserved + 8 + 2048;
// Layouts 1 and 2.
inline constexpr std::size_t kShortCellsOffset = 8192;
inline constexpr std::size_t kShortCellsTrailer = 32768;
inline constexpr std::size_t kShortChordsTrailer = 81920;
// A downloaded image holds layout 3 up to the chord marks.
inline constexpr std::uint64_t kOldDownloadSize = 92492;
inline constexpr std::uint64_t kDownloadWithMarks = 94540;
}  // namespace song_file

SongFileLayout LayoutOfSize(std::uint64_t fileSize);

// Reads the song file at path. A file that cannot be opened gives an empty song
// of defaultMeasures measures of defaultBeats beats in defaultKey, without a
// message. Damaged values are repaired; the result always stays inside its arrays.
// A file that gives no usable song is said once in plain words
// (message::kNotASongFile), the technical lines beside it as information.
std::unique_ptr<SongData> LoadFromFile(const std::filesystem::path& path, int defaultMeasures,
                                       int defaultBeats, int defaultKey, Reporter& reporter);

// The reading of LoadFromFile on bytes in memory: bytes is the start of a file of
// fileSize bytes (bytes missing beyond bytes.size() read as 0).
std::unique_ptr<SongData> LoadFromFileBytes(std::span<const std::uint8_t> bytes,
                                            std::uint64_t fileSize, Reporter& reporter);

// Whether FromDownload reads a song from data: the size of an image (92492
// bytes, or 94540 and more) and 1 to 8 beats in a measure.
bool IsUsableDownload(std::span<const std::uint8_t> data);

// A song from a downloaded image; an old, truncated or unusable image gives the
// empty song and SGDT code 4.
std::unique_ptr<SongData> FromDownload(std::span<const std::uint8_t> data, Reporter& reporter);

// The blank clean-up of a song text: a run of blanks (ASCII or full-width)
// between characters becomes one ASCII space, blanks before a line break or at
// the end vanish, and a single blank at the very start vanishes.
std::string NormaliseTextBlanks(std::string_view text);

}  // namespace kotoriba
