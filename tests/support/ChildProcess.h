#pragma once
// Programs of the suite run as child processes by the tests that drive them from outside: each with its
// own working folder and its standard output and error in files, and a helper that waits for a line
// of those files (a port a server announces, say).

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

namespace testsupport {

// A child process with its own working folder, standard output and error in files, and optionally a
// file size limit (RLIMIT_FSIZE, as on a disk that fills) for the program it runs. The program starts
// with the default action of that limit's signal (ending it), whatever the test process set.
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::filesystem::path& folder,
          const std::filesystem::path& out, const std::filesystem::path& err,
          std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(folder.c_str()) != 0)
                ::_exit(127);
            ::signal(SIGXFSZ, SIG_DFL);
            if (fileSizeLimit) {
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = *fileSizeLimit;
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    ::_exit(127);
            }
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }
    ~Child() { Kill(); }
    // A copy would kill the process when either is destroyed.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // The exit status, or nothing when it did not end in time (it is then killed).
    std::optional<int> Wait(std::chrono::seconds limit) {
        for (const auto end = std::chrono::steady_clock::now() + limit;
             std::chrono::steady_clock::now() < end;) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Kill();
        return std::nullopt;
    }
    // The process id while it runs, -1 once it has been waited for.
    pid_t Pid() const { return pid_; }
    void Signal(int sig) {
        if (pid_ > 0)
            ::kill(pid_, sig);
    }
    void Kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

// Waits until `file` holds a match of `pattern` and returns its first group; nothing after `limit`.
inline std::optional<std::string> WaitForMatch(const std::filesystem::path& file, const std::regex& pattern,
                                               std::chrono::milliseconds limit) {
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        std::smatch m;
        const std::string text = ReadFile(file);
        if (std::regex_search(text, m, pattern))
            return m.size() > 1 ? m[1].str() : m[0].str();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

}  // namespace testsupport
