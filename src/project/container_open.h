// Opening a whole project file: header, then the body (unsealed and checked
// against its digest, or opened frame by frame with the password), the
// manifest, and the blobs in file order.
//
// The body is streamed: blobs reach a receiver one piece at a time and are
// never held whole. A fault anywhere in the body (a frame that does not
// verify, a digest that does not match) may only show at its end, so a
// receiver must treat everything it got as provisional until the open
// succeeds. Errors are the ones a check of the whole body before any parsing
// would give: a damaged or altered body is reported before a malformed one,
// and a malformed one before a receiver's own refusal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/secret.h"
#include "project/byte_stream.h"
#include "project/container_header.h"
#include "project/manifest.h"

namespace vallix::container {

class BlobReceiver {
 public:
  virtual ~BlobReceiver() = default;
  // The manifest is decoded; no blob has been read yet. A refusal stops the
  // delivery of blobs (the body is still read to the end and checked).
  virtual Expected<void> manifest_ready(const ContainerHeader& header, const Manifest& manifest) = 0;
  virtual Expected<void> blob_begin(uint32_t index, uint64_t length) = 0;
  virtual Expected<void> blob_data(std::string_view piece) = 0;
  virtual Expected<void> blob_end() = 0;
};

struct OpenedContainer {
  ContainerHeader header;
  Manifest manifest;
};

Expected<OpenedContainer> open_container_stream(ByteSource& file, const SecretText* password, BlobReceiver& receiver);

// The whole file in memory, the blobs collected in index order.
struct OpenedProject {
  ContainerHeader header;
  Manifest manifest;
  std::vector<std::string> blobs;
};

Expected<OpenedProject> open_container(std::string_view file, const SecretText* password);

}  // namespace vallix::container
