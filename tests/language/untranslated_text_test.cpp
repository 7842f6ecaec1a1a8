// Every Japanese text of the program's windows, dialogs and tools reaches the
// reader through the translation: a string literal holding Japanese in a UI or
// tool source must be the text of tr(), QT_TR_NOOP, QT_TRANSLATE_NOOP,
// QCoreApplication::translate or ToolText. The test reads the sources, so a
// text added later without its translation fails here, with its file and line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kotoriba {
namespace {

namespace fs = std::filesystem;

// The folders whose texts a user reads in the program's own words: the
// program, its controls and dialogs, and the tool. The engine keeps its texts
// in the code table (translated where it is shown) and its CP932 byte
// constants, which are no UTF-8 texts.
bool IsTranslatedFolder(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    if (first == "app" || first == "controls" || first == "tool" || first == "language") {
        return true;
    }
    for (const fs::path& part : relative) {
        if (part == "ui") return true;
    }
    return false;
}

// Files whose Japanese literals are the signs of the notation, drawn in the
// notation's own characters in every language (ロ ツ レ, 甲 乙), not words.
const std::set<std::string> kSignDrawers = {
    "notation/ui/glyph_painter.cpp",
    "notation/ui/cell_layout.cpp",
};

struct Literal {
    std::string text;
    int line = 0;
};

struct Token {
    enum Kind { Word, Punct, String } kind;
    std::string text;
    int line;
};

// True when text holds a kana, a half-width katakana or a CJK ideograph.
bool HoldsJapanese(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        char32_t code = c;
        std::size_t length = 1;
        if (c >= 0xF0) {
            length = 4;
        } else if (c >= 0xE0) {
            length = 3;
            if (at + 2 < text.size()) {
                code = ((c & 0x0Fu) << 12) | ((text[at + 1] & 0x3Fu) << 6) | (text[at + 2] & 0x3Fu);
            }
        } else if (c >= 0xC0) {
            length = 2;
        }
        if ((code >= 0x3040 && code <= 0x30FF) || (code >= 0x4E00 && code <= 0x9FFF) ||
            (code >= 0xFF66 && code <= 0xFF9F)) {
            return true;
        }
        at += length;
    }
    return false;
}

// The tokens of a C++ source: words, punctuation and string literals, with
// comments and character literals dropped (enough to see what a literal is
// passed to).
std::vector<Token> Tokens(const std::string& source) {
    std::vector<Token> tokens;
    int line = 1;
    std::size_t at = 0;
    const auto countLines = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < source.size(); ++i) line += source[i] == '\n';
    };
    while (at < source.size()) {
        const char c = source[at];
        if (c == '\n') {
            ++line;
            ++at;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (source.compare(at, 2, "//") == 0) {
            at = source.find('\n', at);
            if (at == std::string::npos) at = source.size();
        } else if (source.compare(at, 2, "/*") == 0) {
            const std::size_t end = std::min(source.find("*/", at + 2), source.size() - 2) + 2;
            countLines(at, end);
            at = end;
        } else if (c == 'R' && source.compare(at, 2, "R\"") == 0) {
            const std::size_t open = source.find('(', at);
            const std::string close = ")" + source.substr(at + 2, open - at - 2) + "\"";
            const std::size_t end = source.find(close, open);
            const std::size_t stop = end == std::string::npos ? source.size() : end;
            tokens.push_back({Token::String, source.substr(open + 1, stop - open - 1), line});
            countLines(at, stop);
            at = std::min(source.size(), stop + close.size());
        } else if (c == '"' || c == '\'') {
            std::size_t end = at + 1;
            while (end < source.size() && source[end] != c && source[end] != '\n') {
                end += source[end] == '\\' ? 2 : 1;
            }
            if (c == '"')
                tokens.push_back({Token::String, source.substr(at + 1, end - at - 1), line});
            at = end + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = at;
            while (end < source.size() &&
                   (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_')) {
                ++end;
            }
            // u8"..." and L"...": the prefix belongs to the literal.
            if (end < source.size() && source[end] == '"' &&
                (source.compare(at, end - at, "u8") == 0 ||
                 source.compare(at, end - at, "L") == 0 ||
                 source.compare(at, end - at, "u") == 0)) {
                at = end;
                continue;
            }
            tokens.push_back({Token::Word, source.substr(at, end - at), line});
            at = end;
        } else {
            tokens.push_back({Token::Punct, std::string(1, c), line});
            ++at;
        }
    }
    return tokens;
}

bool IsTranslationCall(const std::string& word) {
    return word == "tr" || word == "QT_TR_NOOP" || word == "QT_TRANSLATE_NOOP" ||
           word == "translate" || word == "ToolText" || word == "KOTORIBA_TEXT";
}

// The Japanese literals of source that no translation call takes as its text.
std::vector<Literal> UntranslatedLiterals(const std::string& source) {
    const std::vector<Token> tokens = Tokens(source);
    std::vector<Literal> found;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::String) continue;
        // Adjacent literals are one: look back from the first of them.
        std::size_t first = i;
        std::string text = tokens[i].text;
        while (i + 1 < tokens.size() && tokens[i + 1].kind == Token::String) {
            text += tokens[++i].text;
        }
        if (!HoldsJapanese(text)) continue;
        std::size_t before = first;
        // The text of translate(context, text) or QT_TRANSLATE_NOOP(context, text).
        if (before >= 2 && tokens[before - 1].text == "," &&
            tokens[before - 2].kind == Token::String) {
            before -= 2;
            while (before > 0 && tokens[before - 1].kind == Token::String) --before;
        }
        const bool passed = before >= 2 && tokens[before - 1].text == "(" &&
                            tokens[before - 2].kind == Token::Word &&
                            IsTranslationCall(tokens[before - 2].text);
        if (!passed) found.push_back({text, tokens[first].line});
    }
    return found;
}

