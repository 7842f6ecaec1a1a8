// The subcommands' argument parsers, in-process: what each accepts, its
// defaults, and that every malformed line is refused.

#include "tool/command_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "song/song_render.h"

namespace kotoriba::tool {
namespace {

// argv for a parser: the words of line, without the subcommand's name.
class Argv {
  public:
    // The pointers lead into words_, which must not change once they are taken; a copy of the
    // object would still point into the original's strings. Unlike main's argv, the list has no
    // null pointer at its end, so a parser may read no more than Count() entries.
    explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
        for (std::string& word : words_) pointers_.push_back(word.data());
    }
    int Count() const { return static_cast<int>(pointers_.size()); }
    char** Values() { return pointers_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// The whole text has to be a number within the option's range: an empty text, a leading space,
// trailing letters and a value too big for an int all give no value. Program takes 0 to 127, while
// 0 is refused as a tempo.
TEST(CommandArguments, ProgramAndTempoValues) {
    struct Case {
        const char* option;
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"--program", "0", 0},   {"--program", "127", 127},      {"--program", "128", {}},
        {"--program", "-1", {}}, {"--program", "12x", {}},       {"--program", "", {}},
        {"--tempo", "1", 1},     {"--tempo", "340", 340},        {"--tempo", "0", {}},
        {"--tempo", " 90", {}},  {"--tempo", "99999999999", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " '" + c.text + "'");
        EXPECT_EQ(ParseProgramOrTempo(c.option, c.text), c.value);
    }
}

// The flag may stand before or after the path, but exactly one path is needed: no path, two paths,
// or an option that this subcommand does not take refuse the line.
TEST(CommandArguments, SongDump) {
    struct Case {
        std::vector<std::string> words;
        std::optional<std::string> path;
        bool download;
    };
    const Case cases[] = {
        {{"a.ksd"}, "a.ksd", false},
        {{"--download", "a.bin"}, "a.bin", true},
        {{"a.bin", "--download"}, "a.bin", true},
        {{}, {}, false},
        {{"--download"}, {}, false},
        {{"a.ksd", "b.ksd"}, {}, false},
        {{"a.ksd", "--tempo"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Argv argv(c.words);
        const auto parsed = ParseSongDumpArguments(argv.Count(), argv.Values());
        // A failed ASSERT ends the test here, so below it a parsed result goes with a row that has
        // a path, and *c.path can be read.
        ASSERT_EQ(parsed.has_value(), c.path.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->path, *c.path);
        EXPECT_EQ(parsed->download, c.download);
    }
}

TEST(CommandArguments, Render) {
    struct Case {
        std::vector<std::string> words;
        bool accepted;
        int program;
        std::optional<int> tempo;
    };
    // Options may come before, between or after the two names, which are taken in order as song
    // and output. Without an option the program is kDefaultProgram and the tempo stays empty. In
    // the refused rows the program 0 is only a filler: the loop skips them before it compares.
    const Case cases[] = {
        {{"a.ksd", "out.mid"}, true, kDefaultProgram, {}},
        {{"--tempo", "300", "a.ksd", "out.mid", "--program", "15"}, true, 15, 300},
        {{"a.ksd", "--program", "0", "out.mid"}, true, 0, {}},
        {{"a.ksd"}, false, 0, {}},
        {{"a.ksd", "out.mid", "third"}, false, 0, {}},
        {{"a.ksd", "out.mid", "--tempo"}, false, 0, {}},
        {{"a.ksd", "out.mid", "--tempo", "0"}, false, 0, {}},
        {{"a.ksd", "out.mid", "--program", "200"}, false, 0, {}},
        {{"a.ksd", "out.mid", "--volume", "3"}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Argv argv(c.words);
        const auto parsed = ParseRenderArguments(argv.Count(), argv.Values());
        ASSERT_EQ(parsed.has_value(), c.accepted);
        if (!parsed) continue;
        EXPECT_EQ(parsed->song, "a.ksd");
        EXPECT_EQ(parsed->out, "out.mid");
        EXPECT_EQ(parsed->program, c.program);
        EXPECT_EQ(parsed->tempo, c.tempo);
    }
}

TEST(CommandArguments, PlayStartsFromTheGivenSetting) {
    // What the parser falls back on: device and SoundFont keep these values unless their own
    // option replaces them. The third row shows that they are separate: --midi-out synth changes
    // the device and leaves /sf/start.sf2.
    const MidiOutputSetting start{"none", "/sf/start.sf2"};
    struct Case {
        std::vector<std::string> words;
        bool accepted;
        const char* device;
        const char* soundFont;
        int program;
        std::optional<int> tempo;
    };
    const Case cases[] = {
        {{"a.mid"}, true, "none", "/sf/start.sf2", kDefaultProgram, {}},
        {{"a.mid", "--midi-out", "record:/tmp/r.txt", "--soundfont", "x.sf2", "--tempo", "90",
          "--program", "3"},
         true,
         "record:/tmp/r.txt",
         "x.sf2",
         3,
         90},
        {{"--midi-out", "synth", "a.ksd"}, true, "synth", "/sf/start.sf2", kDefaultProgram, {}},
        {{}, false, "", "", 0, {}},
        {{"a.mid", "b.mid"}, false, "", "", 0, {}},
        {{"a.mid", "--midi-out"}, false, "", "", 0, {}},
        {{"a.mid", "--midi-out", "speaker"}, false, "", "", 0, {}},
        {{"a.mid", "--tempo", "fast"}, false, "", "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Argv argv(c.words);
        const auto parsed = ParsePlayArguments(argv.Count(), argv.Values(), start);
        ASSERT_EQ(parsed.has_value(), c.accepted);
        // Refused rows end here, so their empty strings and zeros are never compared.
        if (!parsed) continue;
        EXPECT_EQ(parsed->setting.device, c.device);
        EXPECT_EQ(parsed->setting.soundFont, c.soundFont);
        EXPECT_EQ(parsed->program, c.program);
        EXPECT_EQ(parsed->tempo, c.tempo);
    }
}

}  // namespace
}  // namespace kotoriba::tool
