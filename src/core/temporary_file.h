// Files that appear complete or not at all.
//
// A file that must never be seen half-written is first written under a
// unique temporary name in the folder of its target (same file system, so
// the final rename is atomic), flushed, and then renamed into place. The
// temporary name is created with O_EXCL, so two writers (threads of this
// process, or another process) never share one.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/expected.h"

namespace vallix {

// An open, newly created temporary file: its descriptor and path.
struct TemporaryFile {
  int fd = -1;
  std::string path;
};

// A unique temporary name in `folder`: "<prefix>-<pid>-<n>.part", n from one
// process-wide counter.
std::string temporary_name(const std::string& folder, std::string_view prefix);

// Creates a new file in `folder` under a temporary name (see above), with
// permission bits `mode` before the umask; a name left behind by an earlier
// process of the same pid is skipped. Errors: the operating system's text.
Expected<TemporaryFile> create_temporary_file(const std::string& folder, std::string_view prefix, unsigned mode = 0666);

// Writes every byte, retrying short writes and interruptions; a write that
// makes no progress fails with "failed to write whole buffer".
Expected<void> write_all(int fd, std::span<const uint8_t> bytes);
Expected<void> write_all(int fd, std::string_view text);

// Flushes a folder's entries (new, renamed or removed names) to the disk.
Expected<void> sync_folder(const std::string& folder);

// Writes `bytes` to a temporary file of `folder`, flushes it and renames it
// onto `target`, replacing whatever is there. A regular file that is replaced
// passes on its permission bits and, as far as this process may set them,
// its owner and group, so that saving over a private file keeps it private.
// With `durable`, the folder is flushed too, so that the new name survives a
// power cut. On failure the temporary file is removed and `target` is left
// as it was.
Expected<void> write_file_replacing(const std::string& folder, const std::string& target,
                                    std::span<const uint8_t> bytes, std::string_view prefix, bool durable = false);

// The same, for content that is streamed rather than held in memory: `write`
// fills the temporary file through its descriptor. An error of `write` is
// passed on unchanged; the others are the operating system's texts.
using FileWriter = std::function<Expected<void>(int fd)>;
Expected<void> write_file_replacing_with(const std::string& folder, const std::string& target, std::string_view prefix,
                                         const FileWriter& write, bool durable = false);

}  // namespace vallix
