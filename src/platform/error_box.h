#pragma once
// The error box: every coded report line of the program ends here. The program
// installs one sink (a message box in the GUI, stderr in the tool, a recorder
// in tests); without one, lines go to stderr.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kotoriba {

class ErrorSink {
  public:
    virtual ~ErrorSink() = default;
    // Shows one line and returns when the user has dismissed it.
    virtual void Show(const std::string& line) = 0;
    // A report that the program repaired something and went on: a sink with a
    // quieter place for it (the window's notice line) takes it there.
    virtual void ShowNotice(const std::string& line) { Show(line); }
};

// Installs sink (not owned; nullptr restores the stderr default). Returns the previous one.
ErrorSink* InstallErrorSink(ErrorSink* sink);

// Shows line through the installed sink; callable from any thread.
void ShowErrorBox(std::string_view line);
// The same for a notice (ErrorSink::ShowNotice).
void ShowNoticeLine(std::string_view line);

// Ends the program with status after a fatal report. Tests replace the action
// so that a fatal report can be observed without leaving the test.
void EndProgram(int status);
using ProgramEndAction = std::function<void(int status)>;
ProgramEndAction InstallProgramEnd(ProgramEndAction action);

// Prints every line to stderr and keeps it (the tool's JSON "reports").
class ConsoleErrorSink : public ErrorSink {
  public:
    void Show(const std::string& line) override;
    std::vector<std::string> Lines() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Drops every line (a parse whose problems the user need not see, a benchmark).
class SilentErrorSink : public ErrorSink {
  public:
    void Show(const std::string&) override {}
};

// One kept line and whether it came as a notice.
struct RecordedLine {
    std::string text;
    bool notice = false;
};

// Keeps every line without showing it, and whether it was a notice; thread-safe.
class RecordingErrorSink : public ErrorSink {
  public:
    void Show(const std::string& line) override;
    void ShowNotice(const std::string& line) override;
    // Every line, boxes and notices, in order.
    std::vector<std::string> Lines() const;
    // The lines that would have been boxes.
    std::vector<std::string> Boxes() const;
    void Clear();
    // The lines so far, leaving none.
    std::vector<RecordedLine> Take();

  private:
    void Keep(const std::string& line, bool notice);
    mutable std::mutex mutex_;
    std::vector<RecordedLine> lines_;
};

// Keeps the lines reported on the thread that made it while it lives (it is
// the installed sink meanwhile); lines of other threads (a playback's) pass on
// to the sink it replaced. A reading whose technical lines are to be summed up
// in plain words collects them so.
class ScopedReportCollector : public ErrorSink {
  public:
    ScopedReportCollector();
    ~ScopedReportCollector() override;
    ScopedReportCollector(const ScopedReportCollector&) = delete;
    ScopedReportCollector& operator=(const ScopedReportCollector&) = delete;
    void Show(const std::string& line) override;
    void ShowNotice(const std::string& line) override;
    // Every line kept, boxes and notices, in order.
    std::vector<std::string> Lines() const { return kept_.Lines(); }
    // The same lines, leaving none, each with whether it came as a notice.
    std::vector<RecordedLine> Take() { return kept_.Take(); }

  private:
    void Pass(const std::string& line, void (ErrorSink::*show)(const std::string&));
    std::thread::id thread_;
    ErrorSink* previous_;
    RecordingErrorSink kept_;
};

// Installs a RecordingErrorSink for the lifetime of the object (tests).
class ScopedErrorRecorder {
  public:
    ScopedErrorRecorder();
    ~ScopedErrorRecorder();
    ScopedErrorRecorder(const ScopedErrorRecorder&) = delete;
    ScopedErrorRecorder& operator=(const ScopedErrorRecorder&) = delete;
    std::vector<std::string> Lines() const { return sink_.Lines(); }
    std::vector<std::string> Boxes() const { return sink_.Boxes(); }
    void Clear() { sink_.Clear(); }

  private:
    RecordingErrorSink sink_;
    ErrorSink* previous_;
};

}  // namespace kotoriba
