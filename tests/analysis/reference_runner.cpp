#include "reference_runner.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace vallix::testing {

ReferenceRun run_reference(const std::string& script, const std::string& arguments) {
  const std::string command =
      "/usr/bin/python3 '" VALLIX_SOURCE_DIR "/tests/analysis/reference/" + script + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {false, "could not start " + command};
  std::string output;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, command + " failed:\n" + output};
  return {true, output};
}

uint64_t splitmix_value(uint64_t seed, uint64_t i) {
  uint64_t z = (i + 1) * 0x9E3779B97F4A7C15ull + (seed << 32);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace vallix::testing
