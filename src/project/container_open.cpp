// Opening project files. See container_open.h.
#include "project/container_open.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "project/container_error.h"
#include "project/little_endian.h"
#include "project/raw_deflate.h"
#include "project/sealing.h"

namespace vallix::container {
namespace {

// Opens a project file in one forward pass. open_container_stream reads the header, picks a
// PlainBody for sealed or unsealed bytes and wraps it in a BodyParser, from which parse pulls the
// manifest and then the blobs, passing their pieces to the receiver. A malformed structure or a
// receiver's refusal is held back while the rest of the body is read, because a digest mismatch or
// a frame that fails to open outranks both. Bytes come strictly in order, and verify may run only
// after the last of them. open_container takes the same path over a file in memory.
constexpr size_t kPiece = 1 << 20;

// The plain body, handed out in order one piece at a time.
class PlainBody {
 public:
  virtual ~PlainBody() = default;
  // Up to `max` (at least 1) further bytes; the caller never asks past the
  // body's end. A failure is final (a frame that does not verify, a read
  // error).
  virtual Expected<std::string_view> next(size_t max) = 0;
  // After the whole body was handed out: the body's own check.
  virtual Expected<void> verify() { return {}; }
};

// Hashes each piece as it is handed out, so the digest covers every body byte once and in file
// order, and nothing is read twice.
class UnsealedBody final : public PlainBody {
 public:
  UnsealedBody(ByteSource& file, uint64_t offset, const std::array<uint8_t, 32>& digest)
      : file_(file), at_(offset), digest_(digest) {
    crypto_hash_sha256_init(&hash_);
  }

  Expected<std::string_view> next(size_t max) override {
    // The smallest of three limits wins: the request, 1 MiB and what is left of the file. With
    // 1500000 bytes left and a larger request, the first call gives 1048576 bytes and the next
    // 451424.
    const size_t count = std::min<uint64_t>({max, kPiece, file_.size() - at_});
    buffer_.resize(count);
    if (auto read = file_.read_at(at_, buffer_.data(), count); !read) return std::move(read).take_error();
    at_ += count;
    crypto_hash_sha256_update(&hash_, reinterpret_cast<const unsigned char*>(buffer_.data()), count);
    // The view points into buffer_, which the next call overwrites, so a caller must use or copy
    // the piece before asking again.
    return std::string_view(buffer_);
  }

  Expected<void> verify() override {
    std::array<uint8_t, 32> got;
    crypto_hash_sha256_final(&hash_, got.data());
    if (sodium_memcmp(got.data(), digest_.data(), got.size()) != 0) return failure_of(ErrorKind::damaged);
    return {};
  }

 private:
  ByteSource& file_;
  uint64_t at_;
  std::array<uint8_t, 32> digest_;
  crypto_hash_sha256_state hash_;
  std::string buffer_;
};

// Keeps one opened frame in plain_ and hands out slices of it. The inherited verify reports
// success, since each frame is checked as it is opened; the body is therefore proved only once its
// last frame has been reached. header_ is a reference, so the header must outlive this object.
class SealedBody final : public PlainBody {
 public:
  SealedBody(ByteSource& file, uint64_t offset, const ContainerHeader& header, FrameSealer opener)
      : file_(file),
        at_(offset),
        header_(header),
        opener_(std::move(opener)),
        frames_(frame_count(header.body_len, header.frame_len)) {}

  Expected<std::string_view> next(size_t max) override {
    // Both are 0 at the start, so the first call opens the first frame; later this holds when the
    // current frame is used up.
    if (used_ == plain_.size()) {
      if (auto opened = open_frame(); !opened) return std::move(opened).take_error();
    }
    const size_t count = std::min(max, plain_.size() - used_);
    const std::string_view piece(plain_.data() + used_, count);
    used_ += count;
    return piece;
  }

 private:
  Expected<void> open_frame() {
    const bool last = opened_ + 1 == frames_;
    // Every frame but the last stores frame_len bytes plus a tag; the last takes whatever remains.
    // With a body_len of 2500000, a frame_len of 1048576 and three frames, the last holds 402848
    // bytes plus its tag. The caller has already matched the file size to this layout.
    const uint64_t length = last ? file_.size() - at_ : uint64_t{header_.frame_len} + kTagLength;
    stored_.resize(length);
    if (auto read = file_.read_at(at_, stored_.data(), length); !read) return read;
    at_ += length;
    plain_.clear();
    used_ = 0;
    ++opened_;
    return last ? opener_.open_last(stored_, plain_) : opener_.open_next(stored_, plain_);
  }

