#include "library/search_word.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "song/cp932.h"

namespace kotoriba {
namespace {

constexpr char32_t kLongMark = U'ー';
constexpr char32_t kSmallTsu = U'っ';
constexpr char32_t kSyllabicN = U'ん';
constexpr char32_t kVoicedMark = U'゛';      // U+309B, and the combining U+3099, ﾞ
constexpr char32_t kSemiVoicedMark = U'゜';  // U+309C, and the combining U+309A, ﾟ

// ---- The folded form: width, case and script -------------------------------

// The full-width forms of U+FF61..U+FF9F, the half-width katakana.
constexpr char32_t kHalfWidthKatakana[] =
    U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    U"ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(std::size(kHalfWidthKatakana) - 1 == 0xFF9F - 0xFF61 + 1);

char32_t LowerLatin(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À..Þ, not ×
    // Latin Extended-A pairs its capitals and small letters, a capital first,
    // except for the runs U+0139..U+0148 and U+0179..U+017E that start one later.
    const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool unpaired = c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x178;
    if (c >= 0x100 && c <= 0x17E && !unpaired && (c % 2 == 0) != oddCapital) {
        return c + 1;
    }
    return c;
}

char32_t FoldCharacter(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
    if (c == U'\u3000') return U' ';              // the ideographic space
    if (c >= 0xFF61 && c <= 0xFF9F) c = kHalfWidthKatakana[c - 0xFF61];
    if (c == U'\u3099') return kVoicedMark;
    if (c == U'\u309A') return kSemiVoicedMark;
    // Katakana ァ..ヶ and ヽヾ to hiragana; ヷ..ヺ have none.
    if ((c >= U'ァ' && c <= U'ヶ') || c == U'ヽ' || c == U'ヾ') return c - 0x60;
    return LowerLatin(c);
}

// The kana a voicing mark makes of the hiragana before it, or 0.
char32_t Voiced(char32_t kana, char32_t mark) {
    const bool hRow = kana >= U'は' && kana <= U'ほ' && (kana - U'は') % 3 == 0;
    if (mark == kSemiVoicedMark) return hRow ? kana + 2 : 0;
    if (kana == U'う') return U'ゔ';
    if (kana == U'ゝ') return U'ゞ';
    if (hRow) return kana + 1;
    // In か..ぢ and in つ..ど each unvoiced kana stands before its voiced one
    // (the small っ between the two runs puts つ one place later).
    if ((kana >= U'か' && kana <= U'ち' && (kana - U'か') % 2 == 0) ||
        (kana >= U'つ' && kana <= U'と' && (kana - U'つ') % 2 == 0)) {
        return kana + 1;
    }
    return 0;
}

void Fold(std::u32string_view text, std::u32string& folded) {
    folded.clear();
    for (const char32_t original : text) {
        const char32_t c = FoldCharacter(original);
        if ((c == kVoicedMark || c == kSemiVoicedMark) && !folded.empty()) {
            if (const char32_t voiced = Voiced(folded.back(), c)) {
                folded.back() = voiced;
                continue;
            }
        }
        folded.push_back(c);
    }
}

// ---- The reading: romaji to kana -------------------------------------------

// Latin letters with marks: the letter without them, and a long mark after a
// vowel with a macron or a circumflex (ō and ô as in Kōjō, Tôkyô).
void AppendPlainLatin(char32_t c, std::u32string& out) {
    // U+00E0..U+00FF; '-' where the character stays as it is.
    constexpr std::u32string_view kLatin1 = U"aaaaaa-ceeeeiiii-nooooo-ouuuuy-y";
    static_assert(kLatin1.size() == 0x100 - 0xE0);
    constexpr std::u32string_view kLongVowels = U"âêîôûāēīōū";
    constexpr std::u32string_view kLongBases = U"aeiouaeiou";
    if (c < 0xE0 || c > U'ū') {
        out.push_back(c);
    } else if (const std::size_t at = kLongVowels.find(c); at != std::u32string_view::npos) {
        out.push_back(kLongBases[at]);
        out.push_back(kLongMark);
    } else if (c <= 0xFF && kLatin1[c - 0xE0] != U'-') {
        out.push_back(kLatin1[c - 0xE0]);
    } else {
        out.push_back(c);
    }
}

// Romaji spellings of at most four letters, packed into a number: each letter
// a..z is 1..26 in base 27.
constexpr std::uint32_t PackRomaji(std::string_view letters) {
    std::uint32_t key = 0;
    for (const char letter : letters) key = key * 27 + static_cast<std::uint32_t>(letter - 'a' + 1);
    return key;
}

struct Spelling {
    std::string_view romaji;
    std::u32string_view kana;
};

// Hepburn, Kunrei and the spellings Japanese keyboards take (x and l make
// small kana). A consonant row with y takes the i-kana and a small one.
// clang-format off: one line a row of the kana table
constexpr Spelling kSpellings[] = {
    {"a", U"あ"},     {"i", U"い"},     {"u", U"う"},     {"e", U"え"},     {"o", U"お"},
    {"n", U"ん"},     {"ka", U"か"},    {"ki", U"き"},    {"ku", U"く"},    {"ke", U"け"},
    {"ko", U"こ"},    {"ga", U"が"},    {"gi", U"ぎ"},    {"gu", U"ぐ"},    {"ge", U"げ"},
    {"go", U"ご"},    {"sa", U"さ"},    {"si", U"し"},    {"su", U"す"},    {"se", U"せ"},
    {"so", U"そ"},    {"shi", U"し"},   {"za", U"ざ"},    {"zi", U"じ"},    {"zu", U"ず"},
    {"ze", U"ぜ"},    {"zo", U"ぞ"},    {"ji", U"じ"},    {"ta", U"た"},    {"ti", U"ち"},
    {"tu", U"つ"},    {"te", U"て"},    {"to", U"と"},    {"chi", U"ち"},   {"tsu", U"つ"},
    {"tsa", U"つぁ"}, {"tsi", U"つぃ"}, {"tse", U"つぇ"}, {"tso", U"つぉ"}, {"thi", U"てぃ"},
    {"thu", U"てゅ"}, {"twu", U"とぅ"}, {"da", U"だ"},    {"di", U"ぢ"},    {"du", U"づ"},
    {"de", U"で"},    {"do", U"ど"},    {"dhi", U"でぃ"}, {"dhu", U"でゅ"}, {"dwu", U"どぅ"},
    {"na", U"な"},    {"ni", U"に"},    {"nu", U"ぬ"},    {"ne", U"ね"},    {"no", U"の"},
    {"ha", U"は"},    {"hi", U"ひ"},    {"hu", U"ふ"},    {"he", U"へ"},    {"ho", U"ほ"},
    {"fa", U"ふぁ"},  {"fi", U"ふぃ"},  {"fu", U"ふ"},    {"fe", U"ふぇ"},  {"fo", U"ふぉ"},
    {"ba", U"ば"},    {"bi", U"び"},    {"bu", U"ぶ"},    {"be", U"べ"},    {"bo", U"ぼ"},
    {"pa", U"ぱ"},    {"pi", U"ぴ"},    {"pu", U"ぷ"},    {"pe", U"ぺ"},    {"po", U"ぽ"},
    {"va", U"ゔぁ"},  {"vi", U"ゔぃ"},  {"vu", U"ゔ"},    {"ve", U"ゔぇ"},  {"vo", U"ゔぉ"},
    {"ma", U"ま"},    {"mi", U"み"},    {"mu", U"む"},    {"me", U"め"},    {"mo", U"も"},
    {"ya", U"や"},    {"yi", U"い"},    {"yu", U"ゆ"},    {"ye", U"いぇ"},  {"yo", U"よ"},
    {"ra", U"ら"},    {"ri", U"り"},    {"ru", U"る"},    {"re", U"れ"},    {"ro", U"ろ"},
    {"wa", U"わ"},    {"wi", U"うぃ"},  {"wu", U"う"},    {"we", U"うぇ"},  {"wo", U"を"},
    {"sha", U"しゃ"}, {"shu", U"しゅ"}, {"she", U"しぇ"}, {"sho", U"しょ"}, {"cha", U"ちゃ"},
    {"chu", U"ちゅ"}, {"che", U"ちぇ"}, {"cho", U"ちょ"}, {"ja", U"じゃ"},  {"ju", U"じゅ"},
    {"je", U"じぇ"},  {"jo", U"じょ"},  {"xa", U"ぁ"},    {"xi", U"ぃ"},    {"xu", U"ぅ"},
    {"xe", U"ぇ"},    {"xo", U"ぉ"},    {"xya", U"ゃ"},   {"xyu", U"ゅ"},   {"xyo", U"ょ"},
    {"xtu", U"っ"},   {"xtsu", U"っ"},  {"xwa", U"ゎ"},   {"xka", U"ゕ"},   {"xke", U"ゖ"},
    {"la", U"ぁ"},    {"li", U"ぃ"},    {"lu", U"ぅ"},    {"le", U"ぇ"},    {"lo", U"ぉ"},
    {"lya", U"ゃ"},   {"lyu", U"ゅ"},   {"lyo", U"ょ"},   {"ltu", U"っ"},   {"ltsu", U"っ"},
    {"lwa", U"ゎ"},   {"lka", U"ゕ"},   {"lke", U"ゖ"},
};
// clang-format on

// The rows that take y and a small ya, yu or yo (kya きゃ, sya しゃ, jya じゃ, cya ちゃ...).
constexpr std::pair<std::string_view, char32_t> kYRows[] = {
    {"ky", U'き'}, {"gy", U'ぎ'}, {"sy", U'し'}, {"zy", U'じ'}, {"jy", U'じ'}, {"ty", U'ち'},
    {"cy", U'ち'}, {"dy", U'ぢ'}, {"ny", U'に'}, {"hy", U'ひ'}, {"fy", U'ふ'}, {"by", U'び'},
    {"py", U'ぴ'}, {"my", U'み'}, {"ry", U'り'}, {"vy", U'ゔ'},
};

// Every spelling by its packed letters: spellings of up to three letters are
// looked up directly, the two of four (xtsu, ltsu) by comparison.
class SpellingTable {
  public:
    SpellingTable() {
        for (const Spelling& s : kSpellings) Add(s.romaji, std::u32string(s.kana));
        constexpr std::pair<char, char32_t> kSmall[] = {
            {'a', U'ゃ'}, {'i', U'ぃ'}, {'u', U'ゅ'}, {'e', U'ぇ'}, {'o', U'ょ'}};
        for (const auto& [row, kana] : kYRows) {
            for (const auto& [vowel, small] : kSmall) {
                Add(std::string(row) + vowel, std::u32string{kana, small});
            }
        }
    }

