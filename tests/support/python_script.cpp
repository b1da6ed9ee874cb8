/*
 * Runs a script through a shell pipe and collects stdout and stderr together until the script
 * closes them. A failed run returns the command along with its output.
 */
#include "support/python_script.h"

#include <sys/wait.h>

#include <cstdio>

namespace vallix::testing {

ScriptRun run_python_script(const std::string& script, const std::string& arguments) {
  const std::string command = "/usr/bin/python3 '" VALLIX_SOURCE_DIR "/tests/" + script + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {false, "could not start " + command};
  std::string output;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // pclose waits for the shell and gives a wait status, which must be unpacked before the exit
  // code can be compared.
  const int status = pclose(pipe);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, command + " failed:\n" + output};
  return {true, output};
}

}  // namespace vallix::testing
