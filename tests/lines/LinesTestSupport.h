#pragma once
// Shared pieces of the line and border tests: a folder per test with the messages shown recorded
// (tests/support), a project that records what the editors register, and what a flow does with the
// status a reader or writer returns.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "marivane/lines/EditorPorts.h"
#include "platform/FileStatus.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFolder.h"

namespace lines_test {

namespace fs = std::filesystem;

using ScriptedPrompt = testsupport::ScriptedPrompts;

// What a flow does with a reader's or writer's status: shows its messages; true on success.
inline bool Show(const platform::FileStatus& status) {
    return status.ShowMessages();
}
template <typename T>
bool Show(const platform::FileResult<T>& result) {
    result.Status().ShowMessages();
    return result.has_value();
}

// A project with one folder per kind under `root`; records the file list, the shown keys and what
// was loaded.
class FakeProject final : public marivane::ProjectFileRegistrar {
  public:
    std::optional<fs::path> DataFolder(marivane::EditedFileKind kind) const override {
        if (!open)
            return std::nullopt;
        return root /
               (kind == marivane::EditedFileKind::PlannedLines ? "Planned Line Files" : "Border Files");
    }
    void AddToFileList(marivane::EditedFileKind kind, const std::string& name) override {
        const std::string line =
            (kind == marivane::EditedFileKind::PlannedLines ? "Planned Line Files\\=" : "Border Files\\=") +
            name;
        for (const std::string& l : fileList) {
            if (l == line)
                return;
        }
        fileList.push_back(line);
    }
    void MarkShown(marivane::EditedFileKind kind, const std::string& name) override {
        keys[(kind == marivane::EditedFileKind::PlannedLines ? "SurLineFolder/" : "BorderLineFolder/") +
             name] = "true";
    }
    void LoadShown(marivane::EditedFileKind, const fs::path& file) override { loaded.push_back(file); }

    bool open = true;
    fs::path root;
    std::vector<std::string> fileList;
    std::map<std::string, std::string> keys;
    std::vector<fs::path> loaded;
};

// A fresh folder per test and the messages recorded (English).
class FolderTest : public ::testing::Test {
  protected:
    fs::path Write(const std::string& name, const std::string& content) {
        return folder_.Write(name, content);
    }
    static std::string Read(const fs::path& path) { return testsupport::ReadFile(path); }
    // The names in the folder, to find left-over temporary files.
    std::set<std::string> Entries() const { return folder_.Names(); }

    testsupport::TempFolder folder_{"lines"};
    const fs::path dir_ = folder_.Path();
    testsupport::ScopedMessageRecorder messages_;
};

}  // namespace lines_test
