// The application handle every command receives: the three shared state
// objects, the desktop services and the application's folders.
#pragma once

#include <string>

#include "core/desktop.h"
#include "core/state.h"

namespace vallix {

struct AppServices {
  Opener* opener = nullptr;
  EventSink* events = nullptr;
  // Folder that holds "models/" and the other files shipped beside the program.
  std::string resource_dir;
  ProcessStarter* processes = nullptr;
};

class AppHandle {
 public:
  explicit AppHandle(AppServices services) : services_(std::move(services)) {}
  AppHandle(const AppHandle&) = delete;
  AppHandle& operator=(const AppHandle&) = delete;

  SharedScanState scan_state;
  Cancel cancel;
  SharedPendingOpen pending_open;

  Opener& opener() const { return *services_.opener; }
  EventSink& events() const { return *services_.events; }
  ProcessStarter& processes() const { return *services_.processes; }
  const std::string& resource_dir() const { return services_.resource_dir; }

 private:
  AppServices services_;
};

}  // namespace vallix
