#pragma once
// Comparing two songs for the round-trip tests: what differs, in words a
// failing test can print ("cell 17 slot 1: 62 / -2").

#include <string>
#include <vector>

namespace kotoriba {
class SongData;
}

namespace kotoriba::test {

// What a comparison looks at.
struct SongAspects {
    bool beyondSong = false;   // the cells and chords after the song's last measure too
    bool thirdLyrics = false;  // the lyric of a triplet's third slot, which is never shown
    bool chordB = false;       // the second chord
    bool songText = false;
    bool carried = false;  // formatWord, chord marks, reserved blocks, the whole information block
    bool textBuffers = false;   // the texts the file reader takes out of non-note slots
    bool noChordAlike = false;  // "" and "Skip" both say a beat has no chord

    // Everything a song file holds.
    static SongAspects File() { return {true, true, true, true, true, true, false}; }
    // What the score shows: the song's cells and lyrics, the first chord of
    // each beat, title, composer, lyricist, tempo, metre, key, measures.
    static SongAspects Shown() {
        SongAspects shown;
        shown.noChordAlike = true;
        return shown;
    }
};

// The differences between a and b (at most limit of them); empty when equal.
std::vector<std::string> SongDifferences(const SongData& a, const SongData& b,
                                         const SongAspects& aspects, std::size_t limit = 8);

// The differences joined into one text for a test's message.
std::string Joined(const std::vector<std::string>& differences);

}  // namespace kotoriba::test
