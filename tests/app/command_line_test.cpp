/*
 * Tests the parser of the program's arguments and the texts that go with it. Parse feeds it a list
 * of arguments and a made-up environment, so the real environment of the machine does not matter.
 * The first tests cover values, defaults and refusals; the later ones compare the Japanese texts,
 * which need no translator, with the English ones, which come through a lookup function passed in
 * by the caller.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QTranslator>
#include <map>
#include <memory>
#include <vector>

namespace kotoriba {
namespace {

using Status = CommandLineResult::Status;

// args holds only what follows the program's name. The environment is empty unless a test gives
// one, so KOTORIBA_ variables set on the machine cannot change a result.
CommandLineResult Parse(std::vector<std::string> args,
                        std::map<std::string, std::string> environment = {}) {
    // A name missing from the map gives nullopt, which is different from a variable that is set
    // but empty.
    return ParseCommandLine(args, [environment](const char* name) -> std::optional<std::string> {
        auto it = environment.find(name);
        if (it == environment.end()) return std::nullopt;
        return it->second;
    });
}

// Mixes both spellings, "--name value" and "--name=value", and puts FILE before the options. The
// value -12 also shows that a word starting with a dash is taken as a value when an option is
// waiting for one.
TEST(CommandLineTest, EveryOption) {
    const CommandLineResult r = Parse({"song.ksd",
                                       "--screenshot",
                                       "out.png",
                                       "--midi-out",
                                       "wav:x.wav",
                                       "--soundfont=a.sf2",
                                       "--audio-in",
                                       "file:take.flac",
                                       "--server",
                                       "https://example.org:8080",
                                       "--notation",
                                       "3",
                                       "--display",
                                       "reduced",
                                       "--page",
                                       "2",
                                       "--reset-settings",
                                       "--key",
                                       "-12",
                                       "--language",
                                       "en",
                                       "--size",
                                       "1366x700"});
    // Stops here on an error and prints the parser's message, as the options below would mean
    // nothing.
    ASSERT_EQ(r.status, Status::Run) << r.message;
    EXPECT_EQ(r.options.file, "song.ksd");
    EXPECT_EQ(r.options.screenshot, "out.png");
    EXPECT_EQ(r.options.midiOut, "wav:x.wav");
    EXPECT_EQ(r.options.soundfont, "a.sf2");
    EXPECT_EQ(r.options.audioIn, "file:take.flac");
    EXPECT_EQ(r.options.server, "https://example.org:8080");
    EXPECT_EQ(r.options.notation, 3);
    EXPECT_TRUE(r.options.reducedDisplay);
    EXPECT_EQ(r.options.page, 2);
    EXPECT_EQ(r.options.key, -12);
    EXPECT_TRUE(r.options.resetSettings);
    EXPECT_EQ(r.options.language, Language::English);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(r.options.size, (WindowSize{1366, 700}));
    EXPECT_EQ(Parse({"--language=ja"}).options.language, Language::Japanese);
}

// Settles the order of precedence: the command line, then the environment, then the built-in
// default.
TEST(CommandLineTest, DefaultsAndEnvironment) {
    const CommandLineResult none = Parse({});
    ASSERT_EQ(none.status, Status::Run);
    EXPECT_EQ(none.options.server, kDefaultServer);
    EXPECT_TRUE(none.options.file.empty());
    // Stays unset instead of becoming 0, because 0 is a valid notation and the program must be
    // able to tell it from "not given". The same goes for language below.
    EXPECT_FALSE(none.options.notation.has_value());
    EXPECT_FALSE(none.options.reducedDisplay);
    EXPECT_FALSE(none.options.resetSettings);
    EXPECT_FALSE(none.options.language.has_value());

    const std::map<std::string, std::string> environment = {{"KOTORIBA_SERVER", "http://10.0.0.2"},
                                                            {"KOTORIBA_MIDI_OUT", "none"},
                                                            {"KOTORIBA_SOUNDFONT", "/x.sf2"},
                                                            {"KOTORIBA_AUDIO_IN", "none"}};
    const CommandLineResult fromEnvironment = Parse({}, environment);
    EXPECT_EQ(fromEnvironment.options.server, "http://10.0.0.2");
    EXPECT_EQ(fromEnvironment.options.midiOut, "none");
    EXPECT_EQ(fromEnvironment.options.soundfont, "/x.sf2");
    EXPECT_EQ(fromEnvironment.options.audioIn, "none");

    // The command line wins over the environment.
    const CommandLineResult both =
        Parse({"--midi-out", "record:r.txt", "--server", "http://a", "--audio-in", "default"},
              environment);
    EXPECT_EQ(both.options.midiOut, "record:r.txt");
    EXPECT_EQ(both.options.audioIn, "default");
    EXPECT_EQ(both.options.server, "http://a");
}

TEST(CommandLineTest, BadInputIsAnError) {
    // Mostly values just outside what is accepted: notation 5 when 4 is the last, key 13 when 12
    // is the highest, a number with a letter after it, a size that lacks a side or has one too
    // many. The others are unknown options, options without their value, servers that are not
    // http(s) or have no host, and a second FILE.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"-x"},
        {"--notation", "5"},
        {"--notation", "1a"},
        {"--key", "13"},
        {"--page", "-1"},
        {"--display", "tiny"},
        {"--audio-in", ""},
        {"--language", "fr"},
        {"--language"},
        {"--server", "file:///etc/passwd"},
        {"--server", "http://"},
        {"--screenshot"},
        {"--size", "639x480"},
        {"--size", "1366"},
        {"--size", "1366x"},
        {"--size", "x700"},
        {"--size", "1366x700x2"},
        {"a.ksd", "b.ksd"},
    };
    for (const auto& args : cases) {
        // Shows only the first word, so the cases of one option look alike in a failure.
        SCOPED_TRACE(args.front());
        const CommandLineResult r = Parse(args);
        EXPECT_EQ(r.status, Status::Error);
        EXPECT_FALSE(r.message.empty());
    }
    // A server from the environment has to pass the same check as one from the command line.
    EXPECT_EQ(Parse({}, {{"KOTORIBA_SERVER", "ftp://x"}}).status, Status::Error);
    EXPECT_EQ(Parse({"--help"}).status, Status::Help);
    // A request for the version counts even after a FILE, so no song is opened.
    EXPECT_EQ(Parse({"song.ksd", "--version"}).status, Status::Version);
    // After "--" a word is a file name even if it begins with dashes.
    EXPECT_EQ(Parse({"--", "--odd-name.ksd"}).options.file, "--odd-name.ksd");
    EXPECT_TRUE(UsageLine().starts_with("使い方: kotoriba [FILE]"));
}

// The help, the usage line and the errors in English come from the
// translation, the option names the same in both languages.
TEST(CommandLineTest, TheWordsFollowTheTranslation) {
    const std::unique_ptr<QTranslator> english = LoadProgramTranslation(Language::English);
    // The lookup below dereferences the translator, so the test must stop when none was loaded.
    ASSERT_NE(english, nullptr);
    // Holds english by reference and must not be used after it is gone. The context has to be the
    // one the texts were marked with; with another one the lookup finds nothing.
    const CommandLineWords words = [&](const char* text) {
        return english->translate("kotoriba::CommandLine", text).toStdString();
    };
    EXPECT_TRUE(UsageLine(words).starts_with("usage: kotoriba [FILE]"));
    const std::string help = HelpText(words);
    // The help repeats the usage line at its start, so a change to one must reach the other.
    EXPECT_TRUE(help.starts_with(UsageLine(words)));
    for (const char* text : {"MIDI output port N", "0 shakuhachi (Kinko)", "4 taishogoto (new)",
                             "(KOTORIBA_SERVER; default http://127.0.0.1:8642)"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
    // Without a lookup function the texts come out in Japanese, the language they are written in.
    const std::string japanese = HelpText();
    for (const char* text : {"0 尺八 (琴古流)", "既定は http://127.0.0.1:8642"}) {
        EXPECT_NE(japanese.find(text), std::string::npos) << text;
    }
    struct Case {
        std::vector<std::string> args;
        const char* japanese;
        const char* english;
    };
    // Each case gives the arguments and the same error in both languages. Three of the four errors
    // carry a word from the command line or an option's name into the sentence, and the key's
    // range is put in as well, so the translated pattern has to keep their places.
    const Case kCases[] = {
        {{"--bogus"}, "不明なオプションです: --bogus", "unknown option --bogus"},
        {{"--key"}, "--key には値が要ります", "--key needs a value"},
        {{"--key", "13"},
         "--key には -12 から 12 の数を指定してください",
         "--key takes a number from -12 to 12"},
        {{"a.ksd", "b.ksd"},
         "開けるファイルはひとつだけです: b.ksd",
         "only one FILE can be opened: b.ksd"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.english);
        const CommandLineResult r = Parse(c.args);
        // The message in the result is Japanese whatever the language. ErrorText without a lookup
        // gives the same words, and with one it builds the English from the same result, so
        // nothing has to be parsed again.
        EXPECT_EQ(r.message, c.japanese);
        EXPECT_EQ(ErrorText(r), c.japanese);
        EXPECT_EQ(ErrorText(r, words), c.english);
    }
}

// --help names every option the parser takes and says what each value means.
TEST(CommandLineTest, HelpExplainsEveryOptionAndValue) {
    const std::unique_ptr<QTranslator> english = LoadProgramTranslation(Language::English);
    ASSERT_NE(english, nullptr);
    const std::string help = HelpText([&](const char* text) {
        return english->translate("kotoriba::CommandLine", text).toStdString();
    });
    EXPECT_TRUE(help.starts_with("usage: kotoriba [FILE]"));
    // The list is kept by hand, so a new option or kind of value needs its entry here. Each entry
    // is searched anywhere in the text: the test proves that the words are there, not that they
    // stand beside the right option.
    for (const char* words :
         {"--screenshot", "--midi-out DEV", "--soundfont PATH", "--server URL", "--notation N",
          "--display reduced", "--page P", "--key K", "--reset-settings", "--version", "--help",
          // DEV and N
          "synth", "wav:FILE", "record:FILE", "none", "MIDI output port N", "0 shakuhachi (Kinko)",
          "4 taishogoto (new)", "KOTORIBA_MIDI_OUT", "KOTORIBA_SOUNDFONT", "KOTORIBA_SERVER",
          kDefaultServer}) {
        EXPECT_NE(help.find(words), std::string::npos) << words;
    }
    // Program name and full version, with three numbers, as one exact string; a new version must
    // change it here too.
    EXPECT_EQ(VersionText(), "kotoriba 1.0.0");
}

}  // namespace
}  // namespace kotoriba
