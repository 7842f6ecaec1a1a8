#pragma once
// The error box: every coded report line of the program ends here. The program
// installs one sink (a message box in the GUI, stderr in the tool, a recorder
// in tests); without one, lines go to stderr.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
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

// Keeps every line without showing it; thread-safe.
class RecordingErrorSink : public ErrorSink {
  public:
    void Show(const std::string& line) override;
    std::vector<std::string> Lines() const;
    void Clear();
    // The lines so far, leaving none.
    std::vector<std::string> Take();

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Installs a RecordingErrorSink for the lifetime of the object (tests).
class ScopedErrorRecorder {
  public:
    ScopedErrorRecorder();
    ~ScopedErrorRecorder();
    ScopedErrorRecorder(const ScopedErrorRecorder&) = delete;
    ScopedErrorRecorder& operator=(const ScopedErrorRecorder&) = delete;
    std::vector<std::string> Lines() const { return sink_.Lines(); }
    void Clear() { sink_.Clear(); }

  private:
    RecordingErrorSink sink_;
    ErrorSink* previous_;
};

}  // namespace kotoriba