  ByteSource& file_;
  uint64_t at_;
  const ContainerHeader& header_;
  FrameSealer opener_;
  uint64_t frames_;
  uint64_t opened_ = 0;
  std::string stored_;
  std::string plain_;
  size_t used_ = 0;
};

// Why parsing stopped: a final failure of the body itself, or a malformed
// structure (reported only when the body as a whole proves sound).
struct Stop {
  bool final = false;
  Error error;
};

// Tracks the position in the plain body and compares every declared length with body_len before
// reading, which keeps the promise that PlainBody::next is not asked past the end.
class BodyParser {
 public:
  BodyParser(PlainBody& body, uint64_t body_len) : body_(body), length_(body_len) {}

  std::optional<Stop> read_length(uint64_t& value) {
    uint64_t end;
    if (__builtin_add_overflow(pos_, 8, &end)) return Stop{false, data_malformed("offset overflows")};
    if (end > length_) return Stop{false, data_malformed("truncated where a length was expected")};
    char raw[8];
    if (auto stop = read_into(raw, 8)) return stop;
    value = read_le(std::string_view(raw, 8), 8);
    return std::nullopt;
  }

  std::optional<Stop> check_declared(uint64_t length) const {
    uint64_t end;
    // A plain sum could wrap and pass the test below: at position 16, a declared length of 2^64 -
    // 8 would give an end of 8.
    if (__builtin_add_overflow(pos_, length, &end)) return Stop{false, data_malformed("offset overflows")};
    if (end > length_) return Stop{false, data_malformed("a declared length runs past the end")};
    return std::nullopt;
  }

  std::optional<Stop> read_into(char* into, size_t count) {
    // A piece may be shorter than asked, for instance at a frame's end, so the loop continues
    // until count bytes have been copied.
    while (count > 0) {
      auto piece = body_.next(count);
      if (!piece) return Stop{true, std::move(piece).take_error()};
      std::memcpy(into, piece->data(), piece->size());
      into += piece->size();
      count -= piece->size();
      pos_ += piece->size();
    }
    return std::nullopt;
  }

  // Hands `length` bytes to `take` piece by piece.
  template <class Take>
  std::optional<Stop> stream(uint64_t length, Take take) {
    // take has no way to stop the loop: the whole length is consumed even when the receiver no
    // longer wants it, so the position stays right for the next blob.
    while (length > 0) {
      auto piece = body_.next(std::min<uint64_t>(length, kPiece));
      if (!piece) return Stop{true, std::move(piece).take_error()};
      length -= piece->size();
      pos_ += piece->size();
      take(*piece);
    }
    return std::nullopt;
  }

  // Reads the rest of the body, so that its own check can run.
  std::optional<Stop> drain() {
    // After a malformed structure found at position 20 of a 100-byte body, this reads the other 80
    // bytes. After a complete parse nothing is left and it does nothing.
    return stream(length_ - pos_, [](std::string_view) {});
  }

  uint64_t position() const { return pos_; }

