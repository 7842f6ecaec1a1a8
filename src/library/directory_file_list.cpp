#include "library/directory_file_list.h"

#include <algorithm>
#include <system_error>

namespace kotoriba {
namespace {

// Folding to upper case puts "_" and the other bytes between "Z" and "a" after
// the letters, as NTFS orders names.
char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy matching with one point to come back to after the last "*".
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool ListingOrderLess(std::string_view a, std::string_view b) {
    const auto folded = [](char x, char y) {
        return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
    return a < b;  // names that differ only in case keep one order
}

DirectoryFileList::DirectoryFileList(const std::filesystem::path& folder, std::string_view pattern)
    : folder_(folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        std::string name = it->path().filename().string();
        if (MatchesPattern(name, pattern)) names_.push_back(std::move(name));
    }
    std::sort(names_.begin(), names_.end(),
              [](const std::string& a, const std::string& b) { return ListingOrderLess(a, b); });
    if (names_.size() > static_cast<std::size_t>(kMaxListedNames)) {
        names_.resize(kMaxListedNames);
        limit_ = ListingLimit::Reached;
    }
}

}  // namespace kotoriba
