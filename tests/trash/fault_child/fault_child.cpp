// The child of the trash's reliability test. It trashes every photo named on
// its command line, puts the batch back, trashes the first two again and
// empties the trash, writing each step's name to VALLIX_STEP_LOG. With
// VALLIX_KILL_AT=n it kills itself with SIGKILL at the n-th step point, as a
// crash or a power cut would stop it there. "move <source> <destination>"
// only moves one file and exits 0 on success, 3 when the disk was full.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/state.h"
#include "trash/empty_trash.h"
#include "trash/move_file.h"
#include "trash/step_hook.h"
#include "trash/trash_photos.h"
#include "trash/undo_trash.h"

namespace {

int log_fd = -1;
long kill_at = 0;
long steps = 0;

void log_line(const std::string& line) {
  if (log_fd < 0) return;
  const std::string text = line + "\n";
  (void)!::write(log_fd, text.data(), text.size());
}

void on_step(const char* step) {
  ++steps;
  log_line(step);
  if (steps == kill_at) ::raise(SIGKILL);
}

vallix::Record record_at(const std::string& path) {
  vallix::Record record;
  record.photo.path = path;
  record.photo.preview = path;
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vallix;
  if (argc == 4 && std::strcmp(argv[1], "move") == 0) {
    const MoveOutcome moved = move_file(argv[2], argv[3]);
    if (moved) return 0;
    return moved.text.find("(os error 28)") != std::string::npos ? 3 : 1;
  }
  if (const char* log = std::getenv("VALLIX_STEP_LOG"))
    log_fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (const char* at = std::getenv("VALLIX_KILL_AT")) kill_at = std::atol(at);
  set_trash_step_hook(on_step);

  std::vector<std::string> photos(argv + 1, argv + argc);
  SharedScanState state;
  for (const std::string& photo : photos) state.lock()->records.push_back(record_at(photo));

  log_line("phase trash");
  auto first = trash_photos(state, photos);
  if (!first) return 10;
  log_line("phase undo");
  if (auto undone = undo_trash(state, first->batch_id); !undone) return 11;
  log_line("phase trash again");
  const std::vector<std::string> some(photos.begin(), photos.begin() + std::min<size_t>(2, photos.size()));
  if (!trash_photos(state, some)) return 12;
  log_line("phase empty");
  if (!empty_trash(state)) return 13;
  log_line("phase done");
  return 0;
}
