/*
 * Compares two songs field by field and words each difference as a line of text. One Collector
 * passes through the information, cell and chord comparisons in that order and stops taking lines
 * at its limit. The aspects decide how far each comparison goes: over the whole arrays or only the
 * part both songs have, and with or without the data that the score does not show.
 */
#include "support/song_compare.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "song/song_data.h"

namespace kotoriba::test {
namespace {

// Gathers the differences up to the limit. Once full, further comparisons return at once, so
// callers may go on calling and use Full only to leave their loops early.
class Collector {
  public:
    explicit Collector(std::size_t limit) : limit_(limit) {}
    bool Full() const { return found_.size() >= limit_; }
    template <class T>
    void Compare(const std::string& what, const T& a, const T& b) {
        // Both sides must have one type T that a Text overload takes, which is why callers cast
        // numbers to long long.
        if (Full() || a == b) return;
        found_.push_back(what + ": " + Text(a) + " / " + Text(b));
    }
    void CompareBytes(const std::string& what, const void* a, const void* b, std::size_t n) {
        if (Full() || std::memcmp(a, b, n) == 0) return;
        const auto* x = static_cast<const unsigned char*>(a);
        const auto* y = static_cast<const unsigned char*>(b);
        // memcmp has already found a difference, so this search stops before n. Only the first
        // differing byte is reported, as a decimal offset and two decimal values.
        std::size_t at = 0;
        while (x[at] == y[at]) ++at;
        found_.push_back(what + ": byte " + std::to_string(at) + " " + std::to_string(x[at]) +
                         " / " + std::to_string(y[at]));
    }
    std::vector<std::string> Take() { return std::move(found_); }

  private:
    static std::string Text(std::string_view text) { return "\"" + std::string(text) + "\""; }
    static std::string Text(long long value) { return std::to_string(value); }

