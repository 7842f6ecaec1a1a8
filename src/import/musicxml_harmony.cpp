/*
 * Converts chords between the song's quality indices and roots and MusicXML's kind, text, degree,
 * step and alter. One constant table, indexed by quality, serves both directions: writing reads a
 * row by its index, reading searches the rows for the index. The search goes from strict to loose,
 * so a harmony that matches no row closely still gets a quality. Roots are handled apart from
 * qualities, as semitones 0 to 11 plus a flag for flat spelling.
 */
#include "import/musicxml_harmony.h"

#include <array>
#include <cmath>
#include <string>

#include "song/song_tables.h"

namespace kotoriba {
namespace {

constexpr HarmonyDegree Added(int value, int alter = 0) { return {value, alter, "add"}; }
constexpr HarmonyDegree Altered(int value, int alter) { return {value, alter, "alter"}; }

// One row per ChordQualities entry, in its order.
constexpr std::array<HarmonyForm, 21> kForms = {{
    {"major", "", std::nullopt},
    {"minor", "m", std::nullopt},
    {"dominant", "7", std::nullopt},
    {"major-seventh", "M7", std::nullopt},
    {"minor-seventh", "m7", std::nullopt},
    {"major-minor", "mM7", std::nullopt},
    {"diminished", "dim", std::nullopt},
    {"suspended-fourth", "sus4", std::nullopt},
    {"suspended-fourth", "7sus4", Added(7, -1)},
    {"augmented", "aug", std::nullopt},
    {"major-seventh", "augM7", Altered(5, 1)},
    {"augmented-seventh", "aug7", std::nullopt},
    {"diminished-seventh", "dim7", std::nullopt},
    {"half-diminished", "m7b5", std::nullopt},
    {"major-sixth", "6", std::nullopt},
    {"major", "add9", Added(9)},
    {"minor-sixth", "m6", std::nullopt},
    {"dominant", "7b5", Altered(5, -1)},
    {"minor", "madd9", Added(9)},
    {"major", "(b5)", Altered(5, -1)},
    {"dominant", "7(b5)", Altered(5, -1)},
}};
// Checks only the number of rows; a row out of order would still compile and give chords the wrong
// quality.
static_assert(kForms.size() == ChordQualities.size());

// The qualities MusicXML's other kinds come nearest to.
struct KindQuality {
    std::string_view kind;
    // A row index of kForms, so it must follow any reordering there.
    int quality;
};
constexpr KindQuality kOtherKinds[] = {
    {"dominant-seventh", 2},
    {"dominant-ninth", 2},
    {"dominant-11th", 2},
    {"dominant-13th", 2},
    {"major-ninth", 3},
    {"major-11th", 3},
    {"major-13th", 3},
    {"minor-ninth", 4},
    {"minor-11th", 4},
    {"minor-13th", 4},
    {"minor-major", 5},
    {"suspended-second", 0},
    {"power", 0},
    {"augmented-ninth", 11},
    {"diminished-ninth", 12},
};

bool SameDegrees(const std::optional<HarmonyDegree>& wanted,
                 std::span<const HarmonyDegree> degrees) {
    // A row without a degree accepts only an empty list; otherwise "major" with an added 9 would
    // stop at row 0 and never reach add9 at row 15.
    if (!wanted) return degrees.empty();
    return degrees.size() == 1 && degrees[0] == *wanted;
}

}  // namespace

HarmonyForm HarmonyFormOf(int quality) {
    if (quality < 0 || quality >= static_cast<int>(kForms.size())) quality = 0;
    return kForms[static_cast<std::size_t>(quality)];
}

std::optional<int> QualityOfHarmony(std::string_view kind, std::string_view text,
                                    std::span<const HarmonyDegree> degrees) {
    if (kind == "none") return std::nullopt;
    // The text says which of two qualities written alike (7b5 and 7(b5)) it is.
    for (std::size_t q = 0; q < kForms.size(); ++q) {
        // Degrees are not compared here, but the kind must agree. "dominant" with the text "7(b5)"
        // gives 20, while the degree search below would stop at 17.
        if (!text.empty() && (text == kForms[q].text || text == ChordQualities[q]) &&
            kind == kForms[q].kind)
            return static_cast<int>(q);
    }
    for (std::size_t q = 0; q < kForms.size(); ++q) {
        if (kind == kForms[q].kind && SameDegrees(kForms[q].degree, degrees))
            return static_cast<int>(q);
    }
    for (std::size_t q = 0; q < kForms.size(); ++q) {
        // Degrees that matched no row are dropped: "minor" with an altered fifth becomes plain
        // minor, 1.
        if (kind == kForms[q].kind && !kForms[q].degree) return static_cast<int>(q);
    }
    for (const KindQuality& other : kOtherKinds) {
        if (kind == other.kind) return other.quality;
    }
    return 0;  // Neapolitan, pedal, other...: the root alone
}

HarmonyRoot HarmonyRootOf(const ChordSymbol& symbol) {
    // The second modulo brings negative roots into range: -1 becomes 11.
    const int root = ((symbol.root % 12) + 12) % 12;
    const std::string_view flat = symbol.flat ? FlatRootName(root) : std::string_view();
    const std::string_view name = !flat.empty() ? flat : ChordRoots[static_cast<std::size_t>(root)];
    return {name[0], name.size() < 2 ? 0 : name[1] == '#' ? 1 : -1};
}

std::optional<ChordSymbol> ChordOfHarmony(std::string_view step, double alter, int quality) {
    static constexpr std::array<std::pair<char, int>, 7> kSteps = {
        {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}}};
    if (step.size() != 1 || !std::isfinite(alter)) return std::nullopt;
    for (const auto& [letter, semitone] : kSteps) {
        if (letter != step[0]) continue;
        // Whole octaves are taken off first, which keeps the rounded shift within -12 to 12
        // however large alter is.
        const long shift = std::lround(std::fmod(alter, 12.0));
        // C with alter -1 gives -1, wrapped to 11; B with alter -1 gives 10.
        const int root = static_cast<int>(((semitone + shift) % 12 + 12) % 12);
        const std::string written = std::string(1, letter) + (shift == -1 ? "b" : "");
        return ChordSymbol{root, quality, shift == -1 && FlatRootName(root) == written};
    }
    return std::nullopt;
}

}  // namespace kotoriba
