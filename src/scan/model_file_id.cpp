/*
 * Gives a model file's digest, hashing the bytes only when the kept answer does not fit. One
 * process-wide slot, guarded by its mutex, holds the path, file identity and digest of the last
 * file hashed. Alternating between two files therefore hashes again on each call.
 */
#include "scan/model_file_id.h"

#include <sys/stat.h>

#include <mutex>

#include "analysis/session_pool.h"
#include "core/file_identity.h"
#include "core/path_text.h"
#include "core/sha256.h"
#include "scan/cache_file_text.h"

namespace vallix {
namespace {

// Model files are a few megabytes; a larger file is not one of ours.
constexpr uint64_t kModelMaxBytes = uint64_t{1} << 30;

struct KeptId {
  std::mutex lock;
  std::string path;
  FileIdentity identity;
  std::string id;
};

KeptId& kept_id() {
  static KeptId* kept = new KeptId;  // never destroyed: asked for from worker threads until exit
  return *kept;
}

}  // namespace

std::optional<std::string> similarity_model_file(const std::string& resource_dir) {
  if (resource_dir.empty()) return std::nullopt;
  std::string path = resource_dir;
  if (path.back() != '/') path += '/';
  return path + kSimilarityModelPath;
}

std::optional<std::string> model_file_id(const std::string& path) {
  if (!is_system_path(path)) return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Taken before the bytes are read, so if the metadata changes during the read, the slot holds
  // the older identity and the next call hashes again.
  const FileIdentity identity = identity_of(st);
  KeptId& kept = kept_id();
  // Held while hashing too, so threads asking together for the same file wait for one digest.
  std::lock_guard<std::mutex> hold(kept.lock);
  if (!kept.id.empty() && kept.path == path && kept.identity == identity) return kept.id;
  CacheFileText bytes;
  if (!read_cache_file(path, kModelMaxBytes, bytes)) return std::nullopt;
  kept.path = path;
  kept.identity = identity;
  kept.id = sha256_hex(bytes.view());
  return kept.id;
}

}  // namespace vallix
