#pragma once
// A fresh folder for one test, removed with everything in it when the test ends, and the two file
// helpers that tests use on it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

// The whole content of a file ("" when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `content` to `path` as it stands (no line-end translation), creating the folders above it.
inline void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write test file " + path.string());
}

class TempFolder {
  public:
    // A new folder under $TMPDIR (or /tmp) whose name starts with `prefix`.
    explicit TempFolder(std::string_view prefix = "suite") {
        const char* base = std::getenv("TMPDIR");
        std::filesystem::path pattern =
            std::filesystem::path(base != nullptr && *base != '\0' ? base : "/tmp") /
            (std::string(prefix) + "-XXXXXX");
        std::string buffer = pattern.string();
        if (::mkdtemp(buffer.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder from " + pattern.string());
        path_ = buffer;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

    // Writes a file inside the folder and returns its path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view content) const {
        const std::filesystem::path path = path_ / name;
        WriteFile(path, content);
        return path;
    }

    // The names of the entries in the folder, e.g. to find left-over temporary files.
    std::set<std::string> Names() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.insert(e.path().filename().string());
        return out;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace testsupport
