// The fixed prefix and the CBOR header that begin every project file:
// "VALLIX" 1A 00, the format version (u16 LE), the header length (u32 LE),
// then the header map. Readers check every length here before they trust it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/expected.h"

namespace vallix::container {

enum class Compression { none = 0, deflate = 1 };

struct KdfParams {
  uint8_t algorithm = 1;  // Argon2id
  uint32_t m_kib = 131072;
  uint32_t t = 3;
  uint32_t p = 1;
  std::array<uint8_t, 16> salt{};
  std::array<uint8_t, 19> nonce{};  // the frame nonce prefix

  bool operator==(const KdfParams&) const = default;
};

inline constexpr uint32_t kFlagSealed = 1;
inline constexpr uint32_t kFlagThumbnails = 2;
inline constexpr uint32_t kFlagOriginals = 4;

struct ContainerHeader {
  uint32_t flags = 0;
  Compression compression = Compression::deflate;
  std::optional<KdfParams> kdf;
  uint32_t frame_len = 1048576;
  uint64_t manifest_len = 0;
  uint32_t blob_count = 0;
  uint64_t body_len = 0;
  std::array<uint8_t, 32> digest{};

  bool sealed() const { return flags & kFlagSealed; }
  bool operator==(const ContainerHeader&) const = default;
};

inline constexpr size_t kPrefixLength = 14;
// The prefix and the largest header: enough to read any header.
inline constexpr size_t kHeaderProbeLength = kPrefixLength + 65536;

struct HeaderRead {
  ContainerHeader header;
  size_t body_offset = 0;  // 14 + header length
};

// Checks the prefix, decodes the header map from the bytes that begin a file
// (the whole file or at least its first 14 + header length bytes) and applies
// validate_header. Never looks at the body.
Expected<HeaderRead> read_header(std::string_view file_start);

// The plausibility rules, in order; the first that fails is the result.
Expected<void> validate_header(const ContainerHeader& header);

// The prefix followed by the header map, keys in their fixed order.
Expected<std::string> encode_header(const ContainerHeader& header);

}  // namespace vallix::container
