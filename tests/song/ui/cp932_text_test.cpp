#include "song/ui/cp932_text.h"

#include <gtest/gtest.h>

#include <string>

#include "song/cp932.h"

namespace kotoriba {
namespace {

struct Cp932Case {
    const char* utf8;
    std::string bytes;
};

// Texts as songs, the library and the song server hold them: ASCII stays one
// byte a character, kana and kanji two, the half-width kana one.
const Cp932Case kCases[] = {
    {"", ""},
    {"Kojo no Tsuki 1", "Kojo no Tsuki 1"},
    {"荒城の月", "\x8d\x72\x8f\xe9\x82\xcc\x8c\x8e"},
    {"ら", "\x82\xe7"},
    {"ｱ", "\xb1"},
    {"～", "\x81\x60"},  // CP932's own wave dash, not JIS X 0208's
};

TEST(Cp932TextTest, EncodesAndDecodesBothWays) {
    for (const Cp932Case& c : kCases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(ToCp932(QString::fromUtf8(c.utf8)), c.bytes);
        EXPECT_EQ(FromCp932(c.bytes), QString::fromUtf8(c.utf8));
    }
}

TEST(Cp932TextTest, BadBytesAndMissingCharactersKeepTheRest) {
    struct DecodeCase {
        std::string bytes;
        const char16_t* text;
    };
    const DecodeCase decodes[] = {
        {"\xff"
         "A",
         u"\u001aA"},
        {"\x82\x20", u"\u001a "},
        {"\x85\x40"
         "A",
         u"\ufffdA"},
        {"A\x82", u"A"},  // half a character at the end of a cut field
    };
    for (const DecodeCase& c : decodes) {
        EXPECT_EQ(FromCp932(c.bytes), QString::fromUtf16(c.text)) << c.bytes;
    }
    // Characters CP932 lacks, one outside the BMP among them.
    for (const char* utf8 : {"A\xc3\xa9"
                             "B",
                             "A\xf0\x9f\x8e\xb5"
                             "B"}) {
        EXPECT_EQ(ToCp932(QString::fromUtf8(utf8)),
                  "A\xfc\xfc"
                  "B")
            << utf8;
    }
}

// The engine's own decoder gives what Qt's does for every character.
TEST(Cp932TextTest, TheEngineDecoderAgreesWithQtOnEveryCharacter) {
    auto expectSame = [](const std::string& bytes) {
        const std::u32string engine = DecodeCp932(bytes);
        const QString qt = FromCp932(bytes);
        ASSERT_EQ(engine.size(), 1u) << std::hex << static_cast<int>(bytes[0] & 0xFF);
        EXPECT_EQ(engine[0], qt.size() == 1 ? qt[0].unicode() : U'\uFFFD')
            << std::hex << static_cast<int>(bytes[0] & 0xFF) << " "
            << static_cast<int>(bytes.back() & 0xFF);
        EXPECT_EQ(Cp932ToUtf8(bytes), qt.size() == 1 ? qt.toStdString() : "\uFFFD");
    };
    for (int byte = 0; byte < 256; ++byte) {
        if (IsCp932LeadByte(static_cast<unsigned char>(byte))) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail != 0x7F) expectSame({static_cast<char>(byte), static_cast<char>(trail)});
            }
        } else {
            expectSame(std::string(1, static_cast<char>(byte)));
        }
    }
    // Stepping as the texts are stepped everywhere: a lead byte takes the byte
    // after it whatever it is, and half a character at the end is dropped.
    EXPECT_EQ(DecodeCp932("\x82\x20"
                          "A\x82"),
              U"\uFFFDA");
}

}  // namespace
}  // namespace kotoriba
