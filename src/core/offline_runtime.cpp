/*
 * Forces one environment variable to 1, skipping the write when it already holds exactly that.
 */
#include "core/offline_runtime.h"

#include <cstdlib>
#include <cstring>

namespace vallix {

void keep_inference_offline() {
  constexpr const char* kSwitch = "ORT_DISABLE_TELEMETRY";
  const char* now = std::getenv(kSwitch);
  if (now != nullptr && std::strcmp(now, "1") == 0) return;
  ::setenv(kSwitch, "1", 1);
}

}  // namespace vallix
