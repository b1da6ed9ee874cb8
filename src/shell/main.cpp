// Vallix: local-only photo cleanup. The whole program starts in `run`.
#include "shell/shell_run.h"

int main(int argc, char** argv) { vallix::run(argc, argv); }
