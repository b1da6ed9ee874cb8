// Keeps the inference runtime from reporting anything off the machine.
//
// The ONNX Runtime release in use sends usage events to an outside endpoint
// and keeps a device identifier and an event store under the user's cache
// folder, unless the environment says ORT_DISABLE_TELEMETRY=1 when the
// runtime starts; switching events off through its API afterwards is too late
// for both. `keep_inference_offline` sets the variable (over any other value).
// Call it first thing in main, while the process has one thread: the model
// code calls it again before it creates the runtime's environment, for
// programs that do not, and then changes nothing when the value is in place
// (setenv is not safe beside other threads reading the environment).
#pragma once

namespace vallix {

void keep_inference_offline();

}  // namespace vallix
