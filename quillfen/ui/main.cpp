// quillfen: converts raw data files to HSX and XTF files, in its dialog or from the command line
// (`quillfen --help`).

#include "quillfen/ui/CQuillfenApp.h"

int main(int argc, char** argv) {
    return quillfen::ui::RunQuillfen(argc, argv);
}
