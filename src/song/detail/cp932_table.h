#pragma once
// The CP932 code chart behind DecodeCp932 (written by tools/make_cp932_table).

namespace kotoriba::detail {

// Lead bytes 0x81-0x9F and 0xE0-0xFC, in that order; trail bytes 0x40-0xFC.
inline constexpr int kCp932LeadCount = 60;
inline constexpr int kCp932FirstTrail = 0x40;
inline constexpr int kCp932TrailCount = 0xFD - kCp932FirstTrail;

// The character of each byte that stands alone (U+FFFD at the lead bytes).
extern const char16_t kCp932SingleByte[256];
// The character of each lead and trail byte pair; U+FFFD where CP932 has none.
extern const char16_t kCp932DoubleByte[kCp932LeadCount][kCp932TrailCount];

}  // namespace kotoriba::detail
