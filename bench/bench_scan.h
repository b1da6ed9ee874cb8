// What the benchmarks that drive a scan share.
#pragma once

#include <stdlib.h>

#include <string>
#include <string_view>

#include "core/app_handle.h"

namespace vallix::bench {

// Events go nowhere: the benchmarks print their own figures.
class NoEvents : public EventSink {
 public:
  void emit(std::string_view, std::string) override {}
};

// Points XDG_CACHE_HOME at a new folder "/tmp/<name>-XXXXXX", so that the scan
// cache and previews of a run start empty and stay out of the user's cache;
// false when the folder cannot be made.
inline bool fresh_cache_home(std::string_view name) {
  std::string folder = "/tmp/" + std::string(name) + "-XXXXXX";
  if (!mkdtemp(folder.data())) return false;
  setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  return true;
}

// fresh_cache_home unless XDG_CACHE_HOME is set already.
inline bool cache_home_or_fresh(std::string_view name) { return getenv("XDG_CACHE_HOME") || fresh_cache_home(name); }

}  // namespace vallix::bench
