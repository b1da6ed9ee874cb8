// The application's identity, compiled in.
#pragma once

namespace vallix {

inline constexpr const char kProductName[] = "vallix";
inline constexpr const char kAppVersion[] = "0.5.7";
inline constexpr const char kAppIdentifier[] = "com.vallix.app";

}  // namespace vallix
