// Building, caching and locating session pools (see session_pool.h).
#include "analysis/session_pool.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "analysis/model_runtime.h"
#include "core/app_handle.h"

namespace vallix {
namespace {

// The whole file, or none when it cannot be opened or read.
std::optional<std::vector<char>> read_model_file(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<char> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
  return bytes;
}

// Creates one session from model bytes with its own options; null on failure.
OrtSession* create_session(const OrtApi& api, OrtEnv* env, const std::vector<char>& bytes,
                           unsigned intra_op_threads) {
  OrtSessionOptions* options = nullptr;
  if (!ort_ok(api, api.CreateSessionOptions(&options))) return nullptr;
  OrtSession* session = nullptr;
  bool ok = ort_ok(api, api.SetIntraOpNumThreads(options, static_cast<int>(intra_op_threads))) &&
            ort_ok(api, api.SetInterOpNumThreads(options, 1)) &&
            // The runtime's own threads would otherwise spin between runs,
            // taking whole cores from the scan's workers that feed them.
            ort_ok(api, api.AddSessionConfigEntry(options, "session.intra_op.allow_spinning", "0")) &&
            ort_ok(api, api.AddSessionConfigEntry(options, "session.inter_op.allow_spinning", "0")) &&
            ort_ok(api, api.CreateSessionFromArray(env, bytes.data(), bytes.size(), options, &session));
  api.ReleaseSessionOptions(options);
  return ok ? session : nullptr;
}

// Copies a name that the runtime allocated and frees the original.
std::optional<std::string> take_name(const OrtApi& api, OrtAllocator* allocator, char* name) {
  if (name == nullptr) return std::nullopt;
  std::string copy(name);
  ort_ok(api, api.AllocatorFree(allocator, name));
  return copy;
}

std::optional<std::string> first_input_name(const OrtApi& api, const OrtSession* session) {
  OrtAllocator* allocator = nullptr;
  size_t count = 0;
  if (!ort_ok(api, api.GetAllocatorWithDefaultOptions(&allocator)) ||
      !ort_ok(api, api.SessionGetInputCount(session, &count)) || count == 0) {
    return std::nullopt;
  }
  char* name = nullptr;
  if (!ort_ok(api, api.SessionGetInputName(session, 0, allocator, &name))) return std::nullopt;
  return take_name(api, allocator, name);
}

struct SessionCache {
  std::mutex lock;
  std::unordered_map<std::string, SharedSessionPool> pools;
};

// Never destroyed: pools live as long as the process, and releasing them from
// a static destructor could race the runtime's own teardown.
SessionCache& the_session_cache() {
  static SessionCache* cache = new SessionCache;
  return *cache;
}

}  // namespace

SessionPool::~SessionPool() {
  const OrtApi* api = ort_api();
  for (auto& slot : sessions) {
    if (slot->session != nullptr && api != nullptr) api->ReleaseSession(slot->session);
  }
}

std::optional<unsigned> available_processors() {
  // The affinity set may be larger than the fixed cpu_set_t on big machines;
  // grow the set until the kernel accepts its size.
  for (int cpus = 1024; cpus <= (1 << 18); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) return std::nullopt;
    size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    if (::sched_getaffinity(0, size, set) == 0) {
      int count = CPU_COUNT_S(size, set);
      CPU_FREE(set);
      if (count <= 0) return std::nullopt;
      return static_cast<unsigned>(count);
    }
    int err = errno;
    CPU_FREE(set);
    if (err != EINVAL) return std::nullopt;
  }
  return std::nullopt;
}

SessionLayout session_layout(std::optional<unsigned> processors) {
  unsigned n = std::min(processors.value_or(4), 8u);
  return SessionLayout{std::max(1u, std::min(n, 2u)), std::max(1u, n / 2)};
}

std::vector<std::string> output_names(const OrtSession* session) {
  std::vector<std::string> names;
  const OrtApi* api = ort_api();
  OrtAllocator* allocator = nullptr;
  size_t count = 0;
  if (api == nullptr || !ort_ok(*api, api->GetAllocatorWithDefaultOptions(&allocator)) ||
      !ort_ok(*api, api->SessionGetOutputCount(session, &count))) {
    return names;
  }
  for (size_t i = 0; i < count; ++i) {
    char* name = nullptr;
    if (!ort_ok(*api, api->SessionGetOutputName(session, i, allocator, &name))) return {};
    auto copy = take_name(*api, allocator, name);
    if (!copy) return {};
    names.push_back(std::move(*copy));
  }
  return names;
}

SharedSessionPool build_session_pool(const std::string& model_path) {
  auto bytes = read_model_file(model_path);
  if (!bytes) return nullptr;
  const SessionLayout layout = session_layout(available_processors());
  OrtEnv* env = model_runtime_env();
  const OrtApi* api = ort_api();
  if (env == nullptr || api == nullptr) return nullptr;

  // The pool owns each session as soon as it exists, so an early return
  // releases the ones already made.
  auto pool = std::make_shared<SessionPool>();
  pool->intra_op_threads = layout.intra_op_threads;
  for (unsigned i = 0; i < layout.sessions; ++i) {
    OrtSession* session = create_session(*api, env, *bytes, layout.intra_op_threads);
    if (session == nullptr) return nullptr;
    pool->sessions.push_back(std::make_unique<PooledSession>());
    pool->sessions.back()->session = session;
  }
  auto input = first_input_name(*api, pool->sessions.front()->session);
  if (!input) return nullptr;
  pool->input_name = std::move(*input);
  pool->output_names = output_names(pool->sessions.front()->session);
  return pool;
}

SharedSessionPool session_cache(const std::string& model_path) {
  SessionCache& cache = the_session_cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  if (auto found = cache.pools.find(model_path); found != cache.pools.end()) return found->second;
  SharedSessionPool pool = build_session_pool(model_path);
  if (pool) cache.pools.emplace(model_path, pool);
  return pool;
}

SharedSessionPool model_session_in(const std::string& resource_dir, const std::string& relative) {
  if (resource_dir.empty()) return nullptr;
  std::string path = resource_dir;
  if (path.back() != '/') path += '/';
  path += relative;
  if (path.find('\0') != std::string::npos) return nullptr;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  return session_cache(path);
}

SharedSessionPool model_session(const AppHandle& app, const std::string& relative) {
  return model_session_in(app.resource_dir(), relative);
}

SharedSessionPool face_model_session(const AppHandle& app) { return model_session(app, kFaceModelPath); }

}  // namespace vallix
