// Project file prefix and header. See container_header.h.
#include "project/container_header.h"

#include <cstring>

#include "project/cbor_reader.h"
#include "project/cbor_writer.h"
#include "project/container_error.h"
#include "project/little_endian.h"

namespace vallix::container {
namespace {

// Reads and writes the start of a project file: magic bytes, a 2-byte version and a 4-byte header
// length, both little-endian, then a CBOR map. read_header checks these in that order, decodes the
// map and passes the result to validate_header, so a header it returns has met both the encoding
// rules and the limits. encode_header builds the same layout but does not validate, which is left
// to its caller. Decoding failures are thrown inside the CBOR reader and become an ordinary error
// in read_header.
constexpr char kMagic[8] = {'V', 'A', 'L', 'L', 'I', 'X', 0x1A, 0x00};

// Accepts a byte string or an array of small integers, but only with exactly N bytes. The length
// test must come before memcpy, which always copies N.
template <size_t N>
std::array<uint8_t, N> fixed_bytes(cbor::Reader& reader, int level) {
  const std::string bytes = reader.read_byte_string(level, true);
  if (bytes.size() != N) cbor::Reader::fail();
  std::array<uint8_t, N> out;
  std::memcpy(out.data(), bytes.data(), N);
  return out;
}

// The case numbers are positions in the name list, so reordering the names means renumbering the
// cases and the required list. Each case must consume exactly one value, because the next key is
// read from where it stops.
KdfParams decode_kdf(cbor::Reader& reader, int level) {
  KdfParams kdf;
  cbor::read_typed_map(reader, level, {"algorithm", "m_kib", "t", "p", "salt", "nonce"}, {0, 1, 2, 3, 4, 5},
                       [&](int index, int in) {
                         switch (index) {
                           case 0:
                             // The maximum given to read_uint matches the field's width, so a
                             // larger number is refused instead of being cut off by the cast.
                             kdf.algorithm = static_cast<uint8_t>(reader.read_uint(in, 0xFF));
                             break;
                           case 1:
                             kdf.m_kib = static_cast<uint32_t>(reader.read_uint(in, UINT32_MAX));
                             break;
                           case 2:
                             kdf.t = static_cast<uint32_t>(reader.read_uint(in, UINT32_MAX));
                             break;
                           case 3:
                             kdf.p = static_cast<uint32_t>(reader.read_uint(in, UINT32_MAX));
                             break;
                           case 4:
                             kdf.salt = fixed_bytes<16>(reader, in);
                             break;
                           case 5:
                             kdf.nonce = fixed_bytes<19>(reader, in);
                             break;
                         }
                       });
  return kdf;
}

// Only kdf, index 2, may be missing. Unknown keys are skipped, but their values must still be
// well-formed and the keys must not repeat.
ContainerHeader decode_header_map(std::string_view region) {
  cbor::Reader reader(region, cbor::SimpleValues::any);
  ContainerHeader header;
  cbor::read_typed_map(reader, 1,
                       {"flags", "compression", "kdf", "frame_len", "manifest_len", "blob_count", "body_len", "digest"},
                       {0, 1, 3, 4, 5, 6, 7}, [&](int index, int in) {
                         switch (index) {
                           case 0:
                             header.flags = static_cast<uint32_t>(reader.read_uint(in, UINT32_MAX));
                             break;
                           case 1: {
                             // UTF-8 needs no check here, since anything but the two exact names
                             // fails.
                             const std::string name = reader.read_text(in, false);
                             if (name == "None")
                               header.compression = Compression::none;
                             else if (name == "Deflate")
                               header.compression = Compression::deflate;
                             else
                               cbor::Reader::fail();
                             break;
                           }
                           case 2:
                             // take_null puts the reader back when the value is not null, so
                             // decode_kdf starts at the same item.
                             if (reader.take_null(in))
                               header.kdf.reset();
                             else
                               header.kdf = decode_kdf(reader, in);
                             break;
                           case 3:
                             header.frame_len = static_cast<uint32_t>(reader.read_uint(in, UINT32_MAX));
                             break;
                           case 4:
                             header.manifest_len = reader.read_uint(in, UINT64_MAX);
                             break;
                           case 5:
                             header.blob_count = static_cast<uint32_t>(reader.read_uint(in, UINT32_MAX));
                             break;
                           case 6:
                             header.body_len = reader.read_uint(in, UINT64_MAX);
                             break;
                           case 7:
                             header.digest = fixed_bytes<32>(reader, in);
                             break;
                         }
                       });
  return header;
}

}  // namespace

// Needs the file's first bytes up to the end of the header; more may follow. Each test relies on
// the ones before it.
Expected<HeaderRead> read_header(std::string_view file_start) {
  // The length is tested first so that memcmp and the reads at offsets 8 and 10 stay inside the
  // input.
  if (file_start.size() < kPrefixLength || std::memcmp(file_start.data(), kMagic, 8) != 0)
    return failure_of(ErrorKind::not_a_project);
  const uint16_t version = static_cast<uint16_t>(read_le(file_start.substr(8), 2));
  if (version != kFormatVersion) return container_failure({ErrorKind::newer_version, version, 0, {}});
  const uint64_t header_length = read_le(file_start.substr(10), 4);
  if (header_length == 0 || header_length > kMaxHeaderLength) return header_malformed("implausible header length");
  // The subtraction cannot wrap, because the input is already known to hold the prefix.
  if (file_start.size() - kPrefixLength < header_length) return header_malformed("truncated before the header ends");
  HeaderRead result;
  try {
    result.header = decode_header_map(file_start.substr(kPrefixLength, header_length));
  } catch (const cbor::Malformed&) {
    return header_malformed("undecodable");
  }
  if (auto valid = validate_header(result.header); !valid) return std::move(valid).take_error();
  // Counted from the start of the file, this is the first byte after the header map.
  result.body_offset = kPrefixLength + header_length;
  return result;
}

// The limits are inclusive. Order matters at the end: manifest_len is bounded before 8 is added to
// it and the sum compared with body_len. A manifest of 100 bytes therefore needs a body of at
// least 108.
Expected<void> validate_header(const ContainerHeader& h) {
  if (h.flags > 7) return header_malformed("unknown flag");
  // Key derivation settings and sealed() must agree: either one without the other is an error.
  if (h.kdf) {
    if (!h.sealed()) return header_malformed("key derivation on a plain container");
    if (h.kdf->algorithm != 1) return header_malformed("unknown key derivation");
    if (h.kdf->m_kib < 8192 || h.kdf->m_kib > 1048576) return header_malformed("implausible memory cost");
    if (h.kdf->t < 1 || h.kdf->t > 16 || h.kdf->p < 1 || h.kdf->p > 8)
      return header_malformed("implausible time or parallelism cost");
  } else if (h.sealed()) {
    return header_malformed("encrypted with no key derivation");
  }
  if (h.frame_len < 1 || h.frame_len > kMaxFrameLength) return header_malformed("implausible frame length");
  if (h.manifest_len < 1 || h.manifest_len > kMaxManifestLength) return implausible(kMaxManifestLength);
  if (h.blob_count > kMaxBlobCount) return implausible(kMaxBlobCount);
  if (h.body_len > kMaxBodyLength) return implausible(kMaxBodyLength);
  // manifest_len is at most 256 MiB here, so the sum cannot overflow.
  if (h.body_len < h.manifest_len + 8) return header_malformed("manifest longer than the body holding it");
  return {};
}

Expected<std::string> encode_header(const ContainerHeader& h) {
  std::string map;
  cbor::Writer w(map);
  // The count must equal the pairs written below. It stays 8 without key derivation, because kdf
  // is then written as null rather than left out.
  w.map(8);
  w.text("flags").uint(h.flags);
  w.text("compression").text(h.compression == Compression::deflate ? "Deflate" : "None");
  w.text("kdf");
  if (h.kdf) {
    const KdfParams& k = *h.kdf;
    w.map(6);
    w.text("algorithm").uint(k.algorithm);
    w.text("m_kib").uint(k.m_kib);
    w.text("t").uint(k.t);
    w.text("p").uint(k.p);
    w.text("salt").bytes({reinterpret_cast<const char*>(k.salt.data()), k.salt.size()});
    w.text("nonce").bytes({reinterpret_cast<const char*>(k.nonce.data()), k.nonce.size()});
  } else {
    w.null();
  }
  w.text("frame_len").uint(h.frame_len);
  w.text("manifest_len").uint(h.manifest_len);
  w.text("blob_count").uint(h.blob_count);
  w.text("body_len").uint(h.body_len);
  // Written last and with a fixed length, so the digest is the final 32 bytes of the returned
  // header. Adding a field after it would move it.
  w.text("digest").bytes({reinterpret_cast<const char*>(h.digest.data()), h.digest.size()});
  // Refuses a map that read_header would reject as too long, and ensures the size fits the 4-byte
  // length field.
  if (map.size() > kMaxHeaderLength) return implausible(kMaxHeaderLength);
  // The explicit count keeps the magic's final zero byte, at which a plain C string would end.
  std::string out(kMagic, 8);
  append_le(out, kFormatVersion, 2);
  append_le(out, map.size(), 4);
  out += map;
  return out;
}

}  // namespace vallix::container
