#pragma once
// The song's CP932 (Shift_JIS) texts as Qt strings and back: one converter
// for the window's caption, the score's lyrics, the dialogs and the tool.

#include <QString>
#include <string>
#include <string_view>

namespace kotoriba {

// bytes decoded as CP932. A byte that starts no character becomes U+001A, an
// unassigned two-byte code U+FFFD, and a lead byte at the very end
// (half a character) is dropped; the text after a bad byte is kept.
QString FromCp932(std::string_view bytes);
// text encoded as CP932; a character CP932 lacks becomes the two bytes FC FC.
// No length limit: callers cut the bytes to their field (see Cp932Prefix).
std::string ToCp932(const QString& text);

}  // namespace kotoriba
