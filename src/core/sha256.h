// SHA-256 of bytes in memory as 64 lower-case hexadecimal characters: the
// names of rendered previews and the digests of presets and LUT files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vallix {

std::string sha256_hex(std::span<const uint8_t> bytes);
std::string sha256_hex(std::string_view text);

}  // namespace vallix
