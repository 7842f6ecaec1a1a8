#include "language/report_text.h"

#include <gtest/gtest.h>

#include <QTranslator>
#include <algorithm>

#include "import/channel_summary.h"
#include "import/melody_import.h"
#include "language/language.h"
#include "practice/key_fit.h"
#include "report/error_codes.h"

namespace kotoriba {
namespace {

// Every code of the one table, a later one too, has its English: a text added
// to the table without it fails here.
TEST(ReportTextTest, EveryCodeHasItsEnglishAndKeepsItsCode) {
    const std::unique_ptr<QTranslator> english = LoadProgramTranslation(Language::English);
    ASSERT_NE(english, nullptr);
    const TextTranslator translate = [&](const char* context, const char* text) {
        return english->translate(context, text);
    };
    int codes = 0;
    for (int module = 0; module < kErrorModuleCount; ++module) {
        for (const ReportCode code : ErrorCodesOf(static_cast<ErrorModule>(module))) {
            ++codes;
            const Diagnostic found{code, Severity::Error, {}};
            const std::string japanese = Describe(found);
            // A few texts are no words ("[]", a bare argument): nothing to translate.
            if (std::ranges::all_of(japanese, [](char c) { return (c & 0x80) == 0; })) continue;
            const QString line = ReportLine(found, translate);
            SCOPED_TRACE(japanese);
            EXPECT_NE(line.toStdString(), japanese);
            // The tag and the code stay ("GENE01000007 "); a message has none.
            const std::size_t head =
                code.module == ErrorModule::Message ? 0 : ErrorTag(code.module).size() + 9;
            EXPECT_EQ(line.toStdString().substr(0, head), japanese.substr(0, head));
            for (const QChar c : line) EXPECT_LT(c.unicode(), 0x3000) << line.toStdString();
        }
    }
    EXPECT_GT(codes, 80);
}

TEST(ReportTextTest, ArgumentsFillTheTranslatedText) {
    const std::unique_ptr<QTranslator> english = LoadProgramTranslation(Language::English);
    ASSERT_NE(english, nullptr);
    const TextTranslator translate = [&](const char* context, const char* text) {
        return english->translate(context, text);
    };
    EXPECT_TRUE(ReportLine(Diagnostic{message::kDamagedMidi, Severity::Error, {"12"}}, translate)
                    .contains(QStringLiteral("A score of 12 measures was made")));
    // An argument the text does not place follows it in brackets.
    EXPECT_EQ(ReportLine(Diagnostic{gene::kDataTooLarge, Severity::Error, {"/a.mid"}}, translate),
              QStringLiteral("GENE0100000A The data is too large. [/a.mid]"));
    // Without a translation the line is the table's own.
    const Diagnostic open{gene::kCannotOpenFile, Severity::Error, {"/a.mid"}};
    EXPECT_EQ(ReportLine(open, [](const char*, const char*) { return QString(); }).toStdString(),
              Describe(open));
}

TEST(ReportTextTest, EveryInstrumentHasItsEnglishName) {
    const std::unique_ptr<QTranslator> english = LoadProgramTranslation(Language::English);
    ASSERT_NE(english, nullptr);
    for (int program = 0; program < 128; ++program) {
        const std::string name(GmProgramName(program));
        SCOPED_TRACE(name);
        const QString translated = english->translate(kGmProgramContext, name.c_str());
        EXPECT_FALSE(translated.isEmpty());
        EXPECT_NE(translated.toStdString(), name);
    }
    EXPECT_EQ(english->translate(kGmProgramContext, std::string(GmProgramName(77)).c_str()),
              QStringLiteral("Shakuhachi"));
}

// The engine's own sentences (the key fit's line, the import's notice) come
// in the translation's words with their numbers, and in Japanese without it.
TEST(ReportTextTest, TheEnginesSentencesFollowTheWordsGiven) {
    const std::unique_ptr<QTranslator> english = LoadProgramTranslation(Language::English);
    ASSERT_NE(english, nullptr);
    const TextWords words = [&](const char* context, const char* text) {
        return english->translate(context, text).toStdString();
    };
    KeyFit fits{FitResult::Fits, -2, 0, 3, 40, "2.1"};
    EXPECT_EQ(KeyFitMessage(fits, words),
              "Key -2 puts all 40 notes in range (3 meri/kari). A 2.1 flute plays it at the "
              "written pitch without transposing.");
    EXPECT_EQ(KeyFitMessage(fits),
              "キー -2 で全 40 音が音域に入ります (メリ・カリ 3 音)。 2.1 "
              "尺管なら移調せずに同じ高さで吹けます。");
    const KeyFit none{FitResult::NoFit, 5, 2, 0, 12, ""};
    EXPECT_EQ(KeyFitMessage(none, words),
              "In every key 2 note(s) stay outside the range (key +5).");
    MelodySimplification simplified;
    simplified.graces = 2;
    simplified.beyondEnd = 1;
    EXPECT_EQ(SimplificationNotice(simplified, words),
              "2 grace note(s) were left out. 1 note(s) after the last measure were left out. ");
    EXPECT_EQ(SimplificationNotice(simplified),
              "前打音 2 個は省きました。最後の小節より後の音符 1 個は入りませんでした。");
}

}  // namespace
}  // namespace kotoriba
