/*
 * Passes report lines to one process-wide sink, with stderr as the fallback, and ends the program
 * through a replaceable action. Installing returns the earlier sink, which the scoped classes put
 * back when they are destroyed; they therefore have to be nested, the last one made being the
 * first one gone. The keeping sinks guard their lists with a mutex because reports can come from
 * several threads.
 */
#include "platform/error_box.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kotoriba {
namespace {

std::atomic<ErrorSink*> installedSink{nullptr};

std::mutex& ProgramEndMutex() {
    // Function-local, so it is ready even when another static object's constructor needs it.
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

// Reads the sink once, so a line goes to a single sink even while another is being installed.
// Calling through the member pointer still picks the override of the sink's own class.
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
        // Copied under the lock and run outside it, so the action may itself call
        // InstallProgramEnd without blocking on the mutex.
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

void RecordingErrorSink::Show(const std::string& line) { Keep(line, false); }

void RecordingErrorSink::ShowNotice(const std::string& line) { Keep(line, true); }

void RecordingErrorSink::Keep(const std::string& line, bool notice) {
    std::lock_guard lock(mutex_);
    lines_.push_back({line, notice});
}

std::vector<std::string> RecordingErrorSink::Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (const RecordedLine& line : lines_) lines.push_back(line.text);
    return lines;
}

std::vector<std::string> RecordingErrorSink::Boxes() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> boxes;
    for (const RecordedLine& line : lines_) {
        if (!line.notice) boxes.push_back(line.text);
    }
    return boxes;
}

void RecordingErrorSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

std::vector<RecordedLine> RecordingErrorSink::Take() {
    std::lock_guard lock(mutex_);
    // Reads and empties in one locked step, so no line from another thread is lost in between.
    return std::exchange(lines_, {});
}

ScopedReportCollector::ScopedReportCollector()
    : thread_(std::this_thread::get_id()), previous_(InstallErrorSink(this)) {}

ScopedReportCollector::~ScopedReportCollector() { InstallErrorSink(previous_); }

void ScopedReportCollector::Show(const std::string& line) { Pass(line, &ErrorSink::Show); }

void ScopedReportCollector::ShowNotice(const std::string& line) {
    Pass(line, &ErrorSink::ShowNotice);
}

void ScopedReportCollector::Pass(const std::string& line,
                                 void (ErrorSink::*show)(const std::string&)) {
    // Only the creating thread's lines are kept; without a replaced sink the others go to stderr,
    // as they would by default.
    if (std::this_thread::get_id() == thread_) {
        (kept_.*show)(line);
    } else if (previous_) {
        (previous_->*show)(line);
    } else {
        PrintLine(line);
    }
}

// sink_ is declared before previous_, so it is complete before it is installed.
ScopedErrorRecorder::ScopedErrorRecorder() : previous_(InstallErrorSink(&sink_)) {}

ScopedErrorRecorder::~ScopedErrorRecorder() { InstallErrorSink(previous_); }

}  // namespace kotoriba
