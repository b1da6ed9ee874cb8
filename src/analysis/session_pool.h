// Loaded models: a `SessionPool` holds one or two ready ONNX Runtime sessions
// of one model file, and the process-wide session cache hands out one shared
// pool per model path for the life of the process.
//
// Two sessions, each with half the processors as intra-op threads, let two
// photos run through the same model at once without the pair using more
// threads than the process may run on. Every model is optional: each lookup
// answers "no pool" on any failure and the caller skips the model's pass.
//
// See also: run_session.h (running a pool), model_runtime.h (environment).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct OrtSession;

namespace vallix {

class AppHandle;

// Model files, relative to the application's resource directory.
inline constexpr const char* kFaceModelPath = "models/face_detection_yunet_2023mar.onnx";
inline constexpr const char* kEyeModelPath = "models/open_closed_eye.onnx";
inline constexpr const char* kSimilarityModelPath = "models/sscd_disc_mixup_fp16.onnx";

// One session of a pool with the lock that a run holds.
struct PooledSession {
  std::mutex lock;
  OrtSession* session = nullptr;  // owned; released with the pool
};

// The loaded form of one model file. Built only by `build_session_pool`;
// shared by reference counting and released when the last holder lets go.
struct SessionPool {
  SessionPool() = default;
  ~SessionPool();
  SessionPool(const SessionPool&) = delete;
  SessionPool& operator=(const SessionPool&) = delete;

  std::vector<std::unique_ptr<PooledSession>> sessions;  // one or two
  std::string input_name;                 // the model's first input
  std::vector<std::string> output_names;  // every output, in the model's order
  std::atomic<uint32_t> next{0};          // spreads runs over the sessions; wraps
  unsigned intra_op_threads = 1;          // per session
};

using SharedSessionPool = std::shared_ptr<SessionPool>;

// How many sessions a pool gets and how many intra-op threads each.
struct SessionLayout {
  unsigned sessions = 1;
  unsigned intra_op_threads = 1;

  bool operator==(const SessionLayout&) const = default;
};

// The processors this process may run on (its CPU affinity set), or none when
// that cannot be determined.
std::optional<unsigned> available_processors();

// N = `processors` (4 when unknown) capped at 8; min(N, 2) sessions (at least
// one) with max(1, N / 2) intra-op threads each.
SessionLayout session_layout(std::optional<unsigned> processors);

// Builds a pool from a model file without entering it into the cache: the file
// is read whole, `session_layout(available_processors())` sessions are created
// from its bytes, and the names are taken from the first session. Null on any
// failure (unreadable file, no environment, not a model, no input); sessions
// already made are released. The similarity model's pool is made this way by
// its single user.
SharedSessionPool build_session_pool(const std::string& model_path);

// The process-wide cache: the pool of `model_path`, built on the first request
// that succeeds and kept until the process ends. A failed build leaves no
// entry, so the next request reads the file again. One lock covers the whole
// lookup, the build included, so no pool is ever built twice.
SharedSessionPool session_cache(const std::string& model_path);

// `session_cache` of `relative` inside the resource directory. Null without
// consulting the cache when there is no resource directory or the file's
// metadata cannot be read (absent file, no permission).
SharedSessionPool model_session(const AppHandle& app, const std::string& relative);
SharedSessionPool model_session_in(const std::string& resource_dir, const std::string& relative);

// The face detector's pool: `model_session` with kFaceModelPath.
SharedSessionPool face_model_session(const AppHandle& app);

// The output names of a session, copied, in the model's order. Empty when
// the session cannot tell them.
std::vector<std::string> output_names(const OrtSession* session);

}  // namespace vallix
