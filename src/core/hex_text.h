// Lower-case hexadecimal text of raw bytes, two digits per byte: how digests
// are written in the catalogue and in preview file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vallix {

std::string hex_text(const unsigned char* bytes, size_t count);

}  // namespace vallix