    std::size_t limit_;
    std::vector<std::string> found_;
};

std::string Cell(int index, int slot) {
    return "cell " + std::to_string(index) + " slot " + std::to_string(slot);
}

void CompareCells(const SongData& a, const SongData& b, const SongAspects& aspects,
                  Collector& found) {
    // Songs of different length are compared over the shorter one, since CompareInformation
    // already reports the measure count. With beyondSong the whole array counts, whatever the
    // length.
    const int cells = aspects.beyondSong ? kMaxCells : std::min(a.CellsInSong(), b.CellsInSong());
    for (int index = 0; index < cells && !found.Full(); ++index) {
        const SongCell& x = a.cells[index];
        const SongCell& y = b.cells[index];
        for (int s = 0; s < kSlotsPerCell; ++s) {
            found.Compare(Cell(index, s), static_cast<long long>(x.slot[s]),
                          static_cast<long long>(y.slot[s]));
            const std::size_t at = static_cast<std::size_t>(index);
            if (!aspects.beyondSong) {  // ornaments are shown, and a song file holds none
                // The shift binds tighter than the mask, so this takes bit s: an ornament value of
                // 2 gives 0 for slot 0 and 1 for slot 1.
                found.Compare(Cell(index, s) + " ornament",
                              static_cast<long long>(a.ornaments[at] >> s & 1),
                              static_cast<long long>(b.ornaments[at] >> s & 1));
            }
            // Whether a lyric is shown is judged by the slot value in a alone; a differing value
            // in b has been reported above. thirdLyrics lets through the lyrics of slot 2 and also
            // those under slots 0 and 1 with values below Rest.
            const bool shown = s < 2 && x.slot[s] >= slot::Rest;
            if (!shown && !aspects.thirdLyrics) continue;
            found.Compare(Cell(index, s) + " lyric", FieldText(x.lyric[s]), FieldText(y.lyric[s]));
        }
    }
}

void CompareChords(const SongData& a, const SongData& b, const SongAspects& aspects,
                   Collector& found) {
    const int beats = aspects.beyondSong ? kMaxBeats : std::min(a.BeatsInSong(), b.BeatsInSong());
    for (int beat = 0; beat < beats && !found.Full(); ++beat) {
        const std::string name = "beat " + std::to_string(beat);
        // With noChordAlike an empty chord is read as "Skip" on both sides, so "" against "Skip"
        // is no difference, while "" against "C" is reported as "Skip" / "C".
        auto chord = [&](const SongData& song) {
            const std::string_view text = FieldText(song.beatChords[beat].chordA);
            return aspects.noChordAlike && text.empty() ? std::string_view("Skip") : text;
        };
        found.Compare(name + " chord", chord(a), chord(b));
        if (aspects.chordB) {
            found.Compare(name + " chord B", FieldText(a.beatChords[beat].chordB),
                          FieldText(b.beatChords[beat].chordB));
        }
    }
}

void CompareInformation(const SongData& a, const SongData& b, const SongAspects& aspects,
                        Collector& found) {
    found.Compare("measures", static_cast<long long>(a.measureCount),
                  static_cast<long long>(b.measureCount));
    found.Compare("beats per measure", static_cast<long long>(a.beatsPerMeasure),
                  static_cast<long long>(b.beatsPerMeasure));
    found.Compare("key", static_cast<long long>(a.keyIndex), static_cast<long long>(b.keyIndex));
    found.Compare("key name", FieldText(a.keyName), FieldText(b.keyName));
    found.Compare("title", FieldText(a.info.title), FieldText(b.info.title));
    found.Compare("composer", FieldText(a.info.composer), FieldText(b.info.composer));
    found.Compare("lyricist", FieldText(a.info.lyricist), FieldText(b.info.lyricist));
    found.Compare("tempo", static_cast<long long>(a.info.tempo),
                  static_cast<long long>(b.info.tempo));
    if (aspects.songText) found.Compare("song text", FieldText(a.songText), FieldText(b.songText));
    if (aspects.carried) {
        found.Compare("format word", static_cast<long long>(a.formatWord),
                      static_cast<long long>(b.formatWord));
        // The raw block also contains the fields compared above, so a changed title gives two
        // lines here: one with the texts and one with a byte offset.
        found.CompareBytes("information block", &a.info, &b.info, sizeof a.info);
        found.CompareBytes("chord marks A", a.chordMarkA, b.chordMarkA, sizeof a.chordMarkA);
        found.CompareBytes("chord marks B", a.chordMarkB, b.chordMarkB, sizeof a.chordMarkB);
        found.CompareBytes("reserved A", a.reservedA, b.reservedA, sizeof a.reservedA);
        found.CompareBytes("reserved B", a.reservedB, b.reservedB, sizeof a.reservedB);
        found.CompareBytes("reserved C", a.reservedC, b.reservedC, sizeof a.reservedC);
    }
    if (aspects.textBuffers) {
        for (int i = 0; i < kTextBufferCount; ++i) {
            // Ends the text at the first NUL, or at the end of the buffer when there is none, so
            // bytes after the NUL do not count as a difference.
            const auto text = [](const auto& buffer) {
                const auto end = std::find(buffer.begin(), buffer.end(), '\0');
                return std::string_view(buffer.data(),
                                        static_cast<std::size_t>(end - buffer.begin()));
            };
            found.Compare("text buffer " + std::to_string(i), text(a.textBuffers[i]),
                          text(b.textBuffers[i]));
        }
    }
}

}  // namespace

std::vector<std::string> SongDifferences(const SongData& a, const SongData& b,
                                         const SongAspects& aspects, std::size_t limit) {
    Collector found(limit);
    // The order decides what survives the limit: with a limit of 8, eight differences in the
    // information leave no room for cells or chords.
    CompareInformation(a, b, aspects, found);
    CompareCells(a, b, aspects, found);
    CompareChords(a, b, aspects, found);
    return found.Take();
}

// Each line ends in a line break; no differences give an empty text.
std::string Joined(const std::vector<std::string>& differences) {
    std::string text;
    for (const std::string& line : differences) text += line + "\n";
    return text;
}

}  // namespace kotoriba::test
