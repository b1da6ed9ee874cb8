// The one error type of the project file format. Its kind is a small number;
// only its text leaves the container layer: export, import and peek reply
// with it.
#pragma once

#include <cstdint>
#include <string>

#include "core/expected.h"

namespace vallix::container {

enum class ErrorKind : uint8_t {
  not_a_project = 0,
  newer_version = 1,     // found version, supported version
  malformed_header = 2,  // detail
  malformed_data = 3,    // detail
  altered = 4,
  damaged = 5,
  unsafe_path = 6,
  implausible = 7,  // limit
  unreadable = 8,
};

struct ContainerError {
  ErrorKind kind = ErrorKind::not_a_project;
  uint64_t found = 0;  // kind 1
  uint64_t limit = 0;  // kind 7
  std::string detail;  // kinds 2 and 3
};

std::string error_message(const ContainerError& error);

// The error as the `Expected` failure that travels up to the commands.
Error container_failure(const ContainerError& error);
Error header_malformed(std::string detail);
Error data_malformed(std::string detail);
Error implausible(uint64_t limit);
Error failure_of(ErrorKind kind);  // the kinds that carry nothing

inline constexpr uint16_t kFormatVersion = 1;
inline constexpr uint64_t kMaxHeaderLength = 65536;
inline constexpr uint64_t kMaxFrameLength = 16777216;
inline constexpr uint64_t kMaxManifestLength = 268435456;
inline constexpr uint64_t kMaxInflatedManifest = 536870912;
inline constexpr uint64_t kMaxBlobCount = 2000000;
inline constexpr uint64_t kMaxBodyLength = 2199023255552;
inline constexpr uint32_t kFrameLength = 1048576;

}  // namespace vallix::container
