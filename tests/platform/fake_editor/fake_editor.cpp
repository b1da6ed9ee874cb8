// An "image editor" for the tests of starting programs: writes its pid, its
// arguments and the descriptors it was started with to $FAKE_EDITOR_LOG
// (one per line: "pid N", "arg <text>", "fd N"), then exits.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

int main(int argc, char** argv) {
  std::string lines = "pid " + std::to_string(getpid()) + "\n";
  for (int i = 1; i < argc; ++i) lines += std::string("arg ") + argv[i] + "\n";
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return 2;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = atoi(entry->d_name);
    if (fd != dirfd(dir)) lines += "fd " + std::to_string(fd) + "\n";
  }
  closedir(dir);
  const char* log = getenv("FAKE_EDITOR_LOG");
  if (!log) return 3;
  const std::string partial = std::string(log) + ".partial";
  std::ofstream(partial) << lines;
  return rename(partial.c_str(), log) == 0 ? 0 : 4;
}