 private:
  PlainBody& body_;
  uint64_t length_;
  uint64_t pos_ = 0;
};

// Steps after the body is available: the manifest, then the blobs.
std::optional<Stop> parse(BodyParser& parser, const ContainerHeader& header, BlobReceiver& receiver, Manifest& manifest,
                          std::optional<Error>& refused) {
  uint64_t stored_length = 0;
  if (auto stop = parser.read_length(stored_length)) return stop;
  if (stored_length != header.manifest_len)
    return Stop{false, data_malformed("manifest length disagrees with the header")};
  // Must come before the allocation below, so that a length larger than the body is refused before
  // memory is set aside for it.
  if (auto stop = parser.check_declared(stored_length)) return stop;
  std::string stored(stored_length, '\0');
  if (auto stop = parser.read_into(stored.data(), stored.size())) return stop;
  std::optional<InflatedBytes> inflated;
  if (header.compression == Compression::deflate) {
    inflated = inflate_raw(stored, kMaxInflatedManifest);
    if (!inflated) return Stop{false, failure_of(ErrorKind::unreadable)};
    // Swapping with an empty string releases the memory, which clear() need not do; the deflated
    // bytes are gone before the manifest is decoded.
    std::string().swap(stored);
  }
  auto decoded = decode_manifest(inflated ? inflated->view() : std::string_view(stored));
  inflated.reset();
  std::string().swap(stored);
  if (!decoded) return Stop{false, std::move(decoded).take_error()};
  manifest = std::move(*decoded);
  // A refusal is noted, not returned. Parsing goes on without calling the receiver, so a malformed
  // structure further on can still take precedence.
  if (auto ready = receiver.manifest_ready(header, manifest); !ready) refused = std::move(ready).take_error();

  for (uint32_t i = 0; i < header.blob_count; ++i) {
    uint64_t length = 0;
    if (auto stop = parser.read_length(length)) return stop;
    if (auto stop = parser.check_declared(length)) return stop;
    if (!refused) {
      if (auto began = receiver.blob_begin(i, length); !began) refused = std::move(began).take_error();
    }
    auto stop = parser.stream(length, [&](std::string_view piece) {
      if (refused) return;
      if (auto taken = receiver.blob_data(piece); !taken) refused = std::move(taken).take_error();
    });
    if (stop) return stop;
    if (!refused) {
      if (auto ended = receiver.blob_end(); !ended) refused = std::move(ended).take_error();
    }
  }
  if (parser.position() != header.body_len) return Stop{false, data_malformed("trailing data after the last blob")};
  return std::nullopt;
}

class CollectBlobs final : public BlobReceiver {
 public:
  explicit CollectBlobs(std::vector<std::string>& blobs) : blobs_(blobs) {}
  Expected<void> manifest_ready(const ContainerHeader& header, const Manifest&) override {
    // blob_count comes from the file, so the reservation is capped at 4096 entries; with more
    // blobs the vector grows as they arrive.
    blobs_.reserve(std::min<uint32_t>(header.blob_count, 4096));
    return {};
  }
  Expected<void> blob_begin(uint32_t, uint64_t) override {
    blobs_.emplace_back();
    return {};
  }
  Expected<void> blob_data(std::string_view piece) override {
    blobs_.back().append(piece);
    return {};
  }
  Expected<void> blob_end() override { return {}; }

 private:
  std::vector<std::string>& blobs_;
};

}  // namespace

Expected<OpenedContainer> open_container_stream(ByteSource& file, const SecretText* password, BlobReceiver& receiver) {
  std::string start(std::min<uint64_t>(file.size(), kHeaderProbeLength), '\0');
  if (auto read = file.read_at(0, start.data(), start.size()); !read) return std::move(read).take_error();
  auto head = read_header(start);
  if (!head) return std::move(head).take_error();
  OpenedContainer opened;
  opened.header = head->header;
  const ContainerHeader& header = opened.header;
  const uint64_t available = file.size() - head->body_offset;

  std::unique_ptr<PlainBody> body;
  if (header.sealed()) {
    if (!password) return failure_of(ErrorKind::altered);
    // The exact size is checked before the costly key derivation, and SealedBody relies on it to
    // size its last frame.
    if (available != header.body_len + kTagLength * frame_count(header.body_len, header.frame_len))
      return data_malformed("the sealed body is not the length the header declares");
    auto key = derive_key(password->reveal(), *header.kdf);
    if (!key) return std::move(key).take_error();
    FrameSealer opener(std::move(*key), header.kdf->nonce, start.substr(0, head->body_offset));
    body = std::make_unique<SealedBody>(file, head->body_offset, header, std::move(opener));
  } else {
    if (available != header.body_len) return data_malformed("the body is not the length the header declares");
    body = std::make_unique<UnsealedBody>(file, head->body_offset, header.digest);
  }
  std::string().swap(start);

  BodyParser parser(*body, header.body_len);
  std::optional<Error> refused;
  std::optional<Stop> stop = parse(parser, header, receiver, opened.manifest, refused);
  // The order of these five checks sets which error is reported. If a changed byte spoils a blob
  // length in an unsealed file, parse stops as malformed, drain hashes the rest, and verify
  // returns damaged before the malformed error is looked at.
  if (stop && stop->final) return std::move(stop->error);
  if (auto drained = parser.drain()) return std::move(drained->error);
  if (auto verified = body->verify(); !verified) return std::move(verified).take_error();
  if (stop) return std::move(stop->error);
  if (refused) return std::move(*refused);
  return opened;
}

Expected<OpenedProject> open_container(std::string_view file, const SecretText* password) {
  OpenedProject project;
  CollectBlobs collect(project.blobs);
  MemorySource source(file);
  auto opened = open_container_stream(source, password, collect);
  if (!opened) return std::move(opened).take_error();
  project.header = std::move(opened->header);
  project.manifest = std::move(opened->manifest);
  return project;
}

}  // namespace vallix::container
