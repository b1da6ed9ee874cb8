// Creation of the process-wide ONNX Runtime environment (see model_runtime.h).
#include "analysis/model_runtime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/offline_runtime.h"

namespace vallix {
namespace {

OrtEnv* g_env = nullptr;  // written once under g_env_once, then only read
std::once_flag g_env_once;

void create_environment() {
  // The runtime build in use dispatches to AVX2 kernels without checking, so
  // an older processor would die on an illegal instruction mid-scan. Say so
  // up front; the scan itself goes on, as the models are optional anyway.
  if (!__builtin_cpu_supports("avx2")) {
    std::fputs(
        "vallix: this processor lacks AVX2, which the inference kernels in use require; "
        "the application may stop with an illegal-instruction error when it runs a model\n",
        stderr);
  }
  keep_inference_offline();
  const OrtApi* api = ort_api();
  if (api == nullptr) return;
  OrtEnv* env = nullptr;
  if (!ort_ok(*api, api->CreateEnv(model_log_level(std::getenv("ORT_LOG")), "vallix", &env))) return;
  if (!ort_ok(*api, api->DisableTelemetryEvents(env))) {
    api->ReleaseEnv(env);
    return;
  }
  g_env = env;
}

}  // namespace

const OrtApi* ort_api() {
  static const OrtApi* const api = OrtGetApiBase()->GetApi(ORT_API_VERSION);
  return api;
}

bool ort_ok(const OrtApi& api, OrtStatus* status) {
  if (status == nullptr) return true;
  api.ReleaseStatus(status);
  return false;
}

OrtLoggingLevel model_log_level(const char* ort_log) {
  if (ort_log == nullptr) return ORT_LOGGING_LEVEL_ERROR;
  if (std::strcmp(ort_log, "verbose") == 0) return ORT_LOGGING_LEVEL_VERBOSE;
  if (std::strcmp(ort_log, "info") == 0) return ORT_LOGGING_LEVEL_INFO;
  if (std::strcmp(ort_log, "warning") == 0) return ORT_LOGGING_LEVEL_WARNING;
  if (std::strcmp(ort_log, "fatal") == 0) return ORT_LOGGING_LEVEL_FATAL;
  return ORT_LOGGING_LEVEL_ERROR;
}

void init_model_runtime() { std::call_once(g_env_once, create_environment); }

OrtEnv* model_runtime_env() {
  init_model_runtime();
  return g_env;
}

}  // namespace vallix
