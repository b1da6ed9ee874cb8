// Turning the entries of an opened project into photo records of this
// machine: originals carried in the file are restored into the restore
// folder, other photos are found under the search folder (at their relative
// path, or elsewhere by size and SHA-256) or, without a search folder, where
// the project recorded them, thumbnails are written into the
// previews folder, and what cannot be found is marked missing.
//
// Blobs arrive while the file is still being read and checked, so they are
// first written to staging folders; only when the whole file has proved
// sound are they moved into place (never over an existing file). A file that
// fails leaves nothing behind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include <sodium.h>
#include <vector>

#include "core/photo.h"
#include "project/container_open.h"
#include "project/restore_files.h"

namespace vallix::portable {

struct RestoreFolders {
  std::optional<std::string> previews;      // where thumbnails go; none: no thumbnail files
  std::optional<std::string> search;        // searchRoot
  std::optional<std::string> restore_root;  // restoreRoot
  std::optional<std::string> restore_base;  // <data>/com.vallix.app/imported
};

struct ImportOutcome {
  std::vector<Record> records;
  std::vector<std::string> roots;
  std::string name;
  uint64_t photos = 0;
  uint64_t resolved = 0;
  uint64_t relocated = 0;
  uint64_t missing = 0;
  uint64_t restored = 0;
  uint64_t kept_existing = 0;
  bool encrypted = false;
  uint64_t digests_computed = 0;  // candidate files hashed (for the benchmark)
};

// A phash text as an unsigned 128-bit number: an optional "+", then 1 to 32
// significant hexadecimal digits (leading zeros free); none otherwise.
std::optional<u128> parse_phash(std::string_view text);

class ProjectRestore final : public container::BlobReceiver {
 public:
  explicit ProjectRestore(RestoreFolders folders) : folders_(std::move(folders)) {}
  ~ProjectRestore() override;
  ProjectRestore(const ProjectRestore&) = delete;
  ProjectRestore& operator=(const ProjectRestore&) = delete;

  // Checks the manifest and prepares the folders; the restore folder that
  // cannot be created is this import's error.
  Expected<void> manifest_ready(const container::ContainerHeader& header, const container::Manifest& manifest) override;
  Expected<void> blob_begin(uint32_t index, uint64_t length) override;
  Expected<void> blob_data(std::string_view piece) override;
  Expected<void> blob_end() override;

  // After the file opened: moves the staged files into place and builds the
  // records.
  ImportOutcome commit(const container::OpenedContainer& opened);

 private:
  enum class Role : uint8_t { none, thumbnail, original };
  struct Staged {
    Role role = Role::none;
    bool written = false;  // complete in its staging folder
    bool hashed = false;
    bool shared_target = false;  // another entry restores to the same path
    uint32_t entry = 0;
    uint64_t length = 0;
    std::array<uint8_t, 32> digest{};
  };
  struct Staging {
    std::optional<Folder> parent;
    std::string name;  // of the staging folder inside the parent
    std::optional<Folder> folder;
  };

  bool prepare_staging(Staging& staging, const std::string& parent);
  void discard();
  std::optional<std::string> place_original(const container::Entry& entry, uint32_t blob);
  std::optional<std::string> place_thumbnail(uint32_t blob);
  const std::optional<std::string>& digest_of(const std::string& path);
  std::optional<std::string> at_recorded_place(const std::string& root, const container::Entry& entry);

  RestoreFolders folders_;
  std::optional<std::string> restore_folder_;  // in use: originals carried and the folder made
  std::vector<std::string> created_folders_;
  std::optional<Folder> restore_;
  Staging original_staging_;
  Staging thumbnail_staging_;
  std::vector<Staged> blobs_;
  std::vector<std::string> entry_paths_;  // the manifest's relative paths, for the blob roles
  // The blob being received.
  int current_fd_ = -1;
  uint32_t current_ = 0;
  bool hashing_ = false;
  crypto_hash_sha256_state hash_state_;
  // Every candidate file is hashed at most once per import.
  std::unordered_map<std::string, std::optional<std::string>> digests_;
  uint64_t digests_computed_ = 0;
  uint64_t restored_count_ = 0;
  uint64_t kept_count_ = 0;
  bool committed_ = false;
};

}  // namespace vallix::portable
