/*
 * Runs programs through the shell for tests: DumpTest quotes the program and its arguments, sends
 * standard output and error to files in the fixture's own temporary folder and takes standard
 * input from a given file or /dev/null. Once the command finishes, both files are read back into
 * an Outcome with the exit status. Slurp reads a whole file and Lines splits text at newlines for
 * the tests to parse. Every run writes over the same two files in the folder.
 */
#pragma once
// Runs rawdump (and the simulator) as programs, in a temporary folder of the test's own.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace dumptest {

namespace fs = std::filesystem;

// `status` stays -1 when the program did not exit normally.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline; a last line without one still counts, and empty text gives no
    // lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Single quotes keep the shell from reading anything in the argument; each embedded quote closes,
// adds an escaped quote and reopens, so it's becomes 'it'\''s'.
inline std::string Quoted(const std::string& arg) {
    std::string q = "'";
    for (const char ch : arg) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

class DumpTest : public ::testing::Test {
  protected:
    fs::path Path(const std::string& name) const { return dir_ / name; }

    fs::path WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const fs::path p = Path(name);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    fs::path WriteText(const std::string& name, const std::string& text) const {
        const fs::path p = Path(name);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        return p;
    }

    // The program with these arguments; standard input from `input` when given.
    Outcome Execute(const std::string& program, const std::vector<std::string>& args,
                    const fs::path& input = {}) const {
        std::string command = Quoted(program);
        for (const std::string& a : args) command += " " + Quoted(a);
        const fs::path out = Path("stdout.txt");
        const fs::path err = Path("stderr.txt");
        command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
        // Without a given input, /dev/null keeps the program from reading the test's own standard
        // input.
        command += " <" + Quoted(input.empty() ? std::string("/dev/null") : input.string());
        const int raw = std::system(command.c_str());
        Outcome r;
        // system returns a wait status; WEXITSTATUS holds only when the program exited, a signal
        // gives -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }
    Outcome Dump(const std::vector<std::string>& args) const { return Execute(RAWDUMP_PATH, args); }

    // `folder_` is declared before `dir_`, so it is built first; `dir_` copies its path.
    testsupport::TempFolder folder_{"rawdump"};
    const fs::path dir_ = folder_.Path();
};

}  // namespace dumptest
