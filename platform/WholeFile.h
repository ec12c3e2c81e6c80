#pragma once
// Reading a file whole, and replacing a file so that a failure never destroys the previous one.
// Every file the suite rewrites in place (settings, project lists, lines, borders, grids, colour
// tables) goes through ReplaceFileContent or ReplaceFileWith: the new content is written to a
// temporary file beside the target, flushed to the disk and only then renamed over the target.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Text and settings files are small; anything larger than this is not read whole.
inline constexpr std::uintmax_t kMaxWholeFileSize = 256u * 1024 * 1024;

// The bytes of a regular file, or nothing when it cannot be opened or read to its end: a folder, a
// device or pipe (which could block or never end), a file over `maxSize`, a read error.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxSize = kMaxWholeFileSize);

enum class ReplaceResult {
    Written,       // the target now holds exactly the new content
    CannotCreate,  // no temporary file could be created beside the target; nothing changed
    WriteFailed,   // writing, flushing, syncing or renaming failed (a full disk); the target is unchanged
};

// Runs `write` on a new temporary file in the target's folder (it returns false when it could not
// write everything), flushes and syncs it, and renames it over the target, so the previous file
// stays whole until the new one is complete. The new file keeps the permissions of the one it
// replaces. A symbolic link as target is followed: the file it names is replaced, the link stays.
// No temporary file is left behind.
ReplaceResult ReplaceFileWith(const std::filesystem::path& target,
                              const std::function<bool(std::FILE*)>& write);

// ReplaceFileWith for content held in memory.
ReplaceResult ReplaceFileContent(const std::filesystem::path& target, std::string_view content);

// Copies `source` over `target` the same way; false when the source cannot be read or the target
// not written.
bool CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace platform
