#include "import/karaoke_midi_file.h"

#include <gtest/gtest.h>

#include "platform/error_box.h"
#include "support/import_fixtures.h"

namespace kotoriba {
namespace {

using testing::TrackBuilder;

// CP932 texts used below.
constexpr const char* kIntro = "<\x83\x43\x83\x93\x83\x67\x83\x8d";  // <イントロ
constexpr const char* kInterlude = "<\x8a\xd4\x91\x74";              // <間奏
constexpr const char* kEnding =
    "<\x83\x47\x83\x93\x83\x66\x83\x42\x83\x93\x83\x4f";  // <エンディング
constexpr const char* kLongVowel = "\x83\x5b";            // ー (its second byte is "[")
constexpr const char* kKa = "\x83\x4a";                   // カ

MidiTrack LyricsTrack(std::initializer_list<const char*> texts) {
    TrackBuilder b;
    int tick = 0;
    for (const char* text : texts) b.Lyric(tick += 48, text);
    return b.Build();
}

TEST(KaraokeMidiFileTest, BuildsTheSongTextFromLyricEvents) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> lyrics;
        std::string text;
        std::string collapsed;
    };
    const Case kCases[] = {
        {"line end, page and markers",
         {kIntro, "a", "b", "c/", "<", "d", "e", "f"},
         "abc\r\n\r\n\r\ndef",
         "abc\r\n\r\ndef"},
        {"caret and brackets", {"^ha[ppy]"}, " ha(ppy)", " ha(ppy)"},
        {"a page mark at the start is dropped", {"<", "a", kInterlude, "b", kEnding}, "ab", "ab"},
        {"double-byte characters are stepped over whole",
         {kKa, kLongVowel, "/"},
         std::string(kKa) + kLongVowel + "\r\n",
         std::string(kKa) + kLongVowel + "\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string text = BuildLyricsText(LyricsTrack(c.lyrics));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(CollapseBlankLines(text), c.collapsed);
    }
}

TEST(KaraokeMidiFileTest, CollapsesBlankLines) {
    const std::pair<const char*, const char*> kCases[] = {
        {"\r\n\r\nab", "ab"},
        {"a\r\nb", "a\r\nb"},
        {"a\r\n\r\nb", "a\r\n\r\nb"},
        {"a\r\n\r\n\r\n\r\n\r\nb\r\n\r\n\r\n", "a\r\n\r\nb\r\n\r\n"},
        {"\r\n", ""},
    };
    for (const auto& [in, out] : kCases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(CollapseBlankLines(in), out);
    }
}

TEST(KaraokeMidiFileTest, CleansSyllables) {
    const std::pair<std::string, std::string> kCases[] = {
        {"^ha[ppy]", "happy"},
        {kInterlude, ""},
        {kEnding, std::string(kEnding + 1)},
        {std::string(kIntro) + "la", "la"},
        {"\x83\x47\x83\x93\x83\x68", ""},  // エンド
        {"ka/", "ka"},
        {"<a>", "a"},
        {std::string(kLongVowel) + "]", kLongVowel},
    };
    for (const auto& [in, out] : kCases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(CleanSyllable(in), out);
    }
}

}  // namespace
}  // namespace kotoriba
