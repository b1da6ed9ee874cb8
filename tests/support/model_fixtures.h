// Model files for the analysis tests: the stand-in models that
// make_standin_models.py writes (built once per test process), and the real
// face and eye models of the shared folder.
#pragma once

#include <string>

namespace vallix::testing {

// Folder holding the stand-in models; built on first use. Fails the calling
// test when Python cannot build them.
const std::string& standin_model_dir();
std::string standin_model(const std::string& name);

// VALLIX_SHARED_DIR "/models", or empty when that folder is absent.
std::string real_model_dir();

}  // namespace vallix::testing

// Skips the current test when the real models' folder is absent.
#define VALLIX_REQUIRE_REAL_MODELS()                                                        \
  do {                                                                                      \
    if (::vallix::testing::real_model_dir().empty())                                        \
      GTEST_SKIP() << "no model folder at " VALLIX_SHARED_DIR "/models: real-model test skipped"; \
  } while (0)
