// Starting another program (an image editor the user picked) with a list of
// files: directly with posix_spawn, never through a shell, so no file name
// can ever be read as a command.
#pragma once

#include "core/desktop.h"

namespace vallix {

class SpawnProcessStarter final : public ProcessStarter {
 public:
  // The child gets descriptors 0 to 2 and no other (whatever the
  // application has open, its sockets and files, stays with it), default
  // signal dispositions and an empty signal mask. A thread of its own waits
  // for it to end, so a finished child never lingers as a zombie; the call
  // itself never waits.
  Expected<void> start(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace vallix
