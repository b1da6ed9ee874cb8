// Small helpers shared by the project file tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sodium.h>
#include <zlib.h>

#include "core/hex_text.h"
#include "project/container_header.h"
#include "project/container_open.h"
#include "project/manifest.h"
#include "project/raw_deflate.h"

namespace vallix::test {

// Bytes from hexadecimal text; spaces are ignored.
inline std::string unhex(std::string_view text) {
  std::string out;
  int high = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string hex(std::string_view bytes) {
  return hex_text(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// CBOR text head and bytes for a short text.
inline std::string ctext(std::string_view text) {
  std::string out;
  out.push_back(static_cast<char>(0x60 + text.size()));
  out.append(text);
  return out;
}

// "ok", or the error text opening the file in memory gives.
inline std::string open_error(const std::string& file, const SecretText* password = nullptr) {
  auto opened = container::open_container(file, password);
  return opened ? "ok" : opened.error();
}

// A small consistent manifest: one root, `entries` photos, no groups.
inline container::Manifest small_manifest(int entries = 2) {
  container::Manifest m;
  m.name = "Trip";
  m.created = 1700000000;
  m.settings.similarity_threshold = 10;
  m.roots = {"/home/u/Pictures"};
  for (int i = 0; i < entries; ++i) {
    container::Entry e;
    e.path = "2024/IMG_" + std::to_string(i) + ".JPG";
    e.size = 1000 + i;
    e.taken = 1600000000 + i;
    m.entries.push_back(e);
  }
  return m;
}

inline std::string le64(uint64_t v) {
  std::string out(8, '\0');
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// An unsealed file around any plain body, with its header made consistent
// (body_len and digest match), so that the body's own checks are reached.
inline std::string file_around(const std::string& body, uint64_t manifest_len, uint32_t blob_count,
                               container::Compression compression = container::Compression::deflate,
                               uint32_t flags = 0) {
  container::ContainerHeader h;
  h.flags = flags;
  h.compression = compression;
  h.manifest_len = manifest_len;
  h.blob_count = blob_count;
  h.body_len = body.size();
  crypto_hash_sha256(h.digest.data(), reinterpret_cast<const unsigned char*>(body.data()), body.size());
  return *container::encode_header(h) + body;
}

// An unsealed project file of any manifest, consistent or not: the writer's
// own checks are bypassed, as a hostile writer would.
inline std::string unchecked_project(const container::Manifest& m, const std::vector<std::string>& blobs,
                                     uint32_t flags) {
  std::string encoded;
  container::encode_manifest(m, encoded);
  const std::string stored = container::deflate_raw(encoded);
  std::string body = le64(stored.size()) + stored;
  for (const std::string& blob : blobs) body += le64(blob.size()) + blob;
  return file_around(body, stored.size(), static_cast<uint32_t>(blobs.size()), container::Compression::deflate, flags);
}

// A raw DEFLATE stream of `mib` MiB of zeros, made of one fully flushed
// chunk repeated (each chunk stands alone), so that the test need not
// compress half a gigabyte.
inline std::string zero_bomb(int mib) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string zeros(1 << 20, '\0');
  std::string chunk(1 << 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(zeros.data());
  z.avail_in = zeros.size();
  z.next_out = reinterpret_cast<Bytef*>(chunk.data());
  z.avail_out = chunk.size();
  deflate(&z, Z_FULL_FLUSH);
  chunk.resize(chunk.size() - z.avail_out);
  std::string tail(64, '\0');
  z.next_out = reinterpret_cast<Bytef*>(tail.data());
  z.avail_out = tail.size();
  deflate(&z, Z_FINISH);
  tail.resize(tail.size() - z.avail_out);
  deflateEnd(&z);
  std::string bomb;
  for (int i = 0; i < mib; ++i) bomb += chunk;
  return bomb + tail;
}

}  // namespace vallix::test
