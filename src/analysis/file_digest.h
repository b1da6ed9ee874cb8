// SHA-256 of a file's bytes as 64 lower-case hexadecimal characters. The scan
// stores it in every photo record, grouping joins photos with equal digests
// as exact copies, and the project import finds moved files by it.
#pragma once

#include <functional>
#include <string>

#include "core/expected.h"

namespace vallix {

// Reads the file in 1 MiB pieces (memory does not grow with its size; an
// interrupted read is retried). An open or read failure is returned as the
// operating system's error text, "Is a directory (os error 21)" for a
// directory; no partial digest is ever returned. `stop`, when given, is asked
// before every piece: a true answer ends the digest with "cancelled", so a
// huge file does not hold up a cancelled scan.
Expected<std::string> file_sha256(const std::string& path, const std::function<bool()>& stop = {});

}  // namespace vallix
