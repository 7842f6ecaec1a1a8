/*
 * Keeps an edit as byte differences between the song before and after it. Record copies the
 * blocks, runs the edit, compares, and stores for a changed block one span from its first to its
 * last differing byte. Put copies one side of the spans back. Undo therefore needs the song as the
 * edit left it, and Redo the song as it was before, since bytes outside the spans are not touched.
 */
#include "song/song_change.h"

#include <array>
#include <cstring>
#include <span>

#include "song/song_data.h"

namespace kotoriba {
namespace {

// The parts of a song that edits change, as bytes; the ornament marks move
// with their measures. (The carried blocks, the song text and the texts the
// file reader moves are never edited.)
std::array<std::span<std::uint8_t>, 10> BlocksOf(SongData& song) {
    // The field comes by reference, so sizeof covers a whole array; a field that owns memory
    // elsewhere could not be kept this way.
    auto bytes = [](auto& field) {
        return std::span(reinterpret_cast<std::uint8_t*>(&field), sizeof field);
    };
    // The place in this list is the number a span stores as its block, so Record and Put must see
    // the same order.
    return {bytes(song.beatChords), bytes(song.cells),        bytes(song.ornaments),
            bytes(song.info),       bytes(song.measureCount), bytes(song.beatsPerMeasure),
            bytes(song.keyIndex),   bytes(song.chordMarkA),   bytes(song.chordMarkB),
            bytes(song.keyName)};
}

}  // namespace

SongChange SongChange::Record(SongData& song, const std::function<bool(SongData&)>& edit) {
    std::vector<std::vector<std::uint8_t>> before;
    for (const std::span<std::uint8_t> block : BlocksOf(song))
        before.emplace_back(block.begin(), block.end());
    SongChange change;
    const bool done = edit(song);
    const auto blocks = BlocksOf(song);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::span<std::uint8_t> now = blocks[b];
        const std::vector<std::uint8_t>& was = before[b];
        std::size_t first = 0;
        while (first < now.size() && now[first] == was[first]) ++first;
        if (first == now.size()) continue;
        if (!done) {
            std::memcpy(now.data(), was.data(), now.size());  // a refused edit changes nothing
            continue;
        }
        // The first difference stops this loop at the latest. With only bytes 10 and 12 changed,
        // first is 10 and end 13: three bytes are kept for each side.
        std::size_t end = now.size();
        while (end > first && now[end - 1] == was[end - 1]) --end;
        change.spans_.push_back(
            {static_cast<int>(b), first,
             std::vector<std::uint8_t>(was.begin() + first, was.begin() + end),
             std::vector<std::uint8_t>(now.begin() + first, now.begin() + end)});
    }
    return change;
}

void SongChange::Put(SongData& song, bool after) const {
    const auto blocks = BlocksOf(song);
    for (const Span& span : spans_) {
        const std::vector<std::uint8_t>& bytes = after ? span.after : span.before;
        std::memcpy(blocks[static_cast<std::size_t>(span.block)].data() + span.offset, bytes.data(),
                    bytes.size());
    }
}

void SongChange::Undo(SongData& song) const { Put(song, false); }
void SongChange::Redo(SongData& song) const { Put(song, true); }

std::size_t SongChange::Size() const {
    std::size_t size = 0;
    for (const Span& span : spans_) size += span.before.size() + span.after.size();
    return size;
}

}  // namespace kotoriba
