#pragma once
// The sequence a practice run plays: a measure of clicks before the first
// note, and a passage played again and again while the tempo climbs. Both are
// written into the sequence itself (clicks on the percussion channel, a tempo
// change at each repeat), so that the player plays it like any song; the
// segments map a played measure back to the measure of the score. No Qt.

#include <cstdint>
#include <optional>
#include <vector>

#include "midi/midi_format0.h"

namespace kotoriba {

enum class CountIn : int { Off, On };
// What the ladder does once a repeat has been played at full tempo.
enum class LadderTop : int { Stop, GoOn };

// Measures counted from 0, both ends included.
struct LoopRange {
    int firstMeasure = 0;
    int lastMeasure = 0;
};

struct TempoLadder {
    int startPercent = 70;
    int stepPercent = 5;
    LadderTop top = LadderTop::Stop;
};

inline constexpr int kLadderMinPercent = 10, kLadderMaxPercent = 100;
inline constexpr int kLadderMinStep = 1, kLadderMaxStep = 50;

struct PracticeSettings {
    CountIn countIn = CountIn::Off;
    std::optional<LoopRange> loop;
    TempoLadder ladder;
};

// General MIDI percussion: channel 10, the side stick for a beat and the
// claves for the accented first beat.
inline constexpr std::int32_t kClickChannel = 9;
inline constexpr std::int32_t kClickNote = 37;
inline constexpr std::int32_t kAccentNote = 75;
inline constexpr std::int32_t kClickVelocity = 80;
inline constexpr std::int32_t kAccentVelocity = 120;

// Played measures firstPlayed .. firstPlayed + measures - 1 are score measures
// songMeasure .. (songMeasure -1 for the count-in) at tempoPercent of the song.
struct PracticeSegment {
    int firstPlayed = 0;
    int songMeasure = 0;
    int measures = 0;
    int tempoPercent = 100;
    int repeat = 0;  // 0 for the count-in and a plain song, 1.. for the loop's repeats
};
inline constexpr int kCountInMeasure = -1;

struct PracticeSequence {
    MidiFormat0 sequence;
    std::vector<PracticeSegment> segments;
};

// What a played measure is: the score measure (kCountInMeasure during the
// clicks) and the tempo it plays at; nothing beyond the last segment.
struct PlayedPlace {
    int songMeasure = 0;
    int tempoPercent = 100;
    int repeat = 0;
};
std::optional<PlayedPlace> PlaceOfPlayedMeasure(const std::vector<PracticeSegment>& segments,
                                                int playedMeasure);

// Builds the practice sequence from a song's sequence (state Notes) whose
// measures are measureTicks long. Without a loop the song starts at the
// measure of its first sounding note. Nothing when the loop lies outside the
// song or its last measure comes before its first.
std::optional<PracticeSequence> BuildPracticeSequence(const MidiFormat0& song,
                                                      std::int32_t measureTicks,
                                                      const PracticeSettings& settings,
                                                      Reporter& reporter);

// One take for listening to the player: a measure of clicks that leads into
// it, then the loop's measures (or, without a loop, the song from the
// measure of its first sounding note) once, at percent of the tempo.
// Nothing when the loop lies outside the song.
std::optional<PracticeSequence> BuildTakeSequence(const MidiFormat0& song,
                                                  std::int32_t measureTicks,
                                                  std::optional<LoopRange> loop, int percent,
                                                  Reporter& reporter);

// The tempo percentages of the loop's repeats: start, start + step, ... up to
// one repeat at 100 %; with GoOn the caller keeps repeating the last.
std::vector<int> LadderPercents(const TempoLadder& ladder);

}  // namespace kotoriba