TEST(UntranslatedTextTest, TheScannerSeesWhatATextIsPassedTo) {
    struct Case {
        const char* name;
        const char* source;
        int untranslated;
    };
    const Case kCases[] = {
        {"tr", R"(setWindowTitle(tr("書庫"));)", 0},
        {"translate with a context", R"(QCoreApplication::translate("Ctx", "作曲 %1"))", 0},
        {"a marked constant", R"(const char* k = QT_TRANSLATE_NOOP("Ctx", "　 読　込");)", 0},
        {"the tool's words", R"(PrintError(ToolText("kotoriba-tool", "%1 を開けません"));)", 0},
        {"adjacent literals", "tr(\"一行目\\n\"\n   \"二行目\")", 0},
        {"a bare literal", R"(setWindowTitle(QStringLiteral("運指一覧"));)", 1},
        {"a bare constant", R"(inline constexpr const char* kLabel = "  画像出力";)", 1},
        {"a literal after tr's", R"(tr("書庫") + QString::fromUtf8("曲");)", 1},
        {"a u8 literal", R"(label->setText(u8"停止");)", 1},
        {"a raw literal", "label->setText(R\"x(停止)x\");", 1},
        {"comments are no texts", "// 書庫\n/* 検索\n */ int a;", 0},
        {"symbols are no texts", R"(join(QStringLiteral("　")); text("♩ = %1");)", 0},
        {"a quote in a character literal", "char q = '\"'; label(\"停止\");", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UntranslatedLiterals(c.source).size(), static_cast<std::size_t>(c.untranslated));
    }
}

TEST(UntranslatedTextTest, EveryJapaneseTextOfTheWindowsAndToolsIsTranslated) {
    const char* root = std::getenv("KOTORIBA_TEST_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const fs::path sources = fs::path(root) / "src";
    std::ostringstream report;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        const fs::path relative = fs::relative(entry.path(), sources);
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        if (!IsTranslatedFolder(relative) || kSignDrawers.contains(relative.generic_string())) {
            continue;
        }
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), {});
        for (const Literal& literal : UntranslatedLiterals(source)) {
            report << "src/" << relative.generic_string() << ":" << literal.line << ": \""
                   << literal.text << "\"\n";
        }
    }
    EXPECT_GT(files, 50);
    if (!report.str().empty()) {
        ADD_FAILURE()
            << report.str()
            << "These texts are shown without their translation. Write them as tr(\"...\") "
               "in a Q_OBJECT class, QT_TRANSLATE_NOOP(\"context\", \"...\") where a table or "
               "constant defines them (and tr()/translate() where they are shown), "
               "QCoreApplication::translate(\"context\", \"...\") elsewhere, ToolText in the "
               "tool; then bring translations/kotoriba_en.ts up to date (translations/README.md).";
    }
}

}  // namespace
}  // namespace kotoriba
