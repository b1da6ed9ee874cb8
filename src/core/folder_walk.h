// Recursive folder walk that never gives up on the whole tree because one part
// of it cannot be read.
//
// A photo collection always has a corner that cannot be read (a folder of
// another user, a file deleted while we walk). std::filesystem's recursive
// iterator ends the entire walk at the first such error unless told to skip
// permission errors, and even then stops on others; this walker instead skips
// the one entry that fails and goes on with its siblings.
//
// Order: depth first, in the order the operating system lists each folder (no
// sorting); a folder's contents are visited as soon as the folder is met,
// before its remaining siblings. Symbolic links below the root are reported
// as links and never followed; the root itself is followed when it is a link.
#pragma once

#include <functional>
#include <string_view>

namespace vallix {

enum class FolderEntryType {
  directory,
  regular_file,
  symlink,
  other,  // devices, pipes, sockets
};

struct FolderEntry {
  std::string_view path;  // the root joined with the names below it; never canonicalised
  std::string_view name;  // the last component (for the root: its file name, or empty)
  FolderEntryType type;   // the entry's own type, links not followed (the root's: followed)
  size_t depth;           // 0 for the root
};

// Called once per entry; the views stay valid only during the call. For a
// directory the answer says whether to enter it; for other entries it is ignored.
using FolderVisitor = std::function<bool(const FolderEntry&)>;

// Visits `root` (depth 0) and everything below it. A root that is missing,
// unreadable or not a directory visits nothing. Entries that cannot be read
// (unreadable folders, entries gone meanwhile, refused permission) are skipped
// silently. Runs on the calling thread with no shared state.
void walk_folder(std::string_view root, const FolderVisitor& visit);

}  // namespace vallix
