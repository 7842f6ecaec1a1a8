#pragma once
// Builds song files of the three layouts and downloaded song images from a few
// lines of test code, byte by byte, so that a test can build damaged or old
// files that the program's own writer never makes.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace kotoriba::test {

class SongImageWriter {
  public:
    // An image of exactly size bytes, all zero; the layout follows from the size
    // as for a song file (32780: layout 1, 81932: layout 2, else layout 3).
    explicit SongImageWriter(std::size_t size);
    static SongImageWriter ShortCellsFile();   // 32780 bytes
    static SongImageWriter ShortChordsFile();  // 81932 bytes
    static SongImageWriter FullFile();         // 121880 bytes, every optional block
    static SongImageWriter Download();         // 94540 bytes, with chord marks

    // Chord texts of one beat (chordB is dropped by the short layouts).
    SongImageWriter& Chord(int beat, std::string_view chordA, std::string_view chordB = "");
    // A cell with three slots and lyrics; layout 1 keeps slot 0 and lyric 0 only.
    SongImageWriter& Cell(int index, std::int32_t slot0, std::int32_t slot1, std::int32_t slot2,
                          std::initializer_list<std::string_view> lyrics = {});
    // The same cell on count cells from index on.
    SongImageWriter& Cells(int index, int count, std::int32_t slot0, std::int32_t slot1,
                           std::int32_t slot2);
    SongImageWriter& Trailer(std::int32_t measures, std::int16_t beats, std::int16_t formatWord,
                             std::int32_t key);
    // Song information (layout 3 and downloads).
    SongImageWriter& Title(std::string_view text);
    SongImageWriter& Composer(std::string_view text);
    SongImageWriter& Lyricist(std::string_view text);
    SongImageWriter& Tempo(std::int32_t bpm);
    // The information block's numbers carriedA, carriedB, tempo, carriedC, carriedD, carriedE.
    SongImageWriter& InfoNumber(int index, std::int32_t value);
    SongImageWriter& SongText(std::string_view text);
    SongImageWriter& ChordMarks(int beat, std::uint8_t markA, std::uint8_t markB);
    // Raw writes at a file offset (bytes beyond the image are dropped).
    SongImageWriter& Bytes(std::size_t offset, std::string_view bytes);
    SongImageWriter& U32(std::size_t offset, std::uint32_t value);

    const std::vector<std::uint8_t>& Image() const { return image_; }
    // Writes the image to a fresh file named name in a folder of this test run.
    std::filesystem::path WriteFile(std::string_view name) const;

  private:
    std::size_t CellOffset(int index) const;
    std::size_t TrailerOffset() const;
    int Layout() const;

    std::vector<std::uint8_t> image_;
};

// A 4/4 song file of quarter notes (notes[i] on beat i, -1 for a rest) at
// tempo bpm, written as name in the folder of this test run.
std::filesystem::path WriteQuarterSong(std::string_view name, const std::vector<int>& notes,
                                       int bpm = 120);

// A folder for the files of this test program, removed at exit.
std::filesystem::path SongTestFolder();

}  // namespace kotoriba::test
