#include "support/model_fixtures.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vallix::testing {

const std::string& standin_model_dir() {
  static std::unique_ptr<TempDir> dir;
  static bool built = false;
  if (!dir) {
    dir = std::make_unique<TempDir>();
    const std::string command = "/usr/bin/python3 '" VALLIX_SOURCE_DIR
                                "/tests/analysis/make_standin_models.py' '" + dir->path() + "'";
    built = std::system(command.c_str()) == 0;
  }
  // Placed outside the block so that every test asking for the models fails, not just the first.
  EXPECT_TRUE(built) << "make_standin_models.py failed (is python3-onnx installed?)";
  return dir->path();
}

std::string standin_model(const std::string& name) { return standin_model_dir() + "/" + name; }

std::string real_model_dir() {
  const std::string dir = VALLIX_SHARED_DIR "/models";
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? dir : std::string();
}

}  // namespace vallix::testing
