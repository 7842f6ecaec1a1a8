// The subcommand table and the dispatch, in-process.

#include "tool/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace kotoriba::tool {
namespace {

// The runners of the part that the table names, each command's once.
std::span<const Runner> RunnersOf(ToolPart part) {
    switch (part) {
        case ToolPart::Engine:
            return EngineRunners();
        case ToolPart::Online:
            return OnlineRunners();
        case ToolPart::Drawing:
#ifdef KOTORIBA_TOOL_DRAWING
            return DrawingRunners();
#else
            return {};
#endif
        case ToolPart::Listening:
            return ListeningRunners();
    }
    return {};
}

TEST(ToolCommandTable, NamesAreUniqueAndEveryRowHasOneRunnerInItsPart) {
    std::set<std::string_view> names;
    ASSERT_FALSE(Commands().empty());
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name ? command.name : "(null)");
        ASSERT_NE(command.name, nullptr);
        EXPECT_NE(command.usage, nullptr);
        EXPECT_FALSE(std::string_view(command.name).starts_with("-"));
        EXPECT_TRUE(names.insert(command.name).second);
        const std::span<const Runner> runners = RunnersOf(command.part);
        EXPECT_EQ(std::count_if(runners.begin(), runners.end(),
                                [&](const Runner& r) {
                                    return r.run != nullptr &&
                                           std::string_view(r.name) == command.name;
                                }),
                  1);
    }
    EXPECT_TRUE(names.contains("version"));
    // No runner without its row.
    for (const ToolPart part :
         {ToolPart::Engine, ToolPart::Online, ToolPart::Drawing, ToolPart::Listening}) {
        for (const Runner& runner : RunnersOf(part)) EXPECT_TRUE(names.contains(runner.name));
    }
}

TEST(ToolCommandTable, UnknownOrMissingNamesGiveTheUsage) {
    std::string tool = "kotoriba-tool", unknown = "no-such-command", flag = "--bogus";
    char* none[] = {tool.data()};
    char* wrong[] = {tool.data(), unknown.data()};
    char* option[] = {tool.data(), flag.data()};
    EXPECT_EQ(RunTool(1, none), 2);
    EXPECT_EQ(RunTool(2, wrong), 2);
    EXPECT_EQ(RunTool(2, option), 2);
}

// A subcommand that takes options refuses one it does not know, with status 2,
// before it touches a file; a command of another part does so in its program.
TEST(ToolCommandTable, EverySubcommandWithOptionsRefusesAnUnknownOne) {
    std::string tool = "kotoriba-tool", bogus = "--no-such-option";
    for (const Command& command : Commands()) {
        // The usage text decides which rows are tried: one without "[--" is passed over.
        if (std::string_view(command.usage).find("[--") == std::string_view::npos) continue;
        SCOPED_TRACE(command.name);
        std::string name = command.name;
        char* argv[] = {tool.data(), name.data(), bogus.data()};
        EXPECT_EQ(RunTool(3, argv), 2);
    }
}

}  // namespace
}  // namespace kotoriba::tool
