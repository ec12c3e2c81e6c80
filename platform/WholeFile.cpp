/*
 * Reads a regular file whole under a size limit, and replaces files without ever leaving the
 * target half written. Replacement writes the new content into a temporary file created
 * exclusively beside the target, flushes and syncs it, then renames it over the target. The rename
 * only happens after the writer, the flush, the sync and the close all succeeded. Otherwise the
 * temporary file is removed and the old target stays. CopyFileReplacing chains a whole-file read
 * into the in-memory replacement.
 */
#include "platform/WholeFile.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace platform {
namespace {

// Process-wide and atomic, so threads replacing files at the same time draw different numbers,
// while the process id in the name keeps processes apart.
std::atomic<unsigned> gTempCounter{0};

// Opens a new file beside `target` that did not exist before ("x": exclusive creation), so two
// writers of the same target never share a temporary file.
std::FILE* CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temp) {
    const long pid = static_cast<long>(::getpid());
    // Each attempt takes a fresh number, so an EEXIST left by another writer moves on to the next
    // name. Any other error, such as a missing folder or no permission, ends at once. After 100
    // taken names the caller gets CannotCreate.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned n = gTempCounter.fetch_add(1);
        temp = target;
        temp += ".~" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
        std::FILE* f = std::fopen(temp.c_str(), "wbx");
        if (f != nullptr)
            return f;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

// Buffered data and delayed allocation may fail only at the flush or the sync: both are checked.
// File systems that cannot sync (EINVAL, EROFS) are not a failure of the write.
bool FlushToDisk(std::FILE* f) {
    if (std::fflush(f) != 0)
        return false;
    if (::fsync(::fileno(f)) != 0 && errno != EINVAL && errno != EROFS)
        return false;
    return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxSize) {
    std::error_code ec;
    // Following a symbolic link, this rejects folders, pipes and devices before anything is
    // opened, and a path that cannot be examined at all.
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size known before reading is checked first, so an oversized file is refused without
    // reading a byte.
    if (ec || size > maxSize)
        return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char chunk[65536];
    bool failed = false;
    // A read shorter than the chunk means the end of the file or an error, and ferror tells them
    // apart. Example: a 70000-byte file gives one full 65536-byte chunk and then a 4464-byte one,
    // which ends the loop.
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        bytes.append(chunk, n);
        // The size check before reading cannot see growth after it. Example: with a limit of 100,
        // a file that has grown to 150 bytes fails here after its first chunk.
        if (bytes.size() > maxSize) {  // grew while being read
            failed = true;
            break;
        }
        if (n < sizeof chunk) {
            failed = std::ferror(f) != 0;
            break;
        }
    }
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return bytes;
}

ReplaceResult ReplaceFileWith(const std::filesystem::path& target,
                              const std::function<bool(std::FILE*)>& write) {
    std::error_code ec;
    std::filesystem::path real = target;
    // Only a link is resolved, so the rename replaces the file it names. If resolving fails, the
    // link path itself is used and the link would be replaced.
    if (std::filesystem::is_symlink(target, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec)
            real = resolved;
    }
    std::filesystem::path temp;
    std::FILE* f = CreateTemporaryBeside(real, temp);
    if (f == nullptr)
        return ReplaceResult::CannotCreate;
    const std::filesystem::file_status previous = std::filesystem::status(real, ec);
    // The new file takes the old permissions before any content goes in. A failure here is ignored
    // and leaves the temporary file with its creation permissions.
    if (!ec && std::filesystem::is_regular_file(previous))
        std::filesystem::permissions(temp, previous.permissions(), ec);
    bool ok = write(f);
    // Flush, sync and close always run, even after a failed write, so the file is always closed.
    // Any failure in the chain blocks the rename.
    ok = FlushToDisk(f) && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        std::filesystem::rename(temp, real, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        return ReplaceResult::WriteFailed;
    }
    return ReplaceResult::Written;
}

ReplaceResult ReplaceFileContent(const std::filesystem::path& target, std::string_view content) {
    return ReplaceFileWith(target, [content](std::FILE* f) {
        // Empty content writes nothing and succeeds, so the target becomes an empty file.
        return content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
    });
}

bool CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target) {
    // Uses the default size limit, so a source over it counts as unreadable and the target is left
    // untouched.
    const std::optional<std::string> bytes = ReadWholeFile(source);
    if (!bytes)
        return false;
    return ReplaceFileContent(target, *bytes) == ReplaceResult::Written;
}

}  // namespace platform
