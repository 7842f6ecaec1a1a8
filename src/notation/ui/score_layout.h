#pragma once
// Measures shared by the score view's painting and its sign layout.

#include <algorithm>

namespace kotoriba::score_layout {

// The side of a glyph picture as loaded, at full size.
inline constexpr int kGlyphSize = 30;
// At least one clear pixel between the ink of neighbouring signs.
inline constexpr int kSignGap = 1;

// The augmentation dot of numbered notation, for a glyph of that size.
inline int DotDiameter(int glyphSize) { return std::max(2, 3 * glyphSize / kGlyphSize); }

}  // namespace kotoriba::score_layout
