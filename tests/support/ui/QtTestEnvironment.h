#pragma once
// The fixed surroundings of every window test: the offscreen platform at 96 dpi with no scaling, a
// temporary HOME (and configuration and runtime folders) so that nothing of the user's is read or
// written, then the suite's own look (Fusion, pinned fonts) and the "C" numbers once the application
// exists. Use SUITE_QTEST_MAIN(TestClass) in place of QTEST_MAIN.

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/ApplicationLook.h"
#include "platform/ui/StartupLocale.h"

namespace testsupport {

// Before the QApplication: the platform and the folders. The temporary home lives until the process
// ends (each test program is a process of its own) and is removed then.
inline void PrepareQtTestEnvironment() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    ::unsetenv("QT_SCREEN_SCALE_FACTORS");
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    static struct Home {
        Home() {
            std::string pattern = (std::filesystem::temp_directory_path() / "suite-ui-home-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) {
                path = pattern;
                std::filesystem::create_directories(path / ".config");
                std::filesystem::create_directories(path / "runtime");
                std::filesystem::permissions(path / "runtime", std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace);
                ::setenv("HOME", path.c_str(), 1);
                ::setenv("XDG_CONFIG_HOME", (path / ".config").c_str(), 1);
                ::setenv("XDG_RUNTIME_DIR", (path / "runtime").c_str(), 1);
            }
        }
        ~Home() {
            std::error_code error;
            if (!path.empty())
                std::filesystem::remove_all(path, error);
        }
        std::filesystem::path path;
    } home;
}

// After the QApplication exists.
inline void ApplyQtTestLook(QApplication& app) {
    platform::ui::ApplyApplicationLook(app);
    platform::ui::RestoreNumericLocale();
}

}  // namespace testsupport

#define SUITE_QTEST_MAIN(TestObject)                  \
    int main(int argc, char** argv) {                 \
        testsupport::PrepareQtTestEnvironment();      \
        QApplication app(argc, argv);                 \
        testsupport::ApplyQtTestLook(app);            \
        TestObject testObject;                        \
        QTEST_SET_MAIN_SOURCE_PATH                    \
        return QTest::qExec(&testObject, argc, argv); \
    }
