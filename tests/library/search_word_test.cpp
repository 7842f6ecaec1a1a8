/*
 * Checks how a typed word is matched against song texts, given as UTF-8 or as CP932 bytes, and
 * tests the helpers that decode UTF-8 and cut file names. One table pairs a word with a text and
 * says whether the word must be found. A new SearchWord is built for each row, so rows share no
 * state and their order does not matter. The rows that expect false count as much as the others:
 * they mark where the folding of kana, romaji and width has to stop.
 */
#include "library/search_word.h"

#include <gtest/gtest.h>

#include <string>

namespace kotoriba {
namespace {

struct Case {
    const char* name;
    const char* word;  // as typed
    const char* text;  // a title, composer or file name
    // False rows guard distinctions that a looser match would lose: "kite" must miss きって, because
    // the small tsu needs the doubled t of "kitte".
    bool found;
};

// clang-format off: one line a case
const Case kCases[] = {
    {"the word itself", "春", "春の海", true},
    {"a word with a space is one word", "n Y", "Anon Ymous", true},
    {"its parts are not searched alone", "Anon Moon", "Anon Ymous / Blue Moon", false},
    {"nothing alike", "秋", "春の海", false},
    {"an empty word is in every text", "", "春の海", true},
    // Script and width.
    {"katakana finds hiragana", "サクラ", "さくらさくら", true},
    {"hiragana finds katakana", "ぐりーん", "グリーンスリーブス", true},
    {"half-width katakana", "ｻｸﾗ", "さくら", true},
    {"half-width voiced marks", "ｸﾞﾘｰﾝ", "グリーンスリーブス", true},
    {"half-width semi-voiced mark", "ﾎﾟﾝﾎﾟﾝ", "ぽんぽん", true},
    {"ヴ from ｳﾞ", "ｳﾞｨｰﾅｽ", "ヴィーナス", true},
    {"a combining voiced mark", "か\u3099えるの", "かえるのがっしょう", false},
    {"a combining voiced mark on its kana", "か\u3099", "がっしょう", true},
    {"full-width Latin and digits", "ＡＢＣ１２", "abc12", true},
    {"the ideographic space", "a　b", "A B", true},
    // Latin letters.
    {"case does not count", "blue", "Blue Moon", true},
    {"capitals find small letters", "MOON", "Blue Moon", true},
    {"accented capitals", "é", "CAFÉ", true},
    {"half a word of Latin", "Gr", "Amazing Grace", true},
    {"the middle of a Latin word", "akur", "sakura", true},
    // Romaji and kana.
    {"romaji finds hiragana", "sakura", "さくらさくら", true},
    {"romaji finds katakana", "sakura", "サクラ", true},
    {"romaji finds half-width katakana", "sakura", "ｻｸﾗ", true},
    {"capital romaji", "SAKURA", "さくら", true},
    {"kana finds romaji", "さくら", "sakura_2.ksd", true},
    {"shi and si", "si", "しあわせ", true},
    {"shi and si, the other way", "shiawase", "しあわせ", true},
    {"chi and ti", "ti", "ちょうちょう", true},
    {"chi", "chocho", "ちょうちょう", true},
    {"tsu and tu", "tuki", "つき", true},
    {"tsu", "tsuki", "ツキ", true},
    {"fu and hu", "hune", "ふね", true},
    {"fu", "fune", "ふね", true},
    {"ji and zi", "zi", "じかん", true},
    {"ja, jya and zya", "jya", "じゃんけん", true},
    {"zya", "zyanken", "じゃんけん", true},
    {"small ya, yu, yo", "kyou", "きょう", true},
    {"a small yo is not a big one", "kiyo", "きょう", false},
    {"ぢ reads as じ", "hanaji", "はなぢ", true},
    {"づ reads as ず", "mikazuki", "みかづき", true},
    {"を reads as お", "o", "を", true},
    {"wo", "wo", "お", true},
    {"fa, fi, fe, fo", "fairu", "ファイル", true},
    {"v", "vi", "ヴィ", true},
    {"small kana typed with x", "kixyo", "きょ", true},
    {"small kana typed with l", "kilyo", "きょ", true},
    // Doubled consonants and the syllabic n.
    {"a doubled consonant is the small tsu", "kitte", "きって", true},
    {"tch", "matcha", "まっちゃ", true},
    {"a single consonant is not", "kite", "きって", false},
    {"n before a consonant", "kanpai", "かんぱい", true},
    {"nn at the end", "rinn", "りん", true},
    {"n' before a vowel", "kin'en", "きんえん", true},
    {"nn before a vowel, as keyboards take it", "kinnen", "きんえん", true},
    {"nn before a vowel, as Hepburn writes it", "konnichiwa", "こんにちわ", true},
    {"nnn before a vowel", "konnnichiwa", "こんにちわ", true},
    {"n before a vowel is the na row", "kinen", "きんえん", false},
    {"m before b and p", "shimbun", "しんぶん", true},
    // Long vowels.
    {"ou", "koujou", "こうじょう", true},
    {"ou finds the short vowel", "koujou", "kojo_no_tsuki", true},
    {"the short vowel finds ou", "kojo", "こうじょう", true},
    {"oo", "ookami", "おおかみ", true},
    {"a macron", "kōjō", "kojo_no_tsuki", true},
    {"a circumflex", "tôkyô", "とうきょう", true},
    {"ā", "okāsan", "おかあさん", true},
    {"ー after hiragana", "ぐりーん", "ぐりいん", true},
    {"the long mark against the vowel", "gurin", "グリーン", true},
    {"romaji with the long mark", "guri-n", "グリーン", true},
    {"a long vowel in the word, none in the text", "suriibu", "スリーブス", true},
    {"ei stays", "sensei", "せんせ", false},
    {"a vowel after a different vowel stays", "aoi", "あお", false},
    // Kanji have no known reading.
    {"kanji are not read", "kojo", "荒城の月", false},
};
// clang-format on

TEST(SearchWordTest, FindsWhatAPersonTypes) {
    for (const Case& c : kCases) {
        // The std::string comes first so that + joins text; two const char pointers cannot be
        // added. Without the trace a failure would show just true against false, not which row it
        // came from.
        SCOPED_TRACE(std::string(c.name) + ": " + c.word + " in " + c.text);
        // EXPECT lets the loop go on after a mismatch, so one run shows all the failing rows.
        EXPECT_EQ(SearchWord(c.word).FoundInUtf8(c.text), c.found);
    }
}

// The word comes in UTF-8 and the song text in CP932, where a character takes one or two bytes, so
// the two can be compared only after both are brought to characters.
TEST(SearchWordTest, SongTextsAreReadAsCp932CharacterByCharacter) {
    constexpr const char* kKojo = "\x8d\x72\x8f\xe9\x82\xcc\x8c\x8e";    // 荒城の月
    // Trail bytes can fall in the ASCII range: サ is 0x83 0x54, and 0x54 by itself would be 'T'.
    constexpr const char* kSakuraKatakana = "\x83\x54\x83\x4e\x83\x89";  // サクラ
    // Half-width katakana take one byte each, so 0xBB is a whole character here and not the lead
    // byte of a pair.
    constexpr const char* kHalfWidth = "\xbb\xb8\xd7";                   // ｻｸﾗ
    EXPECT_TRUE(SearchWord("荒城").FoundInCp932(kKojo));
    EXPECT_TRUE(SearchWord("sakura").FoundInCp932(kSakuraKatakana));
    EXPECT_TRUE(SearchWord("さくら").FoundInCp932(kHalfWidth));
    // A byte-wise search found "r" in the trail byte of 荒 (0x8D 0x72).
    EXPECT_FALSE(SearchWord("r").FoundInCp932(kKojo));
}

// The first check takes sequences of one, two, three and four bytes in turn. The others fix how
// errors are counted: each byte that belongs to no valid sequence gives a U+FFFD of its own.
TEST(SearchWordTest, DecodesUtf8AndMarksBadBytes) {
    EXPECT_EQ(DecodeUtf8("a\xc3\xa9\xe3\x81\x82\xf0\x9f\x8e\xb5"), U"aéあ\U0001F3B5");
    // The literal is split because a hex escape takes as many hex digits as follow it: in one
    // piece, \xff and b would be read as \xffb.
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b"),
              U"a\uFFFDb");
    // 0xC0 can start no valid sequence and 0xAF can only continue one, hence two marks.
    EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD");            // an overlong '/'
    // After 0xED only 0x80 to 0x9F may follow, which keeps out U+D800 to U+DFFF. 0xA0 breaks that
    // rule, and the last two bytes are then stray continuations.
    EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate
    // These are the first two of the three bytes of あ; they give a mark each, not one for the
    // whole cut sequence.
    EXPECT_EQ(DecodeUtf8("\xe3\x81"), U"\uFFFD\uFFFD");            // cut short
}

TEST(SearchWordTest, FileNamesAreSearchedWithoutTheirExtension) {
    EXPECT_EQ(WithoutExtension("kojo_no_tsuki.ksd"), "kojo_no_tsuki");
    // The last dot decides, so an earlier dot stays part of the name.
    EXPECT_EQ(WithoutExtension("a.b.ksd"), "a.b");
    EXPECT_EQ(WithoutExtension("noext"), "noext");
    // A dot at the very start begins no extension, so such a name is kept whole instead of
    // becoming empty.
    EXPECT_EQ(WithoutExtension(".ksd"), ".ksd");
}

}  // namespace
}  // namespace kotoriba
