// Running a pooled session (see run_session.h).
#include "analysis/run_session.h"

#include <mutex>

#include "analysis/model_runtime.h"

namespace vallix::nn {
namespace {

// Releases the run's runtime objects on every path out of `run_session`.
struct RunObjects {
  const OrtApi& api;
  OrtMemoryInfo* memory = nullptr;
  OrtValue* input = nullptr;
  // Entries stay null until the run fills them, so the destructor tests each one before releasing
  // it.
  std::vector<OrtValue*> outputs;

  explicit RunObjects(const OrtApi& a) : api(a) {}
  ~RunObjects() {
    for (OrtValue* value : outputs) {
      if (value != nullptr) api.ReleaseValue(value);
    }
    if (input != nullptr) api.ReleaseValue(input);
    if (memory != nullptr) api.ReleaseMemoryInfo(memory);
  }
};

// The number of values of a shape, or none when a dimension is negative or
// the product overflows.
std::optional<uint64_t> element_count(const int64_t* dims, size_t count) {
  // Starting from 1 gives a shape without dimensions one value, as a scalar has. A 1 x 3 x 2 x 2
  // shape gives 12, and a zero dimension gives 0 unless the product before it has already
  // overflowed.
  uint64_t total = 1;
  for (size_t i = 0; i < count; ++i) {
    if (dims[i] < 0) return std::nullopt;
    if (__builtin_mul_overflow(total, static_cast<uint64_t>(dims[i]), &total)) return std::nullopt;
  }
  return total;
}

// Copies a float32 tensor in processor memory; none for anything else.
std::optional<std::vector<float>> copy_float_tensor(const OrtApi& api, OrtValue* value) {
  if (value == nullptr) return std::nullopt;
  OrtTensorTypeAndShapeInfo* info = nullptr;
  if (!ort_ok(api, api.GetTensorTypeAndShape(value, &info))) return std::nullopt;
  ONNXTensorElementDataType type = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
  size_t rank = 0;
  std::vector<int64_t> dims;
  // A failed query skips the later ones but still reaches the release of `info` below, which is
  // why the result is collected in `ok` rather than returned at once.
  bool ok = ort_ok(api, api.GetTensorElementType(info, &type)) &&
            ort_ok(api, api.GetDimensionsCount(info, &rank));
  if (ok) {
    dims.resize(rank);
    ok = ort_ok(api, api.GetDimensions(info, dims.data(), rank));
  }
  api.ReleaseTensorTypeAndShapeInfo(info);
  if (!ok || type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) return std::nullopt;

  const OrtMemoryInfo* where = nullptr;
  OrtMemoryInfoDeviceType device = OrtMemoryInfoDeviceType_CPU;
  if (!ort_ok(api, api.GetTensorMemoryInfo(value, &where))) return std::nullopt;
  api.MemoryInfoGetDeviceType(where, &device);
  if (device != OrtMemoryInfoDeviceType_CPU) return std::nullopt;

  auto count = element_count(dims.data(), dims.size());
  if (!count) return std::nullopt;
  void* data = nullptr;
  if (!ort_ok(api, api.GetTensorMutableData(value, &data))) return std::nullopt;
  // A tensor without elements may have no data pointer; it yields an empty list, not a failure.
  if (*count > 0 && data == nullptr) return std::nullopt;
  const float* first = static_cast<const float*>(data);
  // The values have to be copied because the tensor that owns them is released when `run_session`
  // returns.
  return std::vector<float>(first, first + *count);
}

// Takes the first free session in ring order from `start`; when every
// session is busy, waits for the one `start` names.
std::unique_lock<std::mutex> choose_session(SessionPool& pool, uint32_t start, OrtSession** session) {
  const size_t count = pool.sessions.size();
  // With two sessions and `start` 5, slot 1 is tried first and then slot 0; no attempt in this
  // loop blocks.
  for (size_t k = 0; k < count; ++k) {
    PooledSession& slot = *pool.sessions[(start + k) % count];
    std::unique_lock<std::mutex> hold(slot.lock, std::try_to_lock);
    if (hold.owns_lock()) {
      *session = slot.session;
      return hold;
    }
  }
  PooledSession& slot = *pool.sessions[start % count];
  *session = slot.session;
  return std::unique_lock<std::mutex>(slot.lock);
}

}  // namespace

std::optional<ModelOutputs> run_session(SessionPool& pool, std::span<const float> input,
                                        const std::array<int64_t, 4>& shape) {
  const OrtApi* api = ort_api();
  // An empty pool must be turned away before `choose_session`, which takes a remainder by the
  // number of sessions.
  if (api == nullptr || pool.sessions.empty()) return std::nullopt;
  // Relaxed order is enough: the counter only spreads callers over the ring, while the slot's
  // mutex guards the session itself.
  const uint32_t start = pool.next.fetch_add(1, std::memory_order_relaxed);
  OrtSession* session = nullptr;
  // Declared before `run`, so it is destroyed after it: the tensors are released while the session
  // is still locked.
  std::unique_lock<std::mutex> hold = choose_session(pool, start, &session);

  auto expected = element_count(shape.data(), shape.size());
  if (!expected || *expected != input.size()) return std::nullopt;

  RunObjects run(*api);
  if (!ort_ok(*api, api->CreateMemoryInfo("Cpu", OrtDeviceAllocator, 0, OrtMemTypeDefault, &run.memory))) {
    return std::nullopt;
  }
  // The runtime only reads an input tensor; its interface is not const.
  void* data = const_cast<float*>(input.data());
  // The buffer's size is passed in bytes, the shape's as a number of dimensions. The tensor points
  // into `input`, which must therefore stay alive until the run ends.
  if (!ort_ok(*api, api->CreateTensorWithDataAsOrtValue(run.memory, data, input.size_bytes(), shape.data(),
                                                       shape.size(), ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT,
                                                       &run.input))) {
    return std::nullopt;
  }

  const char* input_name = pool.input_name.c_str();
  // These pointers borrow the pool's strings, so the pool's names must not change during the run.
  std::vector<const char*> names;
  names.reserve(pool.output_names.size());
  for (const std::string& name : pool.output_names) names.push_back(name.c_str());
  // Null entries ask the runtime to allocate the outputs itself; `run` then owns whatever it
  // stores here, even if a later step fails.
  run.outputs.assign(names.size(), nullptr);
  const OrtValue* inputs[] = {run.input};
  if (!ort_ok(*api, api->Run(session, nullptr, &input_name, inputs, 1, names.data(), names.size(),
                             run.outputs.data()))) {
    return std::nullopt;
  }

  ModelOutputs outputs;
  for (size_t i = 0; i < names.size(); ++i) {
    auto values = copy_float_tensor(*api, run.outputs[i]);
    // One unusable output discards the whole result, so callers never receive a partial map.
    if (!values) return std::nullopt;
    outputs[pool.output_names[i]] = std::move(*values);
  }
  return outputs;
}

}  // namespace vallix::nn
