// The program's start and end: state objects first, then the application
// context on the start-up thread, then the window "main", then the setup
// step once before the page can send its first command; the event loop runs
// until the window closes, and nothing is saved at exit.
#pragma once

namespace vallix {

// argv stays whole for the setup step (which looks for a project file among
// the arguments); "--automation" lets WebDriver drive the window. Never returns.
[[noreturn]] void run(int argc, char** argv);

}  // namespace vallix
