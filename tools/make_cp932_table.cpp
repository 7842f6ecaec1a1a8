// Writes src/song/cp932_table.cpp: the Unicode code point of every CP932
// character, taken from Qt's "windows-31j" decoder, so that the engine can
// decode the songs' texts without Qt.
//
// usage: make_cp932_table OUTPUT.cpp

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstdio>
#include <cstring>

namespace {

// What the decoder gives for bytes as one character; U+FFFD when it does not
// give exactly one code unit.
unsigned DecodeOne(const char* bytes, int length) {
    QStringDecoder decoder("windows-31j");
    const QString text = decoder.decode(QByteArray(bytes, length));
    return text.size() == 1 ? text.at(0).unicode() : 0xFFFD;
}

bool IsLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// As many values a line as the 100 columns of .clang-format take.
void WriteValues(std::FILE* out, const unsigned* values, int count, const char* indent) {
    const int perLine = (100 - static_cast<int>(std::strlen(indent))) / 8;
    for (int i = 0; i < count; ++i) {
        if (i % perLine == 0) {
            std::fprintf(out, "\n%s0x%04X,", indent, values[i]);
        } else {
            std::fprintf(out, " 0x%04X,", values[i]);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cp932_table OUTPUT.cpp\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Written by tools/make_cp932_table from Qt's \"windows-31j\" decoder; do not\n"
                 "// edit. tests/song/ui/cp932_text_test.cpp checks it against the decoder.\n\n"
                 "#include \"song/detail/cp932_table.h\"\n\n"
                 "namespace kotoriba::detail {\n\n"
                 "const char16_t kCp932SingleByte[256] = {");
    unsigned single[256];
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        single[byte] = IsLead(byte) ? 0xFFFD : DecodeOne(&c, 1);
    }
    WriteValues(out, single, 256, "    ");
    std::fprintf(out,
                 "\n};\n\nconst char16_t kCp932DoubleByte[kCp932LeadCount][kCp932TrailCount] = {");
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLead(lead)) continue;
        unsigned row[0xFD - 0x40];
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            row[trail - 0x40] = trail == 0x7F ? 0xFFFD : DecodeOne(pair, 2);
        }
        std::fprintf(out, "\n    // lead byte 0x%02X\n    {", lead);
        WriteValues(out, row, 0xFD - 0x40, "        ");
        std::fprintf(out, "\n    },");
    }
    std::fprintf(out, "\n};\n\n}  // namespace kotoriba::detail\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
