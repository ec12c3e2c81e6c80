/*
 * Reads, searches and edits a project's file list, a text of "folder=name" lines. ForEachLine
 * splits a text at "\n" and hands its callback both the line without its end and the whole line
 * with it: the parsers look at the first, and RemoveFileListEntry copies the second unchanged into
 * what it keeps. EntryOf turns one line into an entry, and every reader skips lines it rejects.
 * AddFileListEntry reads the list first so that a name already present is not added again.
 * AppendFileListEntry appends through the same AppendLine without that check.
 */
#include "marivane/shell/FileList.h"

#include <cstdio>
#include <system_error>

#include "platform/WholeFile.h"

namespace marivane {

namespace fs = std::filesystem;

namespace {

// Calls f(line) for every line of `text`, without its "\n" (a "\r" before it stays), and
// f receives the whole line including its end for rewriting.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
    // Example: "a=1\nb=2" gives ("a=1", "a=1\n") and then ("b=2", "b=2"). A final "\n" adds no
    // empty line, because start then equals the size. An empty text gives no call.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        const std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        f(text.substr(start, end - start), text.substr(start, next - start));
        start = next;
    }
}

// The "\r" is dropped before the length check, so kMaxFileListLine limits the content only. The
// split is at the first "=", so "Borders=a=b.brd" gives folder "Borders" and name "a=b.brd".
std::optional<FileListEntry> EntryOf(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.size() > kMaxFileListLine)
        return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return FileListEntry{std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))};
}

// A folder containing "=" would be split at a different place when read back, and a line break
// would make two lines. A name may contain "=", because only the first one splits.
bool FitsOneLine(std::string_view folder, std::string_view name) {
    return folder.find_first_of("\r\n=") == std::string_view::npos &&
           name.find_first_of("\r\n") == std::string_view::npos;
}

bool AppendLine(const fs::path& listFile, std::string_view folder, std::string_view name) {
    if (listFile.empty() || !FitsOneLine(folder, name))
        return false;
    // A list whose last line has no line end (edited by hand) gets one first, so that the new entry
    // does not run into it.
    bool needsLineEnd = false;
    // A missing file leaves needsLineEnd false. So does an empty one, because seeking to one byte
    // before its end fails.
    if (std::FILE* in = std::fopen(listFile.c_str(), "rb")) {
        if (std::fseek(in, -1, SEEK_END) == 0) {
            const int last = std::fgetc(in);
            needsLineEnd = last != EOF && last != '\n';
        }
        std::fclose(in);
    }
    // Append mode creates the file when it does not exist yet.
    std::FILE* out = std::fopen(listFile.c_str(), "ab");
    if (out == nullptr)
        return false;
    std::string line;
    if (needsLineEnd)
        line += '\n';
    line.append(folder).append("=").append(name).append("\n");
    const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    // Closing flushes the buffered line, so a failing close counts as a failed write.
    const bool closed = std::fclose(out) == 0;
    return written && closed;
}

}  // namespace

// Keeps the order of the lines and keeps duplicate entries. Lines without "=" or too long are
// skipped.
std::vector<FileListEntry> ParseFileList(std::string_view text) {
    std::vector<FileListEntry> entries;
    ForEachLine(text, [&](std::string_view line, std::string_view) {
        if (auto entry = EntryOf(line))
            entries.push_back(std::move(*entry));
    });
    return entries;
}

// An empty path reads nothing. Otherwise kMaxFileListBytes is passed on to platform::ReadWholeFile
// as its limit.
std::optional<std::string> ReadFileListText(const fs::path& listFile) {
    if (listFile.empty())
        return std::nullopt;
    return platform::ReadWholeFile(listFile, kMaxFileListBytes);
}

// Matches on the name alone, in any folder. Once found, the remaining lines are no longer parsed.
bool FileListHasName(std::string_view text, std::string_view name) {
    bool found = false;
    ForEachLine(text, [&](std::string_view line, std::string_view) {
        if (!found) {
            const auto entry = EntryOf(line);
            found = entry && entry->name == name;
        }
    });
    return found;
}

bool AddFileListEntry(const fs::path& listFile, std::string_view folder, std::string_view name) {
    if (listFile.empty() || !FitsOneLine(folder, name))
        return false;
    std::error_code ec;
    // When existence cannot be determined, ec is set and exists gives false, so the line is
    // appended directly. A list that exists but cannot be read gets nothing written.
    if (fs::exists(listFile, ec)) {
        const auto text = ReadFileListText(listFile);
        if (!text)
            return false;
        if (FileListHasName(*text, name))
            return true;
    }
    return AppendLine(listFile, folder, name);
}

bool AppendFileListEntry(const fs::path& listFile, std::string_view folder, std::string_view name) {
    return AppendLine(listFile, folder, name);
}

// Drops every line whose name matches, duplicates included. All other lines, unparsable ones too,
// keep their exact text and line ends. When nothing matches, the file is not rewritten and the
// result is true.
bool RemoveFileListEntry(const fs::path& listFile, std::string_view name) {
    const auto text = ReadFileListText(listFile);
    if (!text)
        return false;
    std::string kept;
    kept.reserve(text->size());
    bool removed = false;
    ForEachLine(*text, [&](std::string_view line, std::string_view whole) {
        const auto entry = EntryOf(line);
        if (entry && entry->name == name) {
            removed = true;
            return;
        }
        kept.append(whole);
    });
    if (!removed)
        return true;
    return platform::ReplaceFileContent(listFile, kept) == platform::ReplaceResult::Written;
}

}  // namespace marivane
