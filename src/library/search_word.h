#pragma once
// SearchWord: a word that finds what a person means by it in the library and
// the song list. Hiragana and katakana, full and half width, Latin letters in
// either case and romaji for the kana it spells all meet one another:
//
//     const SearchWord word("sakura");
//     word.FoundInCp932(title);  // さくら, サクラ, ｻｸﾗ, "Sakura", "SAKURA.ksd"
//
// Texts and words are brought to two forms (SearchForms). The folded form
// folds width, case and script; the reading also turns romaji into kana
// (Hepburn and the usual keyboard spellings) and folds long vowels, small
// vowels, ぢ/づ/を and ん before a na-row kana, so that "koujou", "kōjō" and
// "kojo" read alike. A word is found where its folded form is part of the
// text's folded form, or its reading part of the text's reading: the first
// finds half-typed Latin ("gr" in "Grace"), the second romaji in kana.
// Kanji are compared as they are: their readings are not known.

#include <string>
#include <string_view>

namespace kotoriba {

struct SearchForms {
    std::u32string folded;
    std::u32string reading;
};

// The two forms of text (Unicode code points).
SearchForms SearchFormsOf(std::u32string_view text);

class SearchWord {
  public:
    // word as typed, in UTF-8; spaces are part of it (it is one word).
    explicit SearchWord(std::string_view utf8Word);

    // An empty word is found in every text.
    bool Empty() const { return forms_.folded.empty(); }
    bool FoundIn(const SearchForms& text) const;
    // A song's text (title, composer, song list column) in CP932.
    bool FoundInCp932(std::string_view text) const;
    // A file name as the file system gives it (UTF-8).
    bool FoundInUtf8(std::string_view text) const;

  private:
    SearchForms forms_;
};

// fileName without its extension, the part after its last dot ("kojo.ksd" gives
// "kojo"): a word such as "k" or "ksd" would otherwise be in every song's name.
std::string_view WithoutExtension(std::string_view fileName);

// text decoded from UTF-8; a byte that starts no character becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace kotoriba
