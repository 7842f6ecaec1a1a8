#pragma once
// Where findings go. Code that reports is given a Reporter& by its caller; the
// Reporter hands each Diagnostic to the sink the program's edge (main, the
// tool, a test) built it on. There is no default and no process-wide sink.
//
//   DiagnosticCollector found;
//   Reporter reporter(found);
//   MidiFormat0 sequence = MidiFormat0::Read(path, reporter);
//   for (const Diagnostic& d : found.Take()) ...  // or show them, or assert on them

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "report/diagnostic.h"

namespace kotoriba {

class DiagnosticSink {
  public:
    virtual ~DiagnosticSink() = default;
    // Takes one finding, from any thread, and returns at once: a sink never
    // waits for a user.
    virtual void Receive(Diagnostic diagnostic) = 0;
};

class Reporter {
  public:
    explicit Reporter(DiagnosticSink& sink) : sink_(sink) {}
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;

    void Error(ReportCode code, std::vector<std::string> arguments = {});
    void Repair(ReportCode code, std::vector<std::string> arguments = {});
    void Information(ReportCode code, std::vector<std::string> arguments = {});
    // A repair said once: a code with a once-flag (OnceFlagOf) goes out only
    // while its flag is clear, then sets it; a code without one goes out every
    // time. The module's generic code (number 0) clears the module's flags and
    // says nothing.
    void RepairOnce(ReportCode code);
    // An error said the first time only: the edge builds one Reporter for a
    // program's run, so that is once in the run.
    void ErrorOnce(ReportCode code);
    // Passes findings on as they are (collected elsewhere, or held under a lock).
    void Report(Diagnostic diagnostic);
    void Report(const Diagnostics& diagnostics);

  private:
    DiagnosticSink& sink_;
    std::array<std::atomic<unsigned>, kErrorModuleCount> onceFlags_{};
    std::mutex saidMutex_;
    std::vector<ReportCode> saidErrors_;
};

// Keeps every finding in order; thread-safe.
class DiagnosticCollector : public DiagnosticSink {
  public:
    void Receive(Diagnostic diagnostic) override;
    // Every finding so far.
    [[nodiscard]] Diagnostics Found() const;
    // The same, leaving none.
    [[nodiscard]] Diagnostics Take();
    // Describe of every finding so far.
    [[nodiscard]] std::vector<std::string> Lines() const;

  private:
    mutable std::mutex mutex_;
    Diagnostics found_;
};

// Drops every finding (a parse whose problems nobody is to see, a benchmark).
class DiscardingSink : public DiagnosticSink {
  public:
    void Receive(Diagnostic) override {}
};

// Prints each line to stderr as it comes (a program without a window).
class PrintingSink : public DiagnosticSink {
  public:
    void Receive(Diagnostic diagnostic) override;

  private:
    std::mutex mutex_;
};

}  // namespace kotoriba
