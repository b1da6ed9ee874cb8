// Restoring photos from an opened project. See restore_photos.h.
#include "project/restore_photos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "analysis/file_digest.h"
#include "core/folder_walk.h"
#include "core/hex_text.h"
#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"
#include "decoding/photo_extensions.h"
#include "project/check_manifest.h"
#include "project/folder_slug.h"
#include "project/photo_values.h"

namespace vallix::portable {
namespace {

// Restores photos in two phases. While the container streams, manifest_ready gives each wanted
// blob a role, and blob_begin, blob_data and blob_end write it under its index into a staging
// folder, hashing it where a digest will be needed. commit then moves staged files to their final
// names, finds a file on this machine for each entry and builds the records. blobs_ joins the
// phases: a blob is placed only if its `written` flag was set. discard, run by commit and by the
// destructor, removes what is still staged.
std::string blob_file_name(uint32_t index) { return "b" + std::to_string(index); }

// An original is restored only under a name a scan would take for a photo:
// no hidden component, a photo extension.
bool restorable(std::string_view relative) {
  // `relative` must not be empty, since its first character is read at once. The search for "/."
  // catches hidden components further in, as in "a/.b/c.jpg".
  if (relative.front() == '.' || relative.find("/.") != std::string_view::npos) return false;
  return is_supported_photo(relative);
}

std::string_view leaf_of(std::string_view relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

// "IMG_1.JPG" -> "IMG_1 2.JPG" for n = 2.
std::string numbered(std::string_view leaf, int n) {
  const size_t dot = leaf.rfind('.');
  // A dot at position 0 starts a hidden name, not an extension: ".jpg" with n = 2 becomes ".jpg
  // 2".
  const bool has_extension = dot != std::string_view::npos && dot != 0;
  const std::string_view stem = has_extension ? leaf.substr(0, dot) : leaf;
  const std::string_view extension = has_extension ? leaf.substr(dot) : std::string_view();
  return std::string(stem) + " " + std::to_string(n) + std::string(extension);
}

bool regular_with_size(const std::string& path, uint64_t size) {
  struct stat st;
  return is_system_path(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         static_cast<uint64_t>(st.st_size) == size;
}

}  // namespace

std::optional<u128> parse_phash(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  u128 value = 0;
  int significant = 0;
  for (char c : text) {
    const int digit = hex_digit_value(c);
    if (digit < 0) return std::nullopt;
    // Leading zeros are not counted, so "00ff" gives 255 with two significant digits, and zeros in
    // front may run to any length. A 33rd significant digit would not fit in 128 bits and gives
    // none.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 32) return std::nullopt;
    value = (value << 4) | static_cast<u128>(digit);
  }
  return value;
}

ProjectRestore::~ProjectRestore() { discard(); }

// Staging lies inside the destination folder so that the later rename normally stays on one file
// system; a rename across two fails. On failure `folder` stays unset, which manifest_ready takes
// as "write no files of this kind".
bool ProjectRestore::prepare_staging(Staging& staging, const std::string& parent) {
  staging.parent = open_folder(parent);
  if (!staging.parent) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A name relative to the parent's descriptor: no folder in front.
    staging.name = temporary_name("", ".vallix-import");
    if (::mkdirat(staging.parent->fd(), staging.name.c_str(), 0700) == 0) {
      const int fd =
          ::openat(staging.parent->fd(), staging.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) break;
      staging.folder.emplace(fd);
      return true;
    }
    // Only a name already taken is worth another try; any other error would most likely repeat.
    if (errno != EEXIST) break;
  }
  staging.parent.reset();
  staging.name.clear();
  return false;
}

Expected<void> ProjectRestore::manifest_ready(const container::ContainerHeader& header,
                                              const container::Manifest& manifest) {
  // This check comes before anything is made on disk, and before the loops below, which index
  // blobs_ with numbers from the manifest and test no bounds themselves.
  if (auto checked = container::check_manifest(manifest, header.blob_count); !checked) return checked;
  blobs_.assign(header.blob_count, Staged{});
  const bool originals = header.flags & container::kFlagOriginals;
  std::optional<std::string> folder = folders_.restore_root;
  // An explicit restore_root wins over a folder named after the project below restore_base. With
  // neither, no original is staged.
  if (!folder && folders_.restore_base) folder = path_join(*folders_.restore_base, folder_slug(manifest.name));
  if (originals && folder) {
    if (auto made = make_folder_path(*folder, created_folders_); !made)
      return fail("could not create " + lossy_path_text(*folder) + ": " + made.error());
    // Set only once the folder exists: commit reads it as the sign that originals go there, and
    // reports it as the only root.
    restore_folder_ = folder;
    restore_ = open_folder(*folder);
    if (restore_) prepare_staging(original_staging_, *folder);
  }
  if (folders_.previews) prepare_staging(thumbnail_staging_, *folders_.previews);
  for (uint32_t i = 0; i < manifest.entries.size(); ++i) {
    const container::Entry& e = manifest.entries[i];
    // A blob without a role stays Role::none: its bytes pass by unwritten, and that is no error.
    if (e.thumbnail && thumbnail_staging_.folder)
      blobs_[*e.thumbnail] = Staged{Role::thumbnail, false, false, false, i};
    if (e.original && original_staging_.folder && restorable(e.path))
      blobs_[*e.original] = Staged{Role::original, false, false, false, i};
  }
  // blob_begin receives only an index and a length, so the paths it needs are copied here.
  entry_paths_.reserve(manifest.entries.size());
  for (const container::Entry& e : manifest.entries) entry_paths_.push_back(e.path);
  // An original whose path another entry of this project also restores may
  // meet that entry's file at its target.
  std::unordered_map<std::string_view, uint32_t> restored_paths;
  // Count first, mark second: with entries "a.jpg", "a.jpg" and "b.jpg" the counts are 2 and 1, so
  // both blobs of "a.jpg" are marked, the first included. blob_begin could not find this out by
  // looking, since neither file is at the target while the blobs stream.
  for (const container::Entry& e : manifest.entries)
    if (e.original && blobs_[*e.original].role == Role::original) ++restored_paths[e.path];
  for (const container::Entry& e : manifest.entries)
    if (e.original && blobs_[*e.original].role == Role::original && restored_paths[e.path] > 1)
      blobs_[*e.original].shared_target = true;
  return {};
}

// Sets the state for one blob at a time. While current_fd_ is -1, blob_data and blob_end ignore
// the blob, so one without a role or without a staged file passes through them unharmed.
Expected<void> ProjectRestore::blob_begin(uint32_t index, uint64_t length) {
  current_ = index;
  Staged& staged = blobs_[index];
  staged.length = length;
  if (staged.role == Role::none) return {};
  const Staging& staging = staged.role == Role::thumbnail ? thumbnail_staging_ : original_staging_;
  current_fd_ = create_exclusive(*staging.folder, blob_file_name(index));
  if (current_fd_ < 0) return {};  // this entry simply gets no file
  // Thumbnails are named by their digest; an original needs its digest only
  // to compare with a file already standing at its target.
  hashing_ = staged.role == Role::thumbnail || staged.shared_target;
  if (!hashing_) {
    const std::string& relative = entry_paths_[staged.entry];
    // Looking must not create folders, hence `false`. If the parent cannot be opened, hashing is
    // skipped. Should a file turn up at the target after this look, the blob has no digest to
    // compare, and place_original tries the next numbered name instead.
    if (auto parent = open_parent_below(*restore_, relative, false))
      hashing_ = exists_in(*parent, std::string(leaf_of(relative)));
  }
  if (hashing_) crypto_hash_sha256_init(&hash_state_);
  return {};
}

Expected<void> ProjectRestore::blob_data(std::string_view piece) {
  if (current_fd_ < 0) return {};
  // A failed write, such as on a full disk, costs this entry its file but not the import: the
  // partial file is removed, `written` stays false and success is returned.
  if (!write_all(current_fd_, piece)) {
    ::close(current_fd_);
    current_fd_ = -1;
    const Staging& staging = blobs_[current_].role == Role::thumbnail ? thumbnail_staging_ : original_staging_;
    ::unlinkat(staging.folder->fd(), blob_file_name(current_).c_str(), 0);
    return {};
  }
  if (hashing_)
    crypto_hash_sha256_update(&hash_state_, reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
  return {};
}

Expected<void> ProjectRestore::blob_end() {
  if (current_fd_ < 0) return {};
  Staged& staged = blobs_[current_];
  // close can report a write error that came late, so `written` is set only after it succeeds.
  // Otherwise the file stays in staging until discard removes it.
  const bool closed = ::close(current_fd_) == 0;
  current_fd_ = -1;
  if (!closed) return {};
  staged.written = true;
  if (hashing_) {
    crypto_hash_sha256_final(&hash_state_, staged.digest.data());
    staged.hashed = true;
  }
  return {};
}

// Each path is hashed at most once per import. A file that could not be read is remembered too, as
// an empty value, and is counted in digests_computed_ like the others.
const std::optional<std::string>& ProjectRestore::digest_of(const std::string& path) {
  auto [it, inserted] = digests_.try_emplace(path);
  if (inserted) {
    ++digests_computed_;
    auto digest = file_sha256(path);
    if (digest) it->second = std::move(*digest);
  }
  return it->second;
}

std::optional<std::string> ProjectRestore::place_original(const container::Entry& entry, uint32_t blob) {
  const Staged& staged = blobs_[blob];
  auto parent = open_parent_below(*restore_, entry.path, true);
  if (!parent) return std::nullopt;
  const std::string_view leaf = leaf_of(entry.path);
  // The path up to and including its last slash: "a/b/c.jpg" gives "a/b/", and "c.jpg" gives an
  // empty string.
  const std::string parent_path = path_join(*restore_folder_, entry.path.substr(0, entry.path.size() - leaf.size()));
  const std::string digest = staged.hashed ? hex_text(staged.digest.data(), staged.digest.size()) : std::string();
  // Tries "c.jpg", then "c 2.jpg" up to "c 999.jpg". If other files hold all of them the result is
  // none, and commit goes on to look for the photo elsewhere.
  for (int n = 1; n <= 999; ++n) {
    const std::string name = n == 1 ? std::string(leaf) : numbered(leaf, n);
    // The move comes first and the look at the target only after it fails: the rename tests and
    // claims the name in one step, so no file can slip in between.
    if (move_no_replace(*original_staging_.folder, blob_file_name(blob), *parent, name)) {
      ++restored_count_;
      return path_join(parent_path, name);
    }
    if (errno != EEXIST) return std::nullopt;
    // A file already stands there: it is this photo only when its size and
    // digest are the photo's; otherwise the photo goes beside it.
    const auto size = regular_file_size(*parent, name);
    if (size && *size == staged.length && staged.hashed) {
      const std::string existing = path_join(parent_path, name);
      const auto& existing_digest = digest_of(existing);
      if (existing_digest && *existing_digest == digest) {
        ++kept_count_;
        return existing;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> ProjectRestore::at_recorded_place(const std::string& root, const container::Entry& entry) {
  // Opened on the machine that wrote it, a project's photos still lie where
  // it recorded them. The project file names that folder, so only a name a
  // scan would take for a photo is looked at, and a recorded digest must
  // match: a file of the same size holding another picture is not the photo.
  if (!restorable(entry.path)) return std::nullopt;
  std::string candidate = path_join(root, entry.path);
  // The size costs one stat and rules out most other files before a digest has to read the whole
  // candidate. An entry without a recorded digest is matched by name and size alone.
  if (!regular_with_size(candidate, entry.size)) return std::nullopt;
  if (entry.sha) {
    const auto& digest = digest_of(candidate);
    if (!digest || *digest != *entry.sha) return std::nullopt;
  }
  return candidate;
}

std::optional<std::string> ProjectRestore::place_thumbnail(uint32_t blob) {
  // The digest is filled in because blob_begin turns hashing on for every thumbnail, but only once
  // blob_end has finished; commit therefore tests `written` before calling.
  const Staged& staged = blobs_[blob];
  const std::string name = "imported-" + hex_text(staged.digest.data(), staged.digest.size()) + ".bin";
  // Named by its content: a file of that name already holds these bytes.
  if (!move_no_replace(*thumbnail_staging_.folder, blob_file_name(blob), *thumbnail_staging_.parent, name) &&
      errno != EEXIST)
    return std::nullopt;
  // Also reached after EEXIST, so entries with identical thumbnail bytes share one file.
  return path_join(*folders_.previews, name);
}

ImportOutcome ProjectRestore::commit(const container::OpenedContainer& opened) {
  const container::Manifest& manifest = opened.manifest;
  ImportOutcome out;
  out.name = manifest.name;
  out.photos = manifest.entries.size();
  out.encrypted = opened.header.sealed();

  // The size index: regular files under the search folder by size, when no
  // originals are carried.
  std::unordered_map<uint64_t, std::vector<std::string>> by_size;
  if (!(opened.header.flags & container::kFlagOriginals) && folders_.search) {
    walk_folder(*folders_.search, [&](const FolderEntry& entry) {
      if (entry.type == FolderEntryType::directory) return true;
      if (entry.type != FolderEntryType::regular_file) return false;
      struct stat st;
      if (::lstat(std::string(entry.path).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        by_size[static_cast<uint64_t>(st.st_size)].emplace_back(entry.path);
      return false;
    });
  }

  out.records.reserve(manifest.entries.size());
  for (const container::Entry& e : manifest.entries) {
    // The first hit wins: the carried original, then the same relative path and size below the
    // search folder, then, only without a search folder, the recorded place, and last any file in
    // the size index whose digest matches.
    std::optional<std::string> file;
    if (restore_folder_ && e.original && blobs_[*e.original].written && blobs_[*e.original].role == Role::original)
      file = place_original(e, *e.original);
    if (!file && folders_.search) {
      const std::string candidate = path_join(*folders_.search, e.path);
      if (regular_with_size(candidate, e.size)) file = candidate;
    }
    if (!file && !folders_.search) file = at_recorded_place(manifest.roots[e.root], e);
    // The index limits the reading: only files of exactly e.size bytes are hashed, and digest_of
    // remembers a candidate that several entries try.
    if (!file && !by_size.empty() && e.sha) {
      if (const auto it = by_size.find(e.size); it != by_size.end()) {
        for (const std::string& candidate : it->second) {
          const auto& digest = digest_of(candidate);
          if (digest && *digest == *e.sha) {
            file = candidate;
            ++out.relocated;
            break;
          }
        }
      }
    }
    (file ? out.resolved : out.missing)++;

    std::optional<std::string> thumb;
    if (e.thumbnail && blobs_[*e.thumbnail].written && blobs_[*e.thumbnail].role == Role::thumbnail)
      thumb = place_thumbnail(*e.thumbnail);

    Record record;
    Photo& p = record.photo;
    // A photo that was not found keeps the path the project recorded for it, and `missing` is set
    // below.
    p.path = lossy_path_text(file ? *file : path_join(manifest.roots[e.root], e.path));
    const ExtraMembers extra = read_extra(e.extra);
    // read_extra answers an absent or broken value with the empty record, so the name then comes
    // from the entry's path.
    p.name = !extra.name.empty() ? extra.name : std::string(leaf_of(e.path));
    p.size = e.size;
    p.width = extra.width;
    p.height = extra.height;
    p.taken = e.taken;
    p.blur = e.blur;
    p.thumb = thumb ? std::optional<std::string>(lossy_path_text(*thumb)) : std::nullopt;
    p.preview = p.thumb ? *p.thumb : p.path;
    p.measurements = extra.measurements;
    p.bad_shot = read_bad_shot(e.bad_shot);
    p.missing = !file;
    p.lat = extra.lat;
    p.lon = extra.lon;
    p.format = extra.format;
    p.device = extra.device;
    p.colour = extra.colour;
    p.kind = extra.kind;
    record.sha = e.sha;
    // Text that is not a valid hash gives none and does not fail the import.
    if (e.phash) record.phash = parse_phash(*e.phash);
    out.records.push_back(std::move(record));
  }
  out.restored = restored_count_;
  out.kept_existing = kept_count_;
  out.digests_computed = digests_computed_;
  if (restore_folder_)
    out.roots = {lossy_path_text(*restore_folder_)};
  else if (folders_.search)
    out.roots = {lossy_path_text(*folders_.search)};
  else
    out.roots = manifest.roots;
  // Set before discard, which would otherwise try to remove the folders this import made.
  committed_ = true;
  discard();
  return out;
}

// Runs in commit and again in the destructor; the descriptors, staging folders and list it resets
// leave the second run nothing to do.
void ProjectRestore::discard() {
  if (current_fd_ >= 0) {
    ::close(current_fd_);
    current_fd_ = -1;
  }
  // Whatever is still staged was not taken: a file that failed, or one whose
  // photo already stood at its target.
  for (Staging* staging : {&original_staging_, &thumbnail_staging_}) {
    if (!staging->folder) continue;
    // Files already moved out are no longer under these names, and the failed unlink is ignored.
    // The staging folder must be empty before it can be removed.
    for (uint32_t i = 0; i < blobs_.size(); ++i)
      if (blobs_[i].role != Role::none) ::unlinkat(staging->folder->fd(), blob_file_name(i).c_str(), 0);
    staging->folder.reset();
    ::unlinkat(staging->parent->fd(), staging->name.c_str(), AT_REMOVEDIR);
    staging->parent.reset();
  }
  // A failed import leaves no folder it made (they are empty by now).
  if (!committed_) {
    restore_.reset();
    // Innermost folders go first, since rmdir takes only empty ones; a folder in which something
    // else has appeared meanwhile stays, with its parents.
    for (auto it = created_folders_.rbegin(); it != created_folders_.rend(); ++it) ::rmdir(it->c_str());
  }
  created_folders_.clear();
}

}  // namespace vallix::portable
