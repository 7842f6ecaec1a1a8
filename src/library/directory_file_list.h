#pragma once
// The names in one folder that match a wildcard pattern ("*.ksd"), in
// case-insensitive order: the byte order of the names with ASCII letters
// folded to upper case, the same on every file system (the raw order of a
// Linux directory differs between file systems).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kotoriba {

inline constexpr int kMaxListedNames = 29000;

enum class ListingLimit { NotReached, Reached };

class DirectoryFileList {
  public:
    // Lists folder at once; an unreadable or missing folder gives no names.
    DirectoryFileList(const std::filesystem::path& folder, std::string_view pattern);

    int Count() const { return static_cast<int>(names_.size()); }
    // Bare names (files and folders alike), at most kMaxListedNames, the first in order.
    const std::vector<std::string>& Names() const { return names_; }
    const std::filesystem::path& Folder() const { return folder_; }
    // Reached when the folder held more matching names than were kept.
    ListingLimit Limit() const { return limit_; }

  private:
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    ListingLimit limit_ = ListingLimit::NotReached;
};

// Whether name matches pattern: "*" any run of bytes, "?" one byte, ASCII
// letters without regard to case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Orders names as a listing does.
bool ListingOrderLess(std::string_view a, std::string_view b);

}  // namespace kotoriba
