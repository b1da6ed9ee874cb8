// Writing a whole project file: the prefix and header, then the body (the
// deflated manifest and the blobs), sealed with a password when one is given.
// The body is streamed to its sink: blobs read from files go through one
// piece at a time, so writing a project never holds its photos in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/secret.h"
#include "project/byte_stream.h"
#include "project/container_header.h"
#include "project/manifest.h"

namespace vallix::container {

// One blob to store: bytes in memory, or the first `length` bytes of a file.
struct BlobSource {
  uint64_t length = 0;
  std::string_view bytes;  // when `path` is empty
  std::string path;

  static BlobSource of_bytes(std::string_view bytes) { return {bytes.size(), bytes, {}}; }
  static BlobSource of_file(std::string path, uint64_t length) { return {length, {}, std::move(path)}; }
};

// Everything decided before the first byte is written: the header with its
// lengths, the deflated manifest and, for a sealed file, the derived key.
class PreparedContainer {
 public:
  // The length of the whole file.
  uint64_t total_length() const { return total_length_; }
  const ContainerHeader& header() const { return header_; }
  // Writes the file. A blob file that cannot be read, or no longer has the
  // length it had when it was prepared, fails the write.
  Expected<void> write_to(ByteSink& sink);

 private:
  friend Expected<PreparedContainer> prepare_container(const Manifest&, std::vector<BlobSource>, bool, bool,
                                                       const SecretText*);
  ContainerHeader header_;
  std::string header_bytes_;
  std::string manifest_;
  std::vector<BlobSource> blobs_;
  std::optional<SecretKey> key_;
  uint64_t total_length_ = 0;
};

// Checks the manifest against the blobs, deflates it, fills the header
// (sealed when a password is given, an empty one included) and derives the
// key. Sealed headers carry an all-zero digest: readers ignore it, and a
// digest of the plain body would let anyone confirm a guess at the content.
Expected<PreparedContainer> prepare_container(const Manifest& manifest, std::vector<BlobSource> blobs, bool thumbnails,
                                              bool originals, const SecretText* password);

// The whole file in memory.
Expected<std::string> write_container(const Manifest& manifest, const std::vector<std::string>& blobs, bool thumbnails,
                                      bool originals, const SecretText* password);

}  // namespace vallix::container
