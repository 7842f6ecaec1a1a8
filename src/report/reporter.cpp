/*
 * Wraps codes and arguments into Diagnostics and passes them to the sink the Reporter was built
 * on. RepairOnce and ErrorOnce first check what has been said already, using one flag word per
 * module and a list of codes. The collecting and printing sinks lock a mutex of their own, since
 * findings may come from several threads.
 */
#include "report/reporter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kotoriba {

void Reporter::Error(ReportCode code, std::vector<std::string> arguments) {
    Report({code, Severity::Error, std::move(arguments)});
}

void Reporter::Repair(ReportCode code, std::vector<std::string> arguments) {
    Report({code, Severity::Repair, std::move(arguments)});
}

void Reporter::Information(ReportCode code, std::vector<std::string> arguments) {
    Report({code, Severity::Information, std::move(arguments)});
}

void Reporter::RepairOnce(ReportCode code) {
    std::atomic<unsigned>& flags = onceFlags_[static_cast<std::size_t>(code.module)];
    if (code.number == 0) {
        flags.store(0);
        return;
    }
    const int flag = OnceFlagOf(code);
    if (flag >= 0) {
        const unsigned bit = 1u << flag;
        // fetch_or sets the bit and returns the old word in one step, so of two threads just one
        // reports.
        if (flags.fetch_or(bit) & bit) return;
    }
    Repair(code);
}

void Reporter::ErrorOnce(ReportCode code) {
    {
        // The lock ends before Error runs, so the sink is not called under it. Arguments play no
        // part in the comparison.
        std::lock_guard lock(saidMutex_);
        if (std::find(saidErrors_.begin(), saidErrors_.end(), code) != saidErrors_.end()) return;
        saidErrors_.push_back(code);
    }
    Error(code);
}

void Reporter::Report(Diagnostic diagnostic) { sink_.Receive(std::move(diagnostic)); }

void Reporter::Report(const Diagnostics& diagnostics) {
    for (const Diagnostic& diagnostic : diagnostics) sink_.Receive(diagnostic);
}

void DiagnosticCollector::Receive(Diagnostic diagnostic) {
    std::lock_guard lock(mutex_);
    found_.push_back(std::move(diagnostic));
}

Diagnostics DiagnosticCollector::Found() const {
    std::lock_guard lock(mutex_);
    return found_;
}

Diagnostics DiagnosticCollector::Take() {
    std::lock_guard lock(mutex_);
    // Copying and emptying under one lock loses no finding that arrives in between.
    return std::exchange(found_, {});
}

std::vector<std::string> DiagnosticCollector::Lines() const { return DescribeAll(Found()); }

void PrintingSink::Receive(Diagnostic diagnostic) {
    const std::string line = Describe(diagnostic);
    std::lock_guard lock(mutex_);
    // Printed through "%s", because the line may itself contain percent signs.
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace kotoriba
