// Writing project files. See container_write.h.
#include "project/container_write.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.h"
#include "decoding/photo_file.h"
#include "project/check_manifest.h"
#include "project/container_error.h"
#include "project/little_endian.h"
#include "project/raw_deflate.h"
#include "project/sealing.h"

namespace vallix::container {
namespace {

// Builds a project file in two stages. prepare_container checks and deflates the manifest, fixes
// the lengths in the header and, given a password, derives the key, all before a byte goes out.
// PreparedContainer::write_to then sends the header, followed by the manifest and the blobs, each
// behind an 8-byte length, through a BodyWriter that hashes them for an unsealed file or gathers
// them into frames for a sealed one. The first stage binds the second: the bytes put must add up
// to body_len. write_container runs both stages into a string.
constexpr size_t kPiece = 1 << 20;

std::string le64(uint64_t value) {
  std::string out;
  append_le(out, value, 8);
  return out;
}

template <size_t N>
Expected<void> random_bytes(std::array<uint8_t, N>& out) {
  size_t got = 0;
  // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
  // continues from what it has until the array is full.
  while (got < N) {
    const ssize_t n = getrandom(out.data() + got, N - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("the system's random source failed: " + last_os_error_text());
    }
    got += static_cast<size_t>(n);
  }
  return {};
}

// False on overflow, in which case sum holds the wrapped value and must not be used.
bool add(uint64_t& sum, uint64_t value) { return !__builtin_add_overflow(sum, value, &sum); }

// The plain body on its way out: hashed (unsealed) or cut into sealed frames.
class BodyWriter {
 public:
  // The sealer is borrowed and must outlive the writer; null selects the unsealed path. hash_ is
  // initialised only on that path, so nothing may touch it when sealing.
  BodyWriter(ByteSink& sink, FrameSealer* sealer, uint64_t body_len, uint32_t frame_len)
      : sink_(sink), sealer_(sealer), body_len_(body_len), frame_len_(frame_len) {
    if (sealer_)
      frame_.reserve(frame_len_);
    else
      crypto_hash_sha256_init(&hash_);
  }

