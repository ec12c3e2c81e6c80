// quillfen without the user interface (a build without Qt): the command-line mode only;
// `quillfen --help` describes it.

#include <iostream>
#include <string>
#include <vector>

#include "quillfen/CommandLine.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return quillfen::RunCommandLine(args, std::cout, std::cerr);
}
