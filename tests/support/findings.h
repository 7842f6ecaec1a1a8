#pragma once
// A reporter that keeps what it is told, for a test to look at: pass
// `findings.reporter` where the code under test takes a Reporter&.

#include <string>
#include <vector>

#include "report/reporter.h"

namespace kotoriba::test {

struct Findings {
    DiagnosticCollector sink;
    Reporter reporter{sink};

    // Every line, in order.
    std::vector<std::string> Lines() const { return sink.Lines(); }
    // The lines of the errors: what the window shows in a box.
    std::vector<std::string> Boxes() const {
        return DescribeAll(OfSeverity(sink.Found(), Severity::Error));
    }
    // The lines of the repairs and details: what goes to the notices.
    std::vector<std::string> Notices() const {
        std::vector<std::string> lines;
        for (const Diagnostic& d : sink.Found()) {
            if (d.severity != Severity::Error) lines.push_back(Describe(d));
        }
        return lines;
    }
    Diagnostics Found() const { return sink.Found(); }
    void Clear() { static_cast<void>(sink.Take()); }
};

// Where the findings of a fixture's builder go: nowhere. A fixture that
// overflows is the test's own slip, and the tests look at what the code under
// test finds, through Findings.
inline Reporter& Discarded() {
    static DiscardingSink sink;
    static Reporter reporter(sink);
    return reporter;
}

}  // namespace kotoriba::test
