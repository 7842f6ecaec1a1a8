#pragma once
// The names of the program's temporary files, so that a later run can tell
// which are its own and whether the process that made one still runs:
// "<stem>.kotoriba-<pid>-<n><extension>". Internal to platform/.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kotoriba::temporary_name {

// "<stem>.kotoriba-<this pid>-<n><extension>", n counting up in this process.
std::string Make(std::string_view stem, std::string_view extension);

// The pid in a name that Make gave; nothing for any other name.
std::optional<pid_t> OwnerOf(std::string_view name);

// Whether process pid still runs (or exists where we may not signal it).
bool IsRunning(pid_t pid);

// Opens a new file exclusively in folder, named by Make; the descriptor, or
// -1 with errorNumber set.
int CreateExclusively(const std::filesystem::path& folder, std::string_view stem,
                      std::string_view extension, std::filesystem::path& created, int& errorNumber);

}  // namespace kotoriba::temporary_name
