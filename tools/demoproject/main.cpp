// demoproject make PROGRAM_FOLDER DATA_FOLDER NAME [layout options]
// demoproject cells GRID.mtrx
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/demoproject/DemoProject.h"

namespace {

// Goes to standard error with status 2 on bad usage, and to standard output with status 0 for
// --help.
constexpr const char* kUsage =
    "usage: demoproject make PROGRAM_FOLDER DATA_FOLDER NAME [options]\n"
    "       demoproject cells GRID.mtrx\n"
    "make: the demonstration project NAME in DATA_FOLDER (Marivane.ini in PROGRAM_FOLDER) with planned\n"
    "lines over the simulator's lines, a border, a depth grid locked for recording, a colour table, a\n"
    "background chart (DXF) and automatic line switching; prints the project file and the planned line\n"
    "file. Give the same survey options as to sonarsim:\n"
    "  --origin E,N  --line-heading DEG  --lines N  --line-length M  --line-spacing M\n"
    "and --inset M (planned line ends inside the simulator's, 40) and --capture M (capture distance, 30).\n"
    "cells: \"easting northing soundings mean-depth\" of every filled cell of a depth grid.\n"
    "Exit status 0 ok, 1 failure, 2 bad usage.\n";

// The whole text must be a number: strtod has to stop at the terminating nul, so "12m" and "" are
// rejected while "12" and "1e2" pass.
bool Number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    // "cells" needs exactly one path. Any other count falls through to the make check and gets the
    // usage text with status 2.
    if (args[0] == "cells" && args.size() == 2) {
        std::string error;
        const auto cells = demoproject::FilledCells(args[1], error);
        if (!cells) {
            std::fprintf(stderr, "demoproject: %s\n", error.c_str());
            return 1;
        }
        for (const demoproject::FilledCell& c : *cells)
            std::printf("%.3f %.3f %u %.3f\n", c.east, c.north, c.count, static_cast<double>(c.mean));
        return 0;
    }
    if (args[0] != "make" || args.size() < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    demoproject::Layout layout;
    // Options after NAME are read as name/value pairs from index 4. A trailing name without a
    // value is bad usage.
    for (std::size_t i = 4; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "demoproject: %s needs a value\n", name.c_str());
            return 2;
        }
        const std::string& value = args[i + 1];
        double v = 0;
        bool ok = true;
        if (name == "--origin") {
            // The value is split at the first comma, and both halves must be whole numbers. The
            // layout is written even on failure, but `ok` then ends the run.
            const std::size_t comma = value.find(',');
            double n = 0;
            ok = comma != std::string::npos && Number(value.substr(0, comma), v) &&
                 Number(value.substr(comma + 1), n);
            layout.originEast = v;
            layout.originNorth = n;
        } else if (Number(value, v)) {
            if (name == "--line-heading")
                layout.heading = v;
            else if (name == "--lines")
                ok = (layout.lines = static_cast<int>(v)) >= 1 && v == layout.lines && v <= 100;
            else if (name == "--line-length")
                ok = (layout.length = v) > 0;
            else if (name == "--line-spacing")
                ok = (layout.spacing = v) > 0;
            else if (name == "--inset")
                ok = (layout.inset = v) >= 0 && 2 * v < layout.length;
            else if (name == "--capture")
                ok = (layout.capture = v) > 0;
            else
                ok = false;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "demoproject: bad option or value: %s %s\n", name.c_str(), value.c_str());
            return 2;
        }
    }
    // Catches the opposite order: "--inset 250 --line-length 400" passes against 600 at the inset,
    // but then 2×250 is not below 400.
    if (2 * layout.inset >= layout.length) {
        std::fprintf(stderr, "demoproject: the inset leaves no planned line\n");
        return 2;
    }
    // args[1], args[2] and args[3] are the program folder, data folder and project name.
    const demoproject::MadeProject made = demoproject::MakeDemoProject(args[1], args[2], args[3], layout);
    if (!made.error.empty()) {
        std::fprintf(stderr, "demoproject: %s\n", made.error.c_str());
        return 1;
    }
    // On success, prints the .ngn path and the planned line file's name for later use.
    std::printf("project %s\nplan %s\n", made.ngn.c_str(), made.planFile.c_str());
    return 0;
}