  Expected<void> put(std::string_view bytes) {
    written_ += bytes.size();
    if (!sealer_) {
      crypto_hash_sha256_update(&hash_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      return sink_.write(bytes);
    }
    while (!bytes.empty()) {
      const size_t take = std::min<size_t>(bytes.size(), frame_len_ - frame_.size());
      frame_.append(bytes.substr(0, take));
      bytes.remove_prefix(take);
      // written_ already counts the whole of this put, so it can equal body_len_ while bytes
      // remain; hence the second condition. With frames of 4 and a body of 8 put at once, the
      // first full frame is sealed as an ordinary one and the second as the last.
      if (frame_.size() == frame_len_) {
        // The frame that completes the body is the last one, also when full.
        const bool last = written_ == body_len_ && bytes.empty();
        if (auto sealed = seal(last); !sealed) return sealed;
      }
    }
    return {};
  }

  // Seals what is left; the plain body's digest for an unsealed file.
  Expected<std::array<uint8_t, 32>> finish() {
    std::array<uint8_t, 32> digest{};
    if (!sealer_) {
      crypto_hash_sha256_final(&hash_, digest.data());
      return digest;
    }
    // Only a partial frame is left here: a body of 10 with frames of 4 leaves 2 bytes. When the
    // body ended on a full frame, put has already sealed it as the last.
    if (!frame_.empty()) {
      if (auto sealed = seal(true); !sealed) return std::move(sealed).take_error();
    }
    return digest;
  }

 private:
  Expected<void> seal(bool last) {
    sealed_.clear();
    auto done = last ? sealer_->seal_last(frame_, sealed_) : sealer_->seal_next(frame_, sealed_);
    frame_.clear();
    if (!done) return done;
    return sink_.write(sealed_);
  }

  ByteSink& sink_;
  FrameSealer* sealer_;
  uint64_t body_len_;
  uint32_t frame_len_;
  uint64_t written_ = 0;
  crypto_hash_sha256_state hash_;
  std::string frame_;
  std::string sealed_;
};

Expected<void> put_file(BodyWriter& body, const BlobSource& blob, std::string& piece) {
  // Opened as the scan opens photos: a FIFO put in a photo's place must not
  // stall the write.
  auto file = PhotoFile::open(blob.path);
  if (!file) return fail("could not read the file: " + file.error());
  // The header and the blob's length prefix were fixed from blob.length, so a file of another size
  // would no longer fit them.
  if (file->size() != blob.length)
    return fail("could not read the file: a photo changed while the project was written");
  FileSource source(file->fd(), blob.length);
  for (uint64_t at = 0; at < blob.length;) {
    const size_t count = std::min<uint64_t>(kPiece, blob.length - at);
    piece.resize(count);
    if (auto read = source.read_at(at, piece.data(), count); !read) return read;
    if (auto put = body.put(piece); !put) return put;
    at += count;
  }
  return {};
}

}  // namespace

Expected<PreparedContainer> prepare_container(const Manifest& manifest, std::vector<BlobSource> blobs, bool thumbnails,
                                              bool originals, const SecretText* password) {
  // Checked first, so that the casts of the count to 32 bits further down cannot cut it short.
  if (blobs.size() > kMaxBlobCount) return implausible(kMaxBlobCount);
  if (auto checked = check_manifest(manifest, static_cast<uint32_t>(blobs.size())); !checked)
    return std::move(checked).take_error();
  PreparedContainer out;
  std::string encoded;
  encode_manifest(manifest, encoded);
  out.manifest_ = deflate_raw(encoded);
  std::string().swap(encoded);
  if (out.manifest_.size() > kMaxManifestLength) return implausible(kMaxManifestLength);

  ContainerHeader& h = out.header_;
  h.flags = (thumbnails ? kFlagThumbnails : 0) | (originals ? kFlagOriginals : 0);
  if (password) {
    KdfParams kdf;
    if (auto drawn = random_bytes(kdf.salt); !drawn) return std::move(drawn).take_error();
    if (auto drawn = random_bytes(kdf.nonce); !drawn) return std::move(drawn).take_error();
    h.flags |= kFlagSealed;
    h.kdf = kdf;
  }
  h.compression = Compression::deflate;
  h.frame_len = kFrameLength;
  h.manifest_len = out.manifest_.size();
  h.blob_count = static_cast<uint32_t>(blobs.size());
  // Every part has an 8-byte length before it. A manifest of 100 bytes with blobs of 5 and 0 bytes
  // gives 8 + 100 + 8 + 5 + 8 + 0 = 129.
  uint64_t body = 8 + h.manifest_len;
  for (const BlobSource& blob : blobs)
    if (!add(body, 8) || !add(body, blob.length)) return implausible(kMaxBodyLength);
  h.body_len = body;
  if (auto valid = validate_header(h); !valid) return std::move(valid).take_error();
  auto header_bytes = encode_header(h);
  if (!header_bytes) return std::move(header_bytes).take_error();
  out.header_bytes_ = std::move(*header_bytes);
  out.total_length_ = out.header_bytes_.size() + h.body_len;
  // Derivation comes after all the checks, so an implausible project is refused without its cost.
  // total_length_ then grows by one tag for each frame, which body_len leaves out.
  if (password) {
    auto key = derive_key(password->reveal(), *h.kdf);
    if (!key) return std::move(key).take_error();
    out.key_.emplace(std::move(*key));
    out.total_length_ += kTagLength * frame_count(h.body_len, h.frame_len);
  }
  out.blobs_ = std::move(blobs);
  return out;
}

Expected<void> PreparedContainer::write_to(ByteSink& sink) {
  if (auto done = sink.write(header_bytes_); !done) return done;
  std::optional<FrameSealer> sealer;
  if (key_) {
    // The key moves into the sealer and key_ is emptied, so a container prepared with a password
    // can be written once. The sealer also gets the exact header bytes, as the opener does when
    // reading.
    sealer.emplace(std::move(*key_), header_.kdf->nonce, header_bytes_);
    key_.reset();
  }
  BodyWriter body(sink, sealer ? &*sealer : nullptr, header_.body_len, header_.frame_len);
  if (auto done = body.put(le64(manifest_.size())); !done) return done;
  if (auto done = body.put(manifest_); !done) return done;
  std::string piece;
  for (const BlobSource& blob : blobs_) {
    if (auto done = body.put(le64(blob.length)); !done) return done;
    auto done = blob.path.empty() ? body.put(blob.bytes) : put_file(body, blob, piece);
    if (!done) return done;
  }
  auto digest = body.finish();
  if (!digest) return std::move(digest).take_error();
  // The digest is known only after the body has gone out, so the header was written with zeros in
  // its place and is patched now. The sink must therefore allow a write behind its end. header_
  // itself keeps the zeros.
  if (!sealer) {
    // The digest is the last 32 bytes of the header.
    const std::string_view bytes(reinterpret_cast<const char*>(digest->data()), digest->size());
    if (auto done = sink.patch(header_bytes_.size() - 32, bytes); !done) return done;
  }
  return sink.flush();
}

Expected<std::string> write_container(const Manifest& manifest, const std::vector<std::string>& blobs, bool thumbnails,
                                      bool originals, const SecretText* password) {
  std::vector<BlobSource> sources;
  sources.reserve(blobs.size());
  // The sources only view the caller's strings, which must stay unchanged until write_to has
  // returned.
  for (const std::string& blob : blobs) sources.push_back(BlobSource::of_bytes(blob));
  auto prepared = prepare_container(manifest, std::move(sources), thumbnails, originals, password);
  if (!prepared) return std::move(prepared).take_error();
  std::string out;
  out.reserve(prepared->total_length());
  StringSink sink(out);
  if (auto done = prepared->write_to(sink); !done) return std::move(done).take_error();
  return out;
}

}  // namespace vallix::container
