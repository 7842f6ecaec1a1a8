#pragma once
// What an operation found, as a value: a code, how grave it is, and the
// arguments of its text. The caller decides where it goes (a box, the notice
// line, stderr, a test's assertion); the text comes from the one table.

#include <string>
#include <string_view>
#include <vector>

#include "report/error_codes.h"

namespace kotoriba {

enum class Severity {
    Error,        // what was asked for did not happen (or only by a fallback)
    Repair,       // the program repaired, skipped or cut something and went on
    Information,  // technical detail beside another finding
};

struct Diagnostic {
    ReportCode code;
    Severity severity = Severity::Error;
    // The text's %1, %2, ...; one left over (a path, a reason) follows the text
    // in brackets: "GENE01000007 ファイルが開けませんでした。... [/a/file.mid]".
    std::vector<std::string> arguments;
    bool operator==(const Diagnostic&) const = default;
};

using Diagnostics = std::vector<Diagnostic>;

// The line a user reads: tag, code, blank and text (a message: its text
// alone), at most 2047 bytes.
[[nodiscard]] std::string Describe(const Diagnostic& diagnostic);
// The same line with text (UTF-8, its %1, %2, ... as in the table's) in place
// of the table's: the text in the reader's language.
[[nodiscard]] std::string Describe(const Diagnostic& diagnostic, std::string_view text);
// text with each %1..%9 replaced by that argument (none left for a missing one).
[[nodiscard]] std::string FillArguments(std::string_view text,
                                        const std::vector<std::string>& arguments);
// The line of code without arguments.
[[nodiscard]] std::string Describe(ReportCode code);
// Describe of each, in order.
[[nodiscard]] std::vector<std::string> DescribeAll(const Diagnostics& diagnostics);
// Those of one severity, in order.
[[nodiscard]] Diagnostics OfSeverity(const Diagnostics& diagnostics, Severity severity);
// True when some diagnostic has code.
[[nodiscard]] bool Contains(const Diagnostics& diagnostics, ReportCode code);

// GENE 0x01000002 (out of memory): the program's edge ends the program after it.
[[nodiscard]] bool IsFatal(const Diagnostic& diagnostic);

}  // namespace kotoriba