    // The kana of letters (a..z, at most kLongest), when they are one spelling.
    const std::u32string* Find(std::u32string_view letters) const {
        std::uint32_t key = 0;
        for (const char32_t letter : letters) key = key * 27 + (letter - U'a' + 1);
        if (letters.size() < kLongest) return index_[key] ? &kana_[index_[key] - 1] : nullptr;
        for (const auto& [longKey, kana] : longSpellings_) {
            if (longKey == key) return &kana;
        }
        return nullptr;
    }

    static constexpr std::size_t kLongest = 4;

  private:
    void Add(std::string_view romaji, std::u32string kana) {
        if (romaji.size() == kLongest) {
            longSpellings_.emplace_back(PackRomaji(romaji), std::move(kana));
            return;
        }
        kana_.push_back(std::move(kana));
        index_[PackRomaji(romaji)] = static_cast<std::uint16_t>(kana_.size());
    }

    std::vector<std::u32string> kana_;
    std::array<std::uint16_t, std::size_t{27} * 27 * 27> index_{};  // kana_ index + 1, 0 for none
    std::vector<std::pair<std::uint32_t, std::u32string>> longSpellings_;
};

const SpellingTable& Spellings() {
    static const SpellingTable kTable;
    return kTable;
}

bool IsLetter(char32_t c) { return c >= U'a' && c <= U'z'; }
bool IsVowelOrY(char32_t c) {
    return c == U'a' || c == U'i' || c == U'u' || c == U'e' || c == U'o' || c == U'y';
}
bool IsHiragana(char32_t c) { return c >= U'ぁ' && c <= U'ゖ'; }

struct Special {
    char32_t kana = 0;  // 0: the letters make neither
    std::size_t letters = 0;
};

// The letters at s[i] that make the syllabic n or a doubled consonant (the
// small っ), and how many of them it takes.
Special SpecialLetters(std::u32string_view s, std::size_t i) {
    const char32_t c = s[i];
    const char32_t next = i + 1 < s.size() ? s[i + 1] : 0;
    const char32_t afterNext = i + 2 < s.size() ? s[i + 2] : 0;
    if (c == U'n') {
        if (next == U'\'') return {kSyllabicN, 2};
        // "nn" is ん; before a vowel the second n also starts the next kana
        // (konnichiwa), which the na-row fold below makes equal to kinnen's.
        if (next == U'n') return {kSyllabicN, IsVowelOrY(afterNext) ? 1u : 2u};
        if (!IsVowelOrY(next)) return {kSyllabicN, 1};
        return {};
    }
    if (c == U'm' && (next == U'b' || next == U'm' || next == U'p')) {
        return {kSyllabicN, 1};  // Hepburn's shimbun, tempura
    }
    const bool doubled = c == next && !IsVowelOrY(c) && IsLetter(next);
    if (doubled || (c == U't' && next == U'c' && afterNext == U'h')) {
        return {kSmallTsu, 1};  // kitte, matcha
    }
    return {};
}

void RomajiToKana(std::u32string_view latin, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < latin.size();) {
        const char32_t c = latin[i];
        if (!IsLetter(c)) {
            // A hyphen after kana is the long mark a keyboard types for ー.
            const bool longMark = c == U'-' && !out.empty() && IsHiragana(out.back());
            out.push_back(longMark ? kLongMark : c);
            ++i;
            continue;
        }
        if (const Special special = SpecialLetters(latin, i); special.kana != 0) {
            out.push_back(special.kana);
            i += special.letters;
            continue;
        }
        std::size_t length = 1;
        while (length < SpellingTable::kLongest && i + length < latin.size() &&
               IsLetter(latin[i + length])) {
            ++length;
        }
        for (; length > 0; --length) {
            if (const std::u32string* kana = Spellings().Find(latin.substr(i, length))) {
                out += *kana;
                break;
            }
        }
        if (length == 0) {
            out.push_back(c);  // a letter no spelling starts with stays
            length = 1;
        }
        i += length;
    }
}

// ---- The reading: kana that sound alike ------------------------------------

// The vowel of each hiragana ぁ..ゖ; '-' for っ and ん.
constexpr std::string_view kVowels =
    "aaiiuueeoo"
    "aaiiuueeoo"
    "aaiiuueeoo"
    "aaii-uueeoo"
    "aiueo"
    "aaaiiiuuueeeooo"
    "aiueo"
    "aauuoo"
    "aiueo"
    "aaieo-uae";
static_assert(kVowels.size() == U'ゖ' - U'ぁ' + 1);

char VowelOf(char32_t c) {
    if (!IsHiragana(c)) return 0;
    const char vowel = kVowels[c - U'ぁ'];
    return vowel == '-' ? 0 : vowel;
}

// c replaced by the character at its place in to when it stands in from.
char32_t Swapped(char32_t c, std::u32string_view from, std::u32string_view to) {
    const std::size_t at = from.find(c);
    return at == std::u32string_view::npos ? c : to[at];
}

// Small vowels, ぢ, づ, を and the old ゐ, ゑ as the kana that sound alike.
char32_t SoundAlike(char32_t c) {
    if (!IsHiragana(c)) return c;
    return Swapped(c, U"ぁぃぅぇぉゎゕゖぢづをゐゑ", U"あいうえおわかけじずおいえ");
}

// The vowel kana of the na-row kana after ん: kinnen and konnichiwa are
// both typed with "nn" before a vowel, and mean ん with or without the n.
char32_t WithoutN(char32_t c) {
    if (c < U'な' || c > U'の') return c;
    return Swapped(c, U"なにぬねの", U"あいうえお");
}

// A vowel sounded on: ー, the same vowel again, or う after an o (こう, きょう).
bool Lengthens(char previousVowel, char32_t c) {
    if (previousVowel == 0) return false;
    if (c == kLongMark) return true;
    constexpr std::u32string_view kVowelKana = U"あいうえお";
    if (c < U'あ' || c > U'お' || kVowelKana.find(c) == std::u32string_view::npos) return false;
    const char vowel = VowelOf(c);
    return vowel == previousVowel || (previousVowel == 'o' && vowel == 'u');
}

void FoldSounds(std::u32string_view kana, std::u32string& out) {
    out.clear();
    char previousVowel = 0;
    for (const char32_t original : kana) {
        char32_t c = SoundAlike(original);
        if (!out.empty() && out.back() == kSyllabicN) c = WithoutN(c);
        if (Lengthens(previousVowel, c)) continue;
        out.push_back(c);
        previousVowel = VowelOf(c);
    }
}

// The buffers a search fills for each text, kept from text to text.
struct Scratch {
    std::u32string decoded, plainLatin, kana;
    SearchForms forms;
};

void ReadingOf(std::u32string_view folded, Scratch& scratch, std::u32string& reading) {
    scratch.plainLatin.clear();
    for (const char32_t c : folded) AppendPlainLatin(c, scratch.plainLatin);
    RomajiToKana(scratch.plainLatin, scratch.kana);
    FoldSounds(scratch.kana, reading);
}

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

bool Holds(const std::u32string& text, const std::u32string& part) {
    return text.find(part) != std::u32string::npos;
}

// Whether word is found in scratch.decoded; the reading is made only when the
// folded forms do not already match.
bool FoundInDecoded(const SearchForms& word, Scratch& scratch) {
    SearchForms& text = scratch.forms;
    Fold(scratch.decoded, text.folded);
    if (Holds(text.folded, word.folded)) return true;
    ReadingOf(text.folded, scratch, text.reading);
    return !word.reading.empty() && Holds(text.reading, word.reading);
}

void DecodeUtf8Into(std::string_view text, std::u32string& decoded);

}  // namespace

