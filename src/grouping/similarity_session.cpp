#include "grouping/similarity_session.h"

#include <sys/stat.h>

#include <mutex>

#include "analysis/embedding.h"
#include "analysis/model_runtime.h"
#include "core/file_identity.h"
#include "core/task_runtime.h"
#include "scan/embed_image.h"
#include "scan/model_file_id.h"

namespace vallix {
namespace {

// The element type and dimensions of a tensor type, or false for another kind of value.
bool tensor_type(const OrtApi& api, OrtTypeInfo* type_info, ONNXTensorElementDataType* type,
                 std::vector<int64_t>* dims) {
  const OrtTensorTypeAndShapeInfo* info = nullptr;
  size_t rank = 0;
  if (!ort_ok(api, api.CastTypeInfoToTensorInfo(type_info, &info)) || info == nullptr ||
      !ort_ok(api, api.GetTensorElementType(info, type)) || !ort_ok(api, api.GetDimensionsCount(info, &rank)))
    return false;
  dims->resize(rank);
  return ort_ok(api, api.GetDimensions(info, dims->data(), rank));
}

// The pool of the model file as the last regroup loaded it. Making the two
// sessions (reading the file, optimising the graph, planning memory) costs
// more than a whole regroup that finds everything cached, and the user
// regroups at every change of the threshold. So a pool stays while its file
// is unchanged, and the next regroup takes it again instead of making it anew;
// a changed or removed file, or one that no longer loads, lets it go.
struct KeptPool {
  std::mutex lock;
  std::string path;
  FileIdentity identity;
  SharedSessionPool pool;
  uint64_t made = 0;
};

KeptPool& kept_pool() {
  static KeptPool* kept = new KeptPool;  // never destroyed: see the_session_cache
  return *kept;
}

}  // namespace

std::optional<std::vector<float>> SessionEmbedder::embed(const std::string& image_path, uint8_t quarter_turns) {
  return embed_image(*pool_, image_path, quarter_turns);
}

bool usable_similarity_model(const SessionPool& pool) {
  const OrtApi* api = ort_api();
  if (api == nullptr || pool.sessions.empty() || pool.output_names.empty()) return false;
  PooledSession& first = *pool.sessions.front();
  std::lock_guard<std::mutex> hold(first.lock);
  size_t inputs = 0;
  if (!ort_ok(*api, api->SessionGetInputCount(first.session, &inputs)) || inputs != 1) return false;

  auto check = [&](bool input, auto accept) {
    OrtTypeInfo* type_info = nullptr;
    OrtStatus* status = input ? api->SessionGetInputTypeInfo(first.session, 0, &type_info)
                              : api->SessionGetOutputTypeInfo(first.session, 0, &type_info);
    if (!ort_ok(*api, status)) return false;
    ONNXTensorElementDataType type = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
    std::vector<int64_t> dims;
    const bool ok =
        tensor_type(*api, type_info, &type, &dims) && type == ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT && accept(dims);
    api->ReleaseTypeInfo(type_info);
    return ok;
  };
  const int64_t side = kEmbeddingInputSide;
  const int64_t wanted[4] = {1, 3, side, side};
  const bool input_ok = check(true, [&](const std::vector<int64_t>& dims) {
    if (dims.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
      if (dims[i] > 0 && dims[i] != wanted[i]) return false;  // 0 or -1: decided at run time
    return true;
  });
  return input_ok && check(false, [](const std::vector<int64_t>&) { return true; });
}

std::unique_ptr<ImageEmbedder> load_similarity_model_file(const std::string& model_path) {
  if (model_path.find('\0') != std::string::npos) return nullptr;
  KeptPool& kept = kept_pool();
  std::lock_guard<std::mutex> hold(kept.lock);
  struct stat st {};
  if (::stat(model_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    kept.pool.reset();
    return nullptr;
  }
  const FileIdentity identity = identity_of(st);
  if (kept.pool && kept.path == model_path && kept.identity == identity)
    return std::make_unique<SessionEmbedder>(kept.pool);
  kept.pool.reset();
  ++kept.made;
  init_model_runtime();
  SharedSessionPool pool = build_session_pool(model_path);
  if (!pool || !usable_similarity_model(*pool)) return nullptr;
  kept.path = model_path;
  kept.identity = identity;
  kept.pool = pool;
  return std::make_unique<SessionEmbedder>(std::move(pool));
}

uint64_t similarity_pools_made() {
  KeptPool& kept = kept_pool();
  std::lock_guard<std::mutex> hold(kept.lock);
  return kept.made;
}

void prepare_similarity_model_file(const std::string& model_path) {
  TaskRuntime::shared().spawn([model_path](uint64_t) { (void)load_similarity_model_file(model_path); });
}

void prepare_similarity_model(const AppHandle& app) {
  if (const std::optional<std::string> path = similarity_model_file(app.resource_dir()))
    prepare_similarity_model_file(*path);
}

std::unique_ptr<ImageEmbedder> load_similarity_model(const AppHandle& app) {
  const std::optional<std::string> path = similarity_model_file(app.resource_dir());
  return path ? load_similarity_model_file(*path) : nullptr;
}

}  // namespace vallix
