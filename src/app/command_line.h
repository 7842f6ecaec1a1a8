#pragma once
// The program's command line, parsed in one place. Settings that also have an
// environment variable take the variable when the option is not given.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "language/language.h"

namespace kotoriba {

inline constexpr const char* kDefaultServer = "http://127.0.0.1:8642";

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};
// "WIDTHxHEIGHT", from 640x480; nullopt for anything else.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

struct CommandLine {
    std::string file;        // opened at start-up; empty for none
    std::string screenshot;  // PNG of the window after start-up, then exit; empty for none
    std::string midiOut;     // --midi-out / KOTORIBA_MIDI_OUT; empty for the default device
    std::string soundfont;   // --soundfont / KOTORIBA_SOUNDFONT; empty for the system's
    std::string audioIn;     // --audio-in / KOTORIBA_AUDIO_IN; empty for the kept choice
    std::string server = kDefaultServer;  // --server / KOTORIBA_SERVER, http or https
    std::optional<int> notation;          // 0..4 in the notation combo's order
    bool reducedDisplay = false;          // --display reduced
    std::optional<int> page;              // scroll-bar position, 0 for the first page
    std::optional<int> key;               // -12..12
    bool resetSettings = false;           // --reset-settings: forget the kept choices
    std::optional<Language> language;     // --language ja|en, this run only
    std::optional<WindowSize> size;       // --size WxH, this run only
};

struct CommandLineResult {
    enum class Status { Run, Help, Version, Error };
    Status status = Status::Run;
    CommandLine options;
    std::string message;  // for Error: what was wrong, in Japanese
    // For Error: the message's text as marked for the translation (its
    // argument as %1) and the argument; ErrorText puts them together.
    const char* messageText = nullptr;
    std::string messageArgument;
};

// Returns the value of an environment variable, nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ProcessEnvironment(const char* name);

// args are the arguments after the program name.
CommandLineResult ParseCommandLine(std::span<const std::string> args,
                                   const EnvironmentLookup& environment = ProcessEnvironment);

// The translation of a text of the command line (context
// "kotoriba::CommandLine"), empty when there is none: the text stays.
using CommandLineWords = std::function<std::string(const char* text)>;

// "使い方: kotoriba [FILE] [--screenshot OUT.png] ..." ("usage:" in English).
std::string UsageLine(const CommandLineWords& words = {});
// What --help prints: the usage line, then every option and what its value means.
std::string HelpText(const CommandLineWords& words = {});
// What was wrong with the command line of an Error result.
std::string ErrorText(const CommandLineResult& result, const CommandLineWords& words = {});
// What --version prints: "kotoriba 1.0.0".
std::string VersionText();

}  // namespace kotoriba
