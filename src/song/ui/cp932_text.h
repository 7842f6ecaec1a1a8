#pragma once
// The song's CP932 (Shift_JIS) texts as Qt strings: one decoder for the
// window's caption, the score's lyrics and the tool's JSON.

#include <QString>
#include <string_view>

namespace kotoriba {

// bytes decoded as CP932; a byte that is no character becomes U+FFFD.
QString FromCp932(std::string_view bytes);

}  // namespace kotoriba
