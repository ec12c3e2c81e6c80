#pragma once
// The converter's program. With --convert (or --help) it runs the command line, headless and without
// the user interface; otherwise it opens the conversion dialog in the language of its first argument
// ("1": English, from the English library; anything else: Chinese).

namespace quillfen::ui {

// Runs the program; its exit status: the command line's with --convert and --help; 0 when the dialog
// was closed (or its --screenshot written), 1 when the English library or the screenshot failed, 2 for
// arguments that are refused (the usage text goes to standard error).
int RunQuillfen(int argc, char** argv);

}  // namespace quillfen::ui
