// Writing whole files from memory, with the operating system's error texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/expected.h"

namespace vallix {

// Creates `path` or empties it (permission bits 0666 before the umask) and
// writes `bytes` into it. A failed write removes the file again when this
// call created it, so no half-written new file is left behind.
Expected<void> write_file(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace vallix
