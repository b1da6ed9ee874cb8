/*
 * Checks how the header at the front of a project file is encoded, read and validated. A file
 * starts with a 14-byte prefix that gives the format version and the length of the CBOR map after
 * it. The tests build such files by hand, from prefix() and from Pairs, whose members are encoded
 * key and value pairs, and compare the error text of read_header. Field limits are tested apart
 * from the encoding, by passing changed ContainerHeader values straight to validate_header.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/cbor_writer.h"
#include "project/container_header.h"
#include "project/project_test_util.h"

namespace vallix {
namespace {

using container::ContainerHeader;
using test::ctext;
using test::unhex;

// A small valid header that the cases start from. body_len is the least that fits a manifest of
// 300 bytes, 300 + 8 for the length stored in front of it. The digest bytes all differ, so a
// shifted or reordered copy would show.
ContainerHeader example_header() {
  ContainerHeader h;
  h.manifest_len = 300;
  h.body_len = 308;
  for (int i = 0; i < 32; ++i) h.digest[i] = static_cast<uint8_t>(i);
  return h;
}

// Eight bytes of magic, then the version in two bytes and the map length in four, both with the
// low byte first. Version 1 and length 129 give 01 00 81 00 00 00.
std::string prefix(uint16_t version, uint32_t length) {
  // The length is passed because the magic ends in a zero byte, which a plain C string would lose.
  std::string out("VALLIX\x1a\x00", 8);
  out.push_back(static_cast<char>(version & 0xFF));
  out.push_back(static_cast<char>(version >> 8));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  return out;
}

std::string with_prefix(const std::string& map) { return prefix(1, map.size()) + map; }

// The header map with its pairs given as encoded CBOR, so that a case can
// drop, repeat, retype or add any of them.
struct Pairs {
  // Key and value are encoded together, so clearing the string drops the whole pair and map()
  // lowers its count.
  std::string flags = ctext("flags") + unhex("00");
  std::string compression = ctext("compression") + ctext("Deflate");
  std::string kdf = ctext("kdf") + unhex("f6");
  // The head 1a announces four bytes: 0x00100000 is 1048576, or 1 MiB.
  std::string frame_len = ctext("frame_len") + unhex("1a00100000");
  std::string manifest_len = ctext("manifest_len") + unhex("19012c");
  std::string blob_count = ctext("blob_count") + unhex("00");
  // 0x0134 is 308, the 0x012c (300) of manifest_len plus 8.
  std::string body_len = ctext("body_len") + unhex("190134");
  // 58 20 announces a byte string of 32 bytes.
  std::string digest = ctext("digest") + unhex("5820") + std::string(32, '\x07');
  std::string extra;  // encoded extra pairs
  // Has to be set along with extra: map() does not look inside the encoded bytes, and a wrong
  // number would make the map itself malformed.
  int extra_pairs = 0;

  // Joins the pairs in a fixed order behind a one-byte map head. That head has room for counts up
  // to 23; the cases here reach 10 at most.
  std::string map() const {
    std::string all = flags + compression + kdf + frame_len + manifest_len + blob_count + body_len + digest + extra;
    int count = 8 + extra_pairs;
    for (const std::string* p :
         {&flags, &compression, &kdf, &frame_len, &manifest_len, &blob_count, &body_len, &digest})
      if (p->empty()) --count;
    return std::string(1, static_cast<char>(0xA0 + count)) + all;
  }
};

// Turns success into the text ok, so that accepted and refused files can share one table.
std::string read_error(const std::string& file) {
  auto result = container::read_header(file);
  return result ? "ok" : result.error();
}

// Pins the encoded form byte for byte at both ends, then reads it back. A change in key order or
// integer width fails here even if the reader would still accept the result.
TEST(ContainerHeader, UnsealedExampleIsTheDocumentedBytes) {
  auto bytes = container::encode_header(example_header());
  ASSERT_TRUE(bytes);
  const std::string map = bytes->substr(14);
  ASSERT_EQ(map.size(), 129u);
  EXPECT_EQ(bytes->substr(0, 14), prefix(1, 129));
  const std::string begins = unhex("a8") + ctext("flags") + unhex("00") + ctext("compression") + ctext("Deflate") +
                             ctext("kdf") + unhex("f6") + ctext("frame_len") + unhex("1a00100000") +
                             ctext("manifest_len") + unhex("19012c");
  EXPECT_EQ(map.substr(0, begins.size()), begins);
  // The digest pair comes last and takes 41 bytes: 7 for the key, 2 for the byte string head and
  // 32 for the digest.
  EXPECT_EQ(map.substr(129 - 41, 9), ctext("digest") + unhex("5820"));
  auto read = container::read_header(*bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->header, example_header());
  // The body starts right after prefix and map, 14 + 129.
  EXPECT_EQ(read->body_offset, 143u);
}

// The one-byte null of kdf gives way to a map of 77 bytes, hence 76 more. The flags value grows
// from 0 to 1 but still takes one byte.
TEST(ContainerHeader, SealedExampleIsSeventySixBytesLonger) {
  ContainerHeader h = example_header();
  h.flags = 1;
  h.kdf = container::KdfParams{};
  auto bytes = container::encode_header(h);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size() - 14, 129u + 76u);
  const std::string kdf = unhex("a6") + ctext("algorithm") + unhex("01") + ctext("m_kib") + unhex("1a00020000") +
                          ctext("t") + unhex("03") + ctext("p") + unhex("01") + ctext("salt") + unhex("50") +
                          std::string(16, '\0') + ctext("nonce") + unhex("53") + std::string(19, '\0');
  EXPECT_EQ(kdf.size(), 77u);
  EXPECT_NE(bytes->find(ctext("kdf") + kdf), std::string::npos);
  auto read = container::read_header(*bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->header, h);
}

// The map is valid in these cases, so the answer depends on the prefix and the declared length.
// Version 0 gets the same message as version 2, since any version but 1 is refused in these cases.
// A length of 65536 is accepted, 65537 is not.
TEST(ContainerHeader, PrefixAndLengthCases) {
  const std::string good = Pairs().map();
  std::string lower = with_prefix(good);
  lower.replace(0, 6, "vallix");
  std::string long_region = prefix(1, 65536) + good;
  long_region.resize(14 + 65536, '\0');  // bytes after the map are not looked at
  const struct {
    const char* name;
    std::string file;
    const char* error;
  } cases[] = {
      {"13 bytes", with_prefix(good).substr(0, 13), "not a Vallix project file"},
      {"lower-case magic", lower, "not a Vallix project file"},
      {"version 2", prefix(2, good.size()) + good,
       "this project was made by a newer Vallix (format 2, this build reads up to 1)"},
      {"version 0", prefix(0, good.size()) + good,
       "this project was made by a newer Vallix (format 0, this build reads up to 1)"},
      {"header length 0", prefix(1, 0) + good, "the project header is malformed: implausible header length"},
      {"header length 65537", prefix(1, 65537) + good, "the project header is malformed: implausible header length"},
      {"header length 65536", long_region, "ok"},
      {"region shorter than declared", prefix(1, good.size() + 1) + good,
       "the project header is malformed: truncated before the header ends"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.file), c.error) << c.name;
}

TEST(ContainerHeader, DecodingCases) {
  const std::string undecodable = "the project header is malformed: undecodable";
  // Changes one thing in a fresh set of pairs and computes the prefix again, so the declared
  // length always matches and an error comes from the map.
  auto variant = [](auto change) {
    Pairs p;
    change(p);
    return with_prefix(p.map());
  };
  const std::string good = Pairs().map();
  const struct {
    const char* name;
    std::string file;
    std::string error;
  } cases[] = {
      {"region ends inside the map", prefix(1, 20) + good.substr(0, 20), undecodable},
      {"repeated flags", variant([](Pairs& p) {
         // The flags pair appears twice and the count is raised to nine, so the map is well formed
         // and fails for the repetition.
         p.extra = p.flags;
         p.extra_pairs = 1;
       }),
       undecodable},
      {"missing digest", variant([](Pairs& p) { p.digest.clear(); }), undecodable},
      {"31-byte digest", variant([](Pairs& p) { p.digest = ctext("digest") + unhex("581f") + std::string(31, 'x'); }),
       undecodable},
      {"flags 2^32", variant([](Pairs& p) { p.flags = ctext("flags") + unhex("1b0000000100000000"); }), undecodable},
      {"negative flags", variant([](Pairs& p) { p.flags = ctext("flags") + unhex("20"); }), undecodable},
      {"lower-case compression", variant([](Pairs& p) { p.compression = ctext("compression") + ctext("deflate"); }),
       undecodable},
      {"an array in place of the map", prefix(1, 1) + unhex("80"), undecodable},
      {"repeated unknown key", variant([](Pairs& p) {
         // A repeated key is refused even when the key is one that would otherwise be skipped.
         p.extra = ctext("x") + unhex("00") + ctext("x") + unhex("01");
         p.extra_pairs = 2;
       }),
       undecodable},
      {"integer key", variant([](Pairs& p) {
         // Key 0 with value 0: a map key has to be a string here.
         p.extra = unhex("0000");
         p.extra_pairs = 1;
       }),
       undecodable},
      {"unknown key skipped", variant([](Pairs& p) {
         // The value a1616101 is a map of its own, {"a": 1}, so skipping has to step over the
         // nested item as a whole.
         p.extra = ctext("later") + unhex("a1616101");
         p.extra_pairs = 1;
       }),
       "ok"},
      {"kdf absent", variant([](Pairs& p) { p.kdf.clear(); }), "ok"},
      {"kdf undefined", variant([](Pairs& p) { p.kdf = ctext("kdf") + unhex("f7"); }), "ok"},
      {"any simple value skipped", variant([](Pairs& p) {
         // f0 is simple value 16, which the header accepts although the stricter basic_only
         // setting of the reader refuses it.
         p.extra = ctext("s") + unhex("f0");
         p.extra_pairs = 1;
       }),
       "ok"},
      {"byte-string key", variant([](Pairs& p) { p.flags = unhex("45") + "flags" + unhex("00"); }), "ok"},
      {"tagged key and value", variant([](Pairs& p) { p.flags = unhex("d818") + ctext("flags") + unhex("c100"); }),
       "ok"},
      {"digest as indefinite bytes", variant([](Pairs& p) {
         // Two chunks of 16 bytes, closed by ff, are joined to the 32 bytes a digest needs.
         p.digest =
             ctext("digest") + unhex("5f50") + std::string(16, 'a') + unhex("50") + std::string(16, 'b') + unhex("ff");
       }),
       "ok"},
      {"bignum body_len", variant([](Pairs& p) { p.body_len = ctext("body_len") + unhex("c2420134"); }), "ok"},
      {"bytes after the map", prefix(1, good.size() + 3) + good + unhex("ffffff"), "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.file), c.error) << c.name;
}

TEST(ContainerHeader, ValidationCasesInOrder) {
  // Validates the struct directly, with no encoding between, so values that could not come out of
  // a well-formed file by accident are easy to try.
  auto error_of = [](auto change) {
    ContainerHeader h = example_header();
    change(h);
    auto valid = container::validate_header(h);
    return valid ? std::string("ok") : valid.error();
  };
  // A sealed header whose otherwise valid key derivation is changed.
  auto kdf_error_of = [&](auto change) {
    // Starts from a sealed header with default parameters, which passes, so that the changed
    // parameter is the one fault.
    return error_of([&](ContainerHeader& h) {
      h.flags = 1;
      h.kdf = container::KdfParams{};
      change(*h.kdf);
    });
  };
  using container::KdfParams;
  const std::string header = "the project header is malformed: ";
  const std::string implausible_manifest = "the file declares more data than is plausible (limit 268435456 bytes)";
  const struct {
    const char* name;
    std::string error;
    std::string expected;
  } cases[] = {
      {"flags 8", error_of([](ContainerHeader& h) { h.flags = 8; }), header + "unknown flag"},
      {"kdf on a plain file", error_of([](ContainerHeader& h) { h.kdf = KdfParams{}; }),
       header + "key derivation on a plain container"},
      {"algorithm 2", kdf_error_of([](KdfParams& k) { k.algorithm = 2; }), header + "unknown key derivation"},
      {"m_kib 8191", kdf_error_of([](KdfParams& k) { k.m_kib = 8191; }), header + "implausible memory cost"},
      {"m_kib 1 GiB", kdf_error_of([](KdfParams& k) { k.m_kib = 1048576; }), "ok"},
      {"t 17", kdf_error_of([](KdfParams& k) { k.t = 17; }), header + "implausible time or parallelism cost"},
      {"p 9", kdf_error_of([](KdfParams& k) { k.p = 9; }), header + "implausible time or parallelism cost"},
      {"sealed without kdf", error_of([](ContainerHeader& h) { h.flags = 1; }),
       header + "encrypted with no key derivation"},
      {"frame_len 0", error_of([](ContainerHeader& h) { h.frame_len = 0; }), header + "implausible frame length"},
      {"frame_len 16 MiB + 1", error_of([](ContainerHeader& h) { h.frame_len = 16777217; }),
       header + "implausible frame length"},
      {"manifest_len 0", error_of([](ContainerHeader& h) { h.manifest_len = 0; }), implausible_manifest},
      {"manifest_len 256 MiB + 1", error_of([](ContainerHeader& h) {
         // The body is raised to 1 GiB so that the manifest, at 256 MiB + 1, would still fit in
         // it; otherwise the rule on manifest and body could be the one broken.
         h.manifest_len = 268435457;
         h.body_len = 1ull << 30;
       }),
       implausible_manifest},
      {"blob_count 2,000,001", error_of([](ContainerHeader& h) { h.blob_count = 2000001; }),
       "the file declares more data than is plausible (limit 2000000 bytes)"},
      {"body_len 2 TiB + 1", error_of([](ContainerHeader& h) { h.body_len = 2199023255553; }),
       "the file declares more data than is plausible (limit 2199023255552 bytes)"},
      {"body_len manifest + 7", error_of([](ContainerHeader& h) { h.body_len = 307; }),
       header + "manifest longer than the body holding it"},
      {"body_len manifest + 8", error_of([](ContainerHeader& h) { h.body_len = 308; }), "ok"},
      {"flags 8 and frame_len 0: first rule wins", error_of([](ContainerHeader& h) {
         // Both fields are wrong. Flags are checked before the frame length, and the error names
         // the first rule broken.
         h.flags = 8;
         h.frame_len = 0;
       }),
       header + "unknown flag"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error, c.expected) << c.name;
}

}  // namespace
}  // namespace vallix
