#pragma once
// Writing a file so that a failure never destroys the one already there: the
// bytes go to a new file in the same folder, which is renamed over the target
// once it is complete.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kotoriba {

// Replaces (or creates) path with bytes. False when any step fails; the
// target is then as it was and no temporary file is left.
bool ReplaceFileWith(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A name for a new file beside path ("name.ext.tmp-<n>"), not existing now.
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& path);

// Renames temporary over target; on failure removes temporary. True when done.
bool RenameOver(const std::filesystem::path& temporary, const std::filesystem::path& target);

}  // namespace kotoriba
