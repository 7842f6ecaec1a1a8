#include "platform/error_box.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kotoriba {
namespace {

std::atomic<ErrorSink*> installedSink{nullptr};

std::mutex& ProgramEndMutex() {
    static std::mutex mutex;
    return mutex;
}

ProgramEndAction& ProgramEnd() {
    static ProgramEndAction action = [](int status) { std::exit(status); };
    return action;
}

void PrintLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

ErrorSink* InstallErrorSink(ErrorSink* sink) { return installedSink.exchange(sink); }

namespace {

void ToInstalledSink(std::string_view line, void (ErrorSink::*show)(const std::string&)) {
    std::string text(line);
    if (ErrorSink* sink = installedSink.load()) {
        (sink->*show)(text);
    } else {
        PrintLine(text);
    }
}

}  // namespace

void ShowErrorBox(std::string_view line) { ToInstalledSink(line, &ErrorSink::Show); }

void ShowNoticeLine(std::string_view line) { ToInstalledSink(line, &ErrorSink::ShowNotice); }

void EndProgram(int status) {
    ProgramEndAction action;
    {
        std::lock_guard lock(ProgramEndMutex());
        action = ProgramEnd();
    }
    action(status);
}

ProgramEndAction InstallProgramEnd(ProgramEndAction action) {
    std::lock_guard lock(ProgramEndMutex());
    ProgramEndAction previous = std::move(ProgramEnd());
    ProgramEnd() = std::move(action);
    return previous;
}

void ConsoleErrorSink::Show(const std::string& line) {
    PrintLine(line);
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<std::string> ConsoleErrorSink::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void RecordingErrorSink::Show(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<std::string> RecordingErrorSink::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void RecordingErrorSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

std::vector<std::string> RecordingErrorSink::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
}

ScopedErrorRecorder::ScopedErrorRecorder() : previous_(InstallErrorSink(&sink_)) {}

ScopedErrorRecorder::~ScopedErrorRecorder() { InstallErrorSink(previous_); }

}  // namespace kotoriba
