#pragma once
// CP932 texts at the GUI boundary: song texts are CP932 bytes, Qt shows UTF-16.

#include <QString>
#include <string>
#include <string_view>

namespace kotoriba {

QString DecodeCp932(std::string_view bytes);
// Characters CP932 lacks become "?".
std::string EncodeCp932(const QString& text);

}  // namespace kotoriba
