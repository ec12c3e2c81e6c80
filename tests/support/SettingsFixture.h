#pragma once
// The fixture of the tests of Marivane's settings records (device, alarms, display, view colours):
// a fresh folder for the settings and project files a test writes, and a recorder of the messages
// shown, in English.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

class SettingsFixture : public ::testing::Test {
  protected:
    // Writes a file of the folder, replacing one there, and returns its path.
    std::filesystem::path File(std::string_view name, std::string_view content) {
        return folder_.Write(std::filesystem::path(name), content);
    }
    static std::string Read(const std::filesystem::path& path) { return ReadFile(path); }
    // The box types of the messages shown so far, oldest first.
    std::vector<unsigned> Boxes() const {
        std::vector<unsigned> boxes;
        for (const ShownMessage& m : presenter_.Shown()) boxes.push_back(m.boxType);
        return boxes;
    }

    TempFolder folder_{"settings"};
    const std::filesystem::path dir_ = folder_.Path();
    ScopedMessageRecorder recorder_;
    MessageRecorder& presenter_ = *recorder_;
};

}  // namespace testsupport
