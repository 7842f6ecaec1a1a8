#pragma once
// Lyric texts as files written today carry them: UTF-8 lyrics (the song keeps
// CP932 bytes), ".kar" karaoke files whose syllables are text events, and a
// song title taken from the file when the import has none.

#include <string>
#include <string_view>

#include "midi/midi_track.h"

namespace kotoriba {

class KaraokeMidiFile;
class SongData;

bool IsValidUtf8(std::string_view text);
bool IsValidCp932(std::string_view text);

// True when lyrics are to be read as UTF-8: valid UTF-8 that is not valid
// CP932, or that holds a character of three or four UTF-8 bytes. Japanese in
// UTF-8 often happens to pair up as CP932 bytes too, while CP932 Japanese is
// next to never valid UTF-8 (its lead bytes 0x81-0x9F are UTF-8 continuation
// bytes); only half-width katakana pairs such as "ﾗｰ" can be both, and they
// stay CP932.
bool LooksLikeUtf8(std::string_view text);

// The CP932 bytes of UTF-8 text; a character CP932 lacks becomes "?".
std::string Utf8ToCp932(std::string_view text);

// Rewrites the lyric events (type 5) of track in CP932 when, taken together,
// they look like UTF-8 (above); true when it did.
bool ConvertUtf8Lyrics(MidiTrack& track);

// A ".kar" track (text events, "@" header lines, "/" a line break, "\" a new
// paragraph) without lyric events: its text events that are no header lines
// become lyric events, "\" turned into the page mark "<"; true when it did.
bool KarTextsToLyrics(MidiTrack& track);

// The file's lyrics made readable as above (main track and XF lyrics chunk).
void PrepareLyrics(KaraokeMidiFile& file, Reporter& reporter);

// The first track name of the file (after the conversions above, in CP932),
// or "" without one.
std::string TrackTitle(const KaraokeMidiFile& file);

// The title of a ".kar" file: its first "@T" header line, or "" without one.
std::string KarTitle(const KaraokeMidiFile& file);

// The song as the XF information header names it (CP932; "" for none). Its
// text events stand in the XF information chunk or the main track: "XFln:"
// language:title:composer:lyricist:..., and "XFhd:" whose seventh and eighth
// fields are the composer and the lyricist; "-" is none.
struct XfSongInfo {
    std::string title;
    std::string composer;
    std::string lyricist;
};
XfSongInfo XfInformation(const KaraokeMidiFile& file);

}  // namespace kotoriba
