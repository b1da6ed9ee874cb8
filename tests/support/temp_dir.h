// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.
#pragma once

#include <string>

namespace vallix::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes bytes to path()/relative, creating missing folders; returns the full path.
  std::string write(const std::string& relative, const std::string& bytes) const;

 private:
  std::string path_;
};

std::string read_file(const std::string& path);

}  // namespace vallix::testing
