#pragma once
// What an edit changed in a song, kept to undo and redo it: the bytes of the
// song's score, chords, information and measures that differ, before and
// after. No Qt.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kotoriba {

class SongData;

class SongChange {
  public:
    // Runs edit on song and keeps what it changed; empty when it returned
    // false or left the song as it was.
    static SongChange Record(SongData& song, const std::function<bool(SongData&)>& edit);

    bool Empty() const { return spans_.empty(); }
    // The song back as it was before the edit, and again as after it.
    void Undo(SongData& song) const;
    void Redo(SongData& song) const;
    // The bytes kept, for the undo stack's memory.
    std::size_t Size() const;

  private:
    struct Span {
        int block;  // which part of the song
        std::size_t offset;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
    };
    void Put(SongData& song, bool after) const;
    std::vector<Span> spans_;
};

}  // namespace kotoriba
