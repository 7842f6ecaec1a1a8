#pragma once
// Moving the bar lines of a song under its music: the notes, rests, lyrics
// and ornament marks keep their order and their time against each other,
// and the measures fall elsewhere. The import uses it to correct an upbeat
// before the score is written.

namespace kotoriba {

class SongData;

// Moves every bar line of song sixteenths later in the music (earlier when
// negative): the first measure's upbeat grows by that much. The music then
// starts in the song's first measure, as before: a measure is added in front
// when the music would begin before the song, and a first measure left with
// no note is taken away when it had one. Triplets that no longer meet a cell
// take the nearest rhythm the cells hold; the beat chords move by whole
// beats. Returns how many sixteenths later the music now sounds from the
// song's start (negative: earlier).
int MoveBarLines(SongData& song, int sixteenths);

}  // namespace kotoriba
