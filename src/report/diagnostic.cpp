/*
 * Turns diagnostics into the lines a user reads, and filters or searches lists of them. The
 * overloads of Describe end in the one that takes a text, which puts tag and number in front,
 * fills the placeholders and appends what they left over. The used flags carry that knowledge from
 * Fill back to it.
 */
#include "report/diagnostic.h"

#include <algorithm>
#include <cstdio>

namespace kotoriba {
namespace {

// The report line buffer holds 2048 bytes.
constexpr std::size_t kLineCapacity = 2047;

// text with each %N (1-9) replaced by argument N; used marks the arguments placed.
std::string Fill(std::string_view text, const std::vector<std::string>& arguments,
                 std::vector<bool>& used) {
    std::string out;
    out.reserve(text.size());
    // One pass over text alone: an argument that itself contains %1 is copied as it is. Only one
    // digit is read, so %10 is argument 1 followed by 0.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[at + 1] - '1');
            if (index < arguments.size()) {
                out += arguments[index];
                used[index] = true;
            }
            // Skips the digit even when the argument is missing, so such a placeholder vanishes.
            ++at;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::string FillArguments(std::string_view text, const std::vector<std::string>& arguments) {
    std::vector<bool> used(arguments.size(), false);
    return Fill(text, arguments, used);
}

std::string Describe(const Diagnostic& diagnostic) {
    return Describe(diagnostic, TextOf(diagnostic.code));
}

std::string Describe(const Diagnostic& diagnostic, std::string_view text) {
    const ReportCode code = diagnostic.code;
    std::string line;
    if (code.module != ErrorModule::Message) {
        // Eight hex digits, a blank and the terminator take 10 of the 16 bytes.
        char head[16];
        std::snprintf(head, sizeof head, "%08X ", static_cast<unsigned>(code.number));
        line = std::string(ErrorTag(code.module)) + head;
    }
    std::vector<bool> used(diagnostic.arguments.size(), false);
    line += Fill(text, diagnostic.arguments, used);
    // With arguments a and b, the text "x %2" becomes "x b [a]".
    for (std::size_t i = 0; i < diagnostic.arguments.size(); ++i) {
        if (used[i]) continue;
        line += " [";
        line += diagnostic.arguments[i];
        line += "]";
    }
    // Cuts from the end, so bracketed arguments are lost before the text.
    if (line.size() > kLineCapacity) line.resize(kLineCapacity);
    return line;
}

// The severity is a filler here: Describe does not read it.
std::string Describe(ReportCode code) { return Describe(Diagnostic{code, Severity::Error, {}}); }

std::vector<std::string> DescribeAll(const Diagnostics& diagnostics) {
    std::vector<std::string> lines;
    lines.reserve(diagnostics.size());
    for (const Diagnostic& diagnostic : diagnostics) lines.push_back(Describe(diagnostic));
    return lines;
}

Diagnostics OfSeverity(const Diagnostics& diagnostics, Severity severity) {
    Diagnostics kept;
    for (const Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == severity) kept.push_back(diagnostic);
    }
    return kept;
}

bool Contains(const Diagnostics& diagnostics, ReportCode code) {
    return std::ranges::any_of(
        diagnostics, [code](const Diagnostic& diagnostic) { return diagnostic.code == code; });
}

bool IsFatal(const Diagnostic& diagnostic) { return diagnostic.code == gene::kOutOfMemory; }

}  // namespace kotoriba
