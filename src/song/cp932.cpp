/*
 * Turns CP932 bytes into Unicode characters through two lookup tables, and those into UTF-8. The
 * decoding loop takes a lead byte together with the byte after it and finds the pair by row and
 * column; other bytes are looked up alone. Cp932ToUtf8 works on the decoded characters, so it
 * shares the handling of unassigned pairs and cut ends.
 */
#include "song/cp932.h"

#include "song/detail/cp932_table.h"

namespace kotoriba {
namespace {

// Call it only for lead bytes. The two lead ranges join without a gap: 0x81 to 0x9F are rows 0 to
// 30, and 0xE0 goes on at row 31.
int LeadIndex(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F; }

char32_t DoubleByteCharacter(unsigned char lead, unsigned char trail) {
    // Signed, so that a trail byte below 0x40 gives a negative column and fails the test below.
    const int column = trail - detail::kCp932FirstTrail;
    if (column < 0 || column >= detail::kCp932TrailCount) return U'\uFFFD';
    return detail::kCp932DoubleByte[LeadIndex(lead)][column];
}

}  // namespace

std::u32string DecodeCp932(std::string_view text) {
    std::u32string decoded;
    DecodeCp932(text, decoded);
    return decoded;
}

void DecodeCp932(std::string_view text, std::u32string& decoded) {
    decoded.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsCp932LeadByte(byte)) {
            decoded.push_back(detail::kCp932SingleByte[byte]);
            ++i;
        } else if (i + 1 < text.size()) {
            decoded.push_back(DoubleByteCharacter(byte, static_cast<unsigned char>(text[i + 1])));
            i += 2;
        } else {
            break;  // half a character at the end of a cut field
        }
    }
}

std::string Cp932ToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size() * 3 / 2);
    for (const char32_t c : DecodeCp932(text)) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | c >> 18);
            utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

}  // namespace kotoriba
