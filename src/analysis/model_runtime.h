// The ONNX Runtime environment that every inference session of the process
// belongs to, and the C API table through which all model code talks to the
// runtime.
//
// The environment is made once per process and never released: sessions are
// kept for the life of the process too, and releasing the environment under
// them at exit would only add an ordering hazard. Each session brings its own
// intra-op threads; no global thread pool is configured.
#pragma once

#include <onnxruntime_c_api.h>

namespace vallix {

// Makes sure the environment slot is filled (with an environment, or with
// nothing when creating one failed). Only the first call does work; calls made
// meanwhile on other threads wait for it. Thread-safe, never fails.
void init_model_runtime();

// The environment after `init_model_runtime`, or null when there is none.
OrtEnv* model_runtime_env();

// The C API table of the linked runtime, or null when the runtime does not
// offer the API version this program was compiled against.
const OrtApi* ort_api();

// Takes a status returned by an API call: true when the call succeeded;
// otherwise the status is released (its message is not logged) and the
// answer is false. `api` must be the table the status came from.
bool ort_ok(const OrtApi& api, OrtStatus* status);

// The log level the environment is created with: ORT_LOG set to "verbose",
// "info", "warning" or "fatal" selects that level, anything else (or nothing)
// means errors only.
OrtLoggingLevel model_log_level(const char* ort_log);

}  // namespace vallix
