#include "practice/key_fit.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "notation/fingering_table.h"
#include "report/diagnostic.h"
#include "song/song_data.h"
#include "song/song_notes.h"

namespace kotoriba {
namespace {

constexpr int kNoteValues = 128;
// A shift moves a note as the key spin does; the spin folds a note pushed
// beyond 0..127 back by an octave, but every instrument's range lies far
// inside, so a folded note stays out of range and plain addition suffices.
constexpr int kShiftCount = kFitShiftMax - kFitShiftMin + 1;

// The standard shakuhachi (1.8 shaku) and the lengths a player may own: the
// pitch falls a semitone for every 2^(1/12) of length.
constexpr double kStandardShaku = 1.8;
constexpr double kShortestShaku = 1.6, kLongestShaku = 2.4;

bool IsShakuhachi(Notation notation) {
    return notation == Notation::KinkoShakuhachi || notation == Notation::TozanShakuhachi;
}

std::optional<FingeringSet> FingeringSetOf(Notation notation) {
    if (IsShakuhachi(notation)) return FingeringSet::Shakuhachi;
    if (notation == Notation::Shinobue) return FingeringSet::Shinobue;
    return std::nullopt;
}

// How many times each note starts in the song.
std::array<int, kNoteValues> NoteCounts(const SongData& song) {
    std::array<int, kNoteValues> counts{};
    ForEachNoteStart(song, [&counts](int note) { ++counts[note]; });
    return counts;
}

}  // namespace

std::string FluteLength(int shift) {
    const double length = kStandardShaku * std::pow(2.0, shift / 12.0);
    const double rounded = std::round(length * 10.0) / 10.0;
    if (rounded < kShortestShaku - 1e-9 || rounded > kLongestShaku + 1e-9) return {};
    char text[8];
    std::snprintf(text, sizeof text, "%.1f", rounded);
    return text;
}

bool InRange(Notation notation, int note) {
    if (note < 0 || note >= kNoteValues) return false;
    return NotationTableOf(notation)[note] != kGreySquareGlyph;
}

bool IsHardNote(Notation notation, int note) {
    const std::optional<FingeringSet> set = FingeringSetOf(notation);
    if (!set || !InRange(notation, note)) return false;
    const Fingering fingering = FingeringOf(*set, note);
    for (HoleState hole : fingering) {
        if (hole == HoleState::HalfCovered || hole == HoleState::OpenSecond) return true;
    }
    // The same holes as the note above: this one is bent down from it.
    return InRange(notation, note + 1) && FingeringOf(*set, note + 1) == fingering;
}

KeyFit FitKey(const SongData& song, Notation notation) {
    const std::array<int, kNoteValues> counts = NoteCounts(song);
    std::array<bool, kNoteValues> inRange{};
    std::array<bool, kNoteValues> hard{};
    for (int note = 0; note < kNoteValues; ++note) {
        inRange[note] = InRange(notation, note);
        hard[note] = IsHardNote(notation, note);
    }

    KeyFit best;
    bool haveBest = false;
    // 0, +1, -1, +2, -2, ...: on equal counts the smaller shift wins, upwards first.
    for (int i = 0; i < kShiftCount; ++i) {
        const int shift = (i % 2 == 1) ? (i + 1) / 2 : -(i / 2);
        KeyFit fit;
        fit.shift = shift;
        for (int note = 0; note < kNoteValues; ++note) {
            if (counts[note] == 0) continue;
            fit.noteCount += counts[note];
            const int shifted = note + shift;
            if (shifted < 0 || shifted >= kNoteValues || !inRange[shifted]) {
                fit.outOfRange += counts[note];
            } else if (hard[shifted]) {
                fit.halfHole += counts[note];
            }
        }
        if (!haveBest || fit.outOfRange < best.outOfRange ||
            (fit.outOfRange == best.outOfRange && fit.halfHole < best.halfHole)) {
            best = fit;
            haveBest = true;
        }
    }
    best.result = best.outOfRange == 0 ? FitResult::Fits : FitResult::NoFit;
    if (best.result == FitResult::Fits && IsShakuhachi(notation)) {
        best.flute = FluteLength(best.shift);
    }
    return best;
}

std::string KeyFitMessage(const KeyFit& fit, const TextWords& words) {
    constexpr const char* kContext = "kotoriba::KeyFit";
    const auto say = [&](const char* text, const std::vector<std::string>& arguments) {
        return FillArguments(InWords(words, kContext, text), arguments);
    };
    const auto signedShift = [&fit] {
        char shift[16];
        std::snprintf(shift, sizeof shift, "%+d", fit.shift);
        return std::string(shift);
    };
    if (fit.noteCount == 0) return say(KOTORIBA_TEXT("kotoriba::KeyFit", "音符がありません。"), {});
    if (fit.result == FitResult::NoFit) {
        return say(
            KOTORIBA_TEXT("kotoriba::KeyFit", "どのキーでも %1 音が音域の外に残ります (キー %2)。"),
            {std::to_string(fit.outOfRange), signedShift()});
    }
    std::string text =
        say(KOTORIBA_TEXT("kotoriba::KeyFit",
                          "キー %1 で全 %2 音が音域に入ります (メリ・カリ %3 音)。"),
            {signedShift(), std::to_string(fit.noteCount), std::to_string(fit.halfHole)});
    if (!fit.flute.empty()) {
        text +=
            fit.shift == 0
                ? say(KOTORIBA_TEXT("kotoriba::KeyFit", " %1 尺管のままで吹けます。"), {fit.flute})
                : say(KOTORIBA_TEXT("kotoriba::KeyFit",
                                    " %1 尺管なら移調せずに同じ高さで吹けます。"),
                      {fit.flute});
    }
    return text;
}

}  // namespace kotoriba
