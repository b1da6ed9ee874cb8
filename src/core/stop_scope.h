// Whether the work running on this thread has been asked to stop.
//
// A scan hands each photo to a worker thread that decodes and measures it in
// one call; the decoders' and the measures' row loops are far below the scan
// and know nothing of it. Rather than thread a cancel question through every
// decoder's signature, the scan opens a StopScope around the call, and the
// long loops ask stop_requested() every band of rows and end early, failing
// with kStoppedText. Outside a scope the answer is always false.
#pragma once

#include <functional>

namespace vallix {

inline constexpr const char* kStoppedText = "cancelled";

class StopScope {
 public:
  // `stop` must outlive the scope; scopes nest (the inner one answers).
  explicit StopScope(const std::function<bool()>& stop);
  ~StopScope();
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

 private:
  const std::function<bool()>* previous_;
};

bool stop_requested();

}  // namespace vallix
