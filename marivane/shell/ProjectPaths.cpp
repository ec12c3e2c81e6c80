/*
 * Handles names and files inside a project folder. A stored relative name is split into parts and
 * joined to a base only when it has no leading separator, no "." or ".." part and no control
 * character. Small text helpers trim blanks, lower-case extensions and write folders with a
 * trailing separator. Files are copied by streaming them through platform::ReplaceFileWith, so an
 * existing target is replaced only after the whole copy was written.
 */
#include "marivane/shell/ProjectPaths.h"

#include <cstdio>
#include <system_error>

#include "platform/WholeFile.h"

namespace marivane {

namespace fs = std::filesystem;

bool HasControlCharacter(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // The cast to unsigned char keeps bytes of 0x80 and above (parts of multibyte characters)
        // above 0x7F, so they pass.
        if (u < 0x20 || u == 0x7F)
            return true;
    }
    return false;
}

std::optional<std::vector<std::string>> SplitContainedName(std::string_view name) {
    if (name.empty() || name.front() == '\\' || name.front() == '/' || HasControlCharacter(name))
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop also runs once with start equal to the size, so a last part is examined: for
    // "a\\b\\" the parts are "a", "b" and a final empty part, which is skipped.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        // This check runs before the empty test, so "a/../b" is refused as a whole rather than
        // collapsed.
        if (part == "." || part == "..")
            return std::nullopt;
        if (!part.empty())
            parts.emplace_back(part);
        start = end + 1;
    }
    if (parts.empty())
        return std::nullopt;
    return parts;
}

std::optional<fs::path> JoinContained(const fs::path& base, std::string_view name) {
    const auto parts = SplitContainedName(name);
    if (!parts)
        return std::nullopt;
    fs::path out = base;
    // Parts are appended with the platform's own separator, whichever separator the stored name
    // used.
    for (const std::string& part : *parts) out /= part;
    return out;
}

std::string TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    // For "  ab \t", first is 2 and last is 3, giving "ab"; all-blank text already returned empty
    // above.
    return std::string(text.substr(first, last - first + 1));
}

std::string LowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    // Only ASCII A to Z change, so the result does not depend on the locale.
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

std::string FolderText(const fs::path& folder) {
    std::string text = folder.string();
    // An empty path becomes a lone separator, and a path already ending in the preferred separator
    // is not doubled.
    if (text.empty() || text.back() != fs::path::preferred_separator)
        text += static_cast<char>(fs::path::preferred_separator);
    return text;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    // Any error reported by fs::equivalent counts as not the same file.
    return !ec && same;
}

CopyResult CopyFileSafely(const fs::path& from, const fs::path& to, bool overwrite) {
    std::error_code ec;
    // Checked first, so copying a file onto itself returns before anything touches the target.
    if (SameFile(from, to))
        return CopyResult::SameFile;
    if (!fs::is_regular_file(from, ec))
        return CopyResult::Failed;
    if (fs::exists(to, ec) && !overwrite)
        return CopyResult::Exists;
    // With overwrite, a target that exists but is not a regular file, such as a folder, is never
    // replaced.
    if (fs::exists(to, ec) && !fs::is_regular_file(to, ec))
        return CopyResult::Failed;
    // Streamed rather than read whole: background images and grids can be larger than any text file.
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr)
        return CopyResult::Failed;
    // The lambda streams from in into the file that ReplaceFileWith provides; returning false on a
    // short write or a read error stops the replacement.
    const platform::ReplaceResult result = platform::ReplaceFileWith(to, [in](std::FILE* out) {
        char chunk[65536];
        for (;;) {
            const std::size_t n = std::fread(chunk, 1, sizeof chunk, in);
            if (n > 0 && std::fwrite(chunk, 1, n, out) != n)
                return false;
            // A short read means end of file or an error, and ferror tells them apart, so a read
            // error fails the copy instead of installing a truncated file.
            if (n < sizeof chunk)
                return std::ferror(in) == 0;
        }
    });
    // in is closed after ReplaceFileWith returns, whatever the result.
    std::fclose(in);
    if (result != platform::ReplaceResult::Written)
        return CopyResult::Failed;
    return CopyResult::Copied;
}

std::string TimeStampName(const platform::LocalDateTime& t) {
    char text[64];
    // Fields are zero-padded to fixed widths, so the names of recordings sort in time order.
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

}  // namespace marivane
