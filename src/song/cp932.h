#pragma once
// Stepping over CP932 (Shift_JIS) byte texts: a lead byte 0x81-0x9F or
// 0xE0-0xFC and the byte after it form one character.

#include <cstddef>
#include <string>
#include <string_view>

namespace kotoriba {

inline bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes of the character that starts at text[position]: 2 for a lead byte
// followed by another byte, else 1.
inline std::size_t Cp932CharLength(std::string_view text, std::size_t position) {
    return IsCp932LeadByte(static_cast<unsigned char>(text[position])) && position + 1 < text.size()
               ? 2
               : 1;
}

// The longest run of whole characters at the start of text that fits in maxBytes.
inline std::string_view Cp932Prefix(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = Cp932CharLength(text, end);
        if (end + length > maxBytes) break;
        end += length;
    }
    return text.substr(0, end);
}

// text as Unicode code points, character by character as Cp932CharLength steps:
// the characters of Qt's "windows-31j" decoder for whole characters, U+FFFD for a
// pair CP932 assigns nothing, and a lead byte at the very end dropped.
std::u32string DecodeCp932(std::string_view text);
// The same into decoded (emptied first), for callers that decode many texts.
void DecodeCp932(std::string_view text, std::u32string& decoded);

// text decoded as DecodeCp932 does, in UTF-8.
std::string Cp932ToUtf8(std::string_view text);

}  // namespace kotoriba
