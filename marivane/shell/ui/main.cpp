// Marivane: the multibeam survey program.

#include "marivane/shell/ui/CNavigationApp.h"

int main(int argc, char** argv) {
    return marivane::ui::RunMarivane(argc, argv);
}