SearchForms SearchFormsOf(std::u32string_view text) {
    SearchForms forms;
    Fold(text, forms.folded);
    ReadingOf(forms.folded, ThreadScratch(), forms.reading);
    return forms;
}

SearchWord::SearchWord(std::string_view utf8Word) : forms_(SearchFormsOf(DecodeUtf8(utf8Word))) {}

bool SearchWord::FoundIn(const SearchForms& text) const {
    return Holds(text.folded, forms_.folded) ||
           (!forms_.reading.empty() && Holds(text.reading, forms_.reading));
}

bool SearchWord::FoundInCp932(std::string_view text) const {
    Scratch& scratch = ThreadScratch();
    DecodeCp932(text, scratch.decoded);
    return FoundInDecoded(forms_, scratch);
}

bool SearchWord::FoundInUtf8(std::string_view text) const {
    Scratch& scratch = ThreadScratch();
    DecodeUtf8Into(text, scratch.decoded);
    return FoundInDecoded(forms_, scratch);
}

std::string_view WithoutExtension(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string decoded;
    DecodeUtf8Into(text, decoded);
    return decoded;
}

namespace {

void DecodeUtf8Into(std::string_view text, std::u32string& decoded) {
    decoded.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        bool valid = (lead < 0x80 || lead >= 0xC2) && lead <= 0xF4 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto trail = static_cast<unsigned char>(text[i + k]);
            valid = (trail & 0xC0) == 0x80;
            c = (c << 6) | (trail & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not characters.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        decoded.push_back(valid ? c : U'\uFFFD');
        i += valid ? length : 1;
    }
}

}  // namespace
}  // namespace kotoriba
