// Fails at once when the ONNX Runtime install is broken or not the pinned release.
#include <onnxruntime_c_api.h>

#include <gtest/gtest.h>

#include <string>

TEST(OnnxRuntimeInstall, LoadsThePinnedRelease) {
  const OrtApiBase* base = OrtGetApiBase();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(std::string(base->GetVersionString()), "1.30.0");
  EXPECT_NE(base->GetApi(ORT_API_VERSION), nullptr);
}
