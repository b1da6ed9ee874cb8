// Runs a Python script of the test tree with the system's Python and hands
// back what it printed: the scalar references that kernels are compared with.
#pragma once

#include <string>

namespace vallix::testing {

struct ScriptRun {
  bool ok = false;     // false when the run failed; `output` then says why
  std::string output;  // stdout and stderr
};

// `/usr/bin/python3 <VALLIX_SOURCE_DIR>/tests/<script> <arguments>`.
ScriptRun run_python_script(const std::string& script, const std::string& arguments = "");

}  // namespace vallix::testing
