// Where the trash lives, how its batch folders are named and made.
//
// The trash is <per-user data folder>/com.vallix.app/trash. Each trash_photos
// call makes one batch folder in it, named by its batch id: the time of the
// call in whole milliseconds since 1970 UTC, in decimal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/expected.h"

namespace vallix {

inline constexpr const char* kUnknownPath = "unknown path";
inline constexpr const char* kInvalidBatchId = "invalid batch id";

// The trash folder's path (nothing is created), or "unknown path" when there
// is no per-user data folder.
Expected<std::string> trash_dir();

// The current UTC time in whole milliseconds since 1970 (rounded down).
int64_t current_batch_millis();

// `when` as a batch id: decimal, no leading zeros, no plus sign.
std::string batch_id_text(int64_t when);

// A batch folder's name read back as its time: an optional sign and digits
// only, within the 64-bit range; 0 for anything else.
int64_t batch_time(std::string_view batch_id);

// True for the ids undo_trash accepts: decimal digits (after an optional
// minus sign for times before 1970), nothing else. Such an id can never name
// anything but a folder directly inside the trash.
bool is_valid_batch_id(std::string_view batch_id);

struct BatchFolder {
  std::string id;
  std::string path;
};

// Creates a new batch folder in `trash` (making the trash folder and its
// missing parents first, permission bits 0777 before the umask). The folder
// itself is made with a plain, non-recursive mkdir: when a folder of the id of
// `when` is already there (two trashes in one millisecond, or a clock set
// back), the next millisecond is taken, so a batch never shares its folder or
// manifest with another. Errors: the operating system's text.
Expected<BatchFolder> create_batch_folder(const std::string& trash, int64_t when);

}  // namespace vallix
