/*
 * Checks the tables of report codes by walking through all modules, then pins single lines and
 * flags by value. In a tagged module a line is the tag, the code in hex and a text; the program's
 * own messages have the text alone. The walk covers a new module or code without a change here, as
 * long as the module count includes it.
 */
#include "report/error_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "report/diagnostic.h"

namespace kotoriba {
namespace {

// Needs the enumerators to run from 0 without gaps up to kErrorModuleCount, as the loop below
// casts each index.
ErrorModule ModuleAt(int index) { return static_cast<ErrorModule>(index); }

// The head of every coded line: the tag, eight upper-case hex digits, a blank.
bool HasHead(const std::string& line, std::string_view tag, ErrorCode code) {
    // Holds eight digits, the blank and the closing null, ten bytes in all.
    char head[16];
    std::snprintf(head, sizeof head, "%08X ", static_cast<unsigned>(code));
    return line.starts_with(std::string(tag) + head);
}

TEST(ErrorCodes, EveryModuleHasATaggedTableOfItsOwnCodes) {
    std::set<std::string_view> tags;
    for (int index = 0; index < kErrorModuleCount; ++index) {
        const ErrorModule module = ModuleAt(index);
        // Messages have an empty tag, which would fail the length check; they have a test of their
        // own below.
        if (module == ErrorModule::Message) continue;
        const std::string_view tag = ErrorTag(module);
        SCOPED_TRACE(std::string(tag));
        ASSERT_EQ(tag.size(), 4u);
        EXPECT_TRUE(
            std::ranges::all_of(tag, [](char c) { return std::isupper(c) || std::isdigit(c); }));
        EXPECT_TRUE(tags.insert(tag).second) << "tag used twice";

        // A code without a text of its own shows the module's generic text.
        const std::string generic = Describe(ReportCode{module, 0xFEFEFEFE});
        EXPECT_TRUE(HasHead(generic, tag, 0xFEFEFEFE));
        // Tag, digits and blank take 4 + 8 + 1 = 13 bytes, so anything longer has a text after the
        // head.
        EXPECT_GT(generic.size(), 13u);

        // An empty table passes, since codes.front() is read only inside the loop.
        const std::vector<ReportCode> codes = ErrorCodesOf(module);
        std::set<ErrorCode> numbers;
        for (const ReportCode code : codes) {
            SCOPED_TRACE(code.number);
            EXPECT_TRUE(numbers.insert(code.number).second) << "a code listed twice";
            EXPECT_EQ(code.module, module) << "a code in another module's table";
            // A module's codes carry its number in their top byte.
            EXPECT_EQ(code.number >> 24, codes.front().number >> 24);
            EXPECT_TRUE(HasHead(Describe(code), tag, code.number));
        }
    }
    EXPECT_EQ(ErrorTag(ErrorModule::MidiTrack), "MDTK");
    EXPECT_EQ(ErrorTag(ErrorModule::SongData), "SGDT");
}

// The program's own messages have no tag: their text alone, each its own.
TEST(ErrorCodes, MessagesShowTheirTextAlone) {
    EXPECT_EQ(ErrorTag(ErrorModule::Message), "");
    std::set<std::string> texts;
    for (const ReportCode code : ErrorCodesOf(ErrorModule::Message)) {
        SCOPED_TRACE(code.number);
        EXPECT_EQ(code.module, ErrorModule::Message);
        const std::string text(TextOf(code));
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(texts.insert(text).second) << "a text written twice";
    }
    // The text of kText is its argument, with no brackets around it.
    EXPECT_EQ(Describe({message::kText, Severity::Error, {"as it is"}}), "as it is");
    EXPECT_EQ(Describe(message::kStillLoading), "曲リストの読込み中です。");
}

TEST(ErrorCodes, LinesReadTagCodeAndText) {
    struct Case {
        ReportCode code;
        const char* line;
    };
    // A code without its own text keeps its own number in front of the module's generic text:
    // kSharedFlag shows 0D000009 followed by the general track error.
    const Case kCases[] = {
        {mdtk::kUndefinedEvent, "MDTK0D000002 未定義のMIDIイベントが含まれていました。"},
        {sgdt::kLyricTooLong,
         "SGDT00000003 歌詞は６文字までです。２つの音符に分割して入力してください"},
        {{ErrorModule::ChordStructure, 0x31000002},
         "CDST31000002 コードの構造を決める処理で未定義のエラーが発生しました。"},  // generic
        {mdev::kGeneric, "MDEV00000000 MidiEventでエラーが発生しました。"},
        {mdtk::kSeveralMasterVolumes, "MDTK0D000011 複数のマスターボリュームが設定されています。"},
        {mdtk::kSharedFlag, "MDTK0D000009 Midiのトラックデータでエラーが発生しました。"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Describe(c.code), c.line);
    }
}

TEST(ErrorCodes, RepairsSaidOnceHaveTheirFlags) {
    // Flags count from 0 and -1 means none, so a caller has to compare with -1 and not treat 0 as
    // absent.
    EXPECT_EQ(OnceFlagOf(mdtk::kLargeEvent), 0);
    // 0x0D000009 and 0x0D000011 share one flag.
    EXPECT_EQ(OnceFlagOf(mdtk::kSharedFlag), OnceFlagOf(mdtk::kSeveralMasterVolumes));
    EXPECT_NE(OnceFlagOf(mdtk::kBadNoteNumber), OnceFlagOf(mdtk::kLargeEvent));
    EXPECT_EQ(OnceFlagOf(mdtk::kTooMuchData), -1);
    EXPECT_EQ(OnceFlagOf(m1dt::kMasterVolumeAdded), -1);
}

}  // namespace
}  // namespace kotoriba
