/*
 * Makes file names that carry the process id of their maker, and reads that id back so a caller
 * can ask whether the maker still runs. Make and OwnerOf must agree on the form: stem, mark, pid,
 * dash, number, extension.
 */
#include "platform/temporary_name.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>

namespace kotoriba::temporary_name {
namespace {

constexpr std::string_view kMark = ".kotoriba-";
constexpr int kCreateAttempts = 100;

// The whole decimal number at the start of text, and where it ends.
std::optional<long long> LeadingNumber(std::string_view text, std::size_t& end) {
    long long value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign, hence the test for negative values; a number too large for
    // the type is an error.
    if (error != std::errc() || stop == text.data() || value < 0) return std::nullopt;
    end = static_cast<std::size_t>(stop - text.data());
    return value;
}

}  // namespace

std::string Make(std::string_view stem, std::string_view extension) {
    // Atomic, so threads of one process get different numbers. With pid 41, stem "a" and extension
    // ".wav", the first name is "a.kotoriba-41-0.wav".
    static std::atomic<unsigned> counter{0};
    return std::string(stem) + std::string(kMark) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + std::string(extension);
}

std::optional<pid_t> OwnerOf(std::string_view name) {
    // The last mark counts, so the stem may contain one itself.
    const std::size_t mark = name.rfind(kMark);
    if (mark == std::string_view::npos) return std::nullopt;
    std::string_view rest = name.substr(mark + kMark.size());
    std::size_t end = 0;
    const std::optional<long long> pid = LeadingNumber(rest, end);
    // Pid 0 is refused because kill would take it as the caller's own process group.
    if (!pid || *pid == 0 || end >= rest.size() || rest[end] != '-') return std::nullopt;
    rest.remove_prefix(end + 1);
    if (!LeadingNumber(rest, end)) return std::nullopt;
    rest.remove_prefix(end);
    // Nothing, or an extension, may follow the number.
    if (!rest.empty() && (rest.front() != '.' || rest.size() == 1)) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but may not be
// signalled.
bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

int CreateExclusively(const std::filesystem::path& folder, std::string_view stem,
                      std::string_view extension, std::filesystem::path& created,
                      int& errorNumber) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::filesystem::path candidate = folder / Make(stem, extension);
        // O_EXCL fails on a name already present, even a symbolic link, so an existing file is
        // never opened.
        const int descriptor =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor >= 0) {
            created = candidate;
            return descriptor;
        }
        // A name of a killed process with our pid: the next number is free.
        if (errno != EEXIST) break;
    }
    errorNumber = errno;
    return -1;
}

}  // namespace kotoriba::temporary_name
