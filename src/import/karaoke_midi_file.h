#pragma once
// A MIDI file read for the import: one track holding every channel, plus the
// two chunks of the XF karaoke extension that may follow the track chunk:
// "XFIH" (song information) and "XFKM" (karaoke lyrics). Texts are CP932 bytes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "midi/midi_format0.h"
#include "midi/midi_track.h"

namespace kotoriba {

// Longest song text BuildLyricsText makes, in bytes.
inline constexpr std::size_t kMaxLyricsTextBytes = 65535;

class KaraokeMidiFile {
  public:
    // Reads the file whole; a file of another format than 0 is first merged into one
    // track. The XF chunks are taken when present; problems with them are not reported.
    KaraokeMidiFile(const std::filesystem::path& path, Reporter& reporter);

    // Rescales the lyrics track (if any) and the sequence to newRes ticks per quarter.
    void RescaleTo(std::int32_t newRes, Reporter& reporter);

    MidiFormat0& Sequence() { return sequence_; }
    const MidiFormat0& Sequence() const { return sequence_; }
    // The main track, always present (without events when the file could not be read).
    const MidiTrack& MainTrack() const { return *sequence_.Track(); }
    std::int32_t Resolution() const { return sequence_.Resolution(); }

    // The whole "XFIH" chunk, header included; empty when there is none.
    std::span<const std::uint8_t> InfoImage() const { return infoImage_; }
    const MidiTrack* InfoTrack() const { return infoTrack_.get(); }
    const MidiTrack* LyricsTrack() const { return lyricsTrack_.get(); }
    void SetLyricsTrack(MidiTrack track);

    // True when the main track holds XF chord events.
    bool HasXfChords() const;
    // The song text made of the lyric events of the lyrics track; empty without one.
    std::string BuildLyricsText() const;

  private:
    void Read(const std::filesystem::path& path, Reporter& reporter);
    // Reads the XF chunks from position on, carrying the running status of context.
    void ReadXfChunks(std::int64_t position, const ParseContext& context);

    MidiFormat0 sequence_;
    std::vector<std::uint8_t> infoImage_;
    std::unique_ptr<MidiTrack> infoTrack_;
    std::unique_ptr<MidiTrack> lyricsTrack_;
};

// A karaoke (.kar) text event as a syllable: "\\" (a new page) becomes the
// page mark "<" of XF lyrics; "/" (a new line) and a space before a word stay.
std::string KarSyllable(std::string_view text);

// The syllables of the words track of a format 1 karaoke file (the track
// whose text events hold header lines, "@L", "@T", and the most syllables)
// as lyric events at their times; null for a file without one.
std::unique_ptr<MidiTrack> KarWordsTrack(std::span<const std::uint8_t> image);

// The text of a text-like meta event: its valid bytes up to the first zero byte.
std::string_view MetaText(const MidiEvent& event);

// The song text made of the lyric events of a lyrics track: "/" ends a line,
// "<" starts a page (a blank line), the section markers vanish, "^" is a space
// and "[" "]" are round brackets. At most kMaxLyricsTextBytes bytes.
std::string BuildLyricsText(const MidiTrack& lyrics);

// Turns runs of three or more line breaks into one blank line and drops the line
// breaks at the start.
std::string CollapseBlankLines(std::string_view text);

// Cleans one lyric syllable for the score: drops the section markers and the
// XF control characters "/", "<", ">", "[", "]" and "^".
std::string CleanSyllable(std::string_view text);

}  // namespace kotoriba
