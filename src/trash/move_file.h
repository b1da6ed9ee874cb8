// Moving one file without ever replacing anything at the destination, and
// without ever losing the source: the trash's only way of moving photos.
//
// On one file system the move is a rename that refuses an existing
// destination (RENAME_NOREPLACE; a hard link and an unlink where the file
// system lacks that flag). Between file systems it is a copy that becomes
// visible only when complete: the content goes to a file without a name
// (O_TMPFILE) in the destination's folder, or where the file system has no
// such files to a hidden temporary file created with O_EXCL; it gets the
// source's permission bits and modification time, is flushed with its
// folder, and is linked or renamed into place without replacing; only then
// is the source removed. A crash before that leaves no name behind (or, on
// the fallback, only the hidden temporary file).
#pragma once

#include <string>

namespace vallix {

inline constexpr const char* kAlreadyThere = "a file with this name is already there";
inline constexpr const char* kNotRegularSource =
    "the source path is neither a regular file nor a symlink to a regular file";

// Prefix of the named temporary files of a copy between file systems. A
// file of this name is always an incomplete copy whose source still exists.
inline constexpr const char* kMoveTemporaryPrefix = ".vallix-move";

enum class MoveErrorKind { none, already_exists, not_regular, os };

struct MoveOutcome {
  MoveErrorKind kind = MoveErrorKind::none;
  std::string text;  // the error text; empty on success

  explicit operator bool() const { return kind == MoveErrorKind::none; }
};

// Moves `source` to `destination`. A failure leaves the source where it was
// and nothing new at the destination; the text is "a file with this name is
// already there" when anything (a file, a folder, a link, also a dangling
// one) is at the destination, else the operating system's text.
MoveOutcome move_file(const std::string& source, const std::string& destination);

}  // namespace vallix
