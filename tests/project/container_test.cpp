/*
 * Checks whole project files, from writing to opening. Some tests send a manifest and blobs
 * through write_container and open_container and compare what comes back; others build the body by
 * hand, wrap it with file_around and compare the error text. The order of the checks is part of
 * what is tested, since a file with several faults must give one fixed answer. The last tests hold
 * decompression and the declared blob count to their limits.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <chrono>
#include <string>

#include "project/cbor_writer.h"
#include "project/container_header.h"
#include "project/container_open.h"
#include "project/container_write.h"
#include "project/project_test_util.h"
#include "project/raw_deflate.h"

namespace vallix {
namespace {

using container::ContainerHeader;

using test::file_around;
using test::le64;
using test::open_error;

std::string deflated_manifest() {
  std::string encoded;
  container::encode_manifest(test::small_manifest(), encoded);
  return container::deflate_raw(encoded);
}

TEST(Container, WritesAndOpensWithBlobs) {
  container::Manifest m = test::small_manifest();
  // These are positions in the blobs list below, which also holds an empty blob to show that a
  // length of zero survives the trip.
  m.entries[0].thumbnail = 0;
  m.entries[0].original = 1;
  m.entries[1].thumbnail = 2;
  const std::vector<std::string> blobs = {"thumb", std::string(5000, 'o'), ""};
  const SecretText pw("pw");
  // The cast gives both list elements the same pointer type, which the loop needs. The null
  // pointer writes a plain file, the other a sealed one.
  for (const SecretText* password : {static_cast<const SecretText*>(nullptr), &pw}) {
    auto file = container::write_container(m, blobs, true, true, password);
    ASSERT_TRUE(file) << file.error();
    auto opened = container::open_container(*file, password);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->manifest, m);
    EXPECT_EQ(opened->blobs, blobs);
    // The password adds flag 1 to the 6 that the two true arguments give.
    EXPECT_EQ(opened->header.flags, password ? 7u : 6u);
  }
}

TEST(Container, NoBlobsGiveABodyOfLengthAndManifest) {
  auto file = container::write_container(test::small_manifest(), {}, false, false, nullptr);
  ASSERT_TRUE(file);
  const ContainerHeader h = container::read_header(*file)->header;
  EXPECT_EQ(h.blob_count, 0u);
  // The 8 is the manifest length, stored once more at the start of the body.
  EXPECT_EQ(h.body_len, 8 + h.manifest_len);
  EXPECT_EQ(h.flags, 0u);
  EXPECT_FALSE(h.kdf);
}

TEST(Container, WriterRefusesTooManyBlobsBeforeCheckingTheManifest) {
  container::Manifest bad = test::small_manifest();
  bad.roots.clear();  // would fail the manifest check
  // One more than the limit. The strings are empty, so it is their number that is refused, not
  // their size.
  const std::vector<std::string> blobs(2000001);
  EXPECT_EQ(container::write_container(bad, blobs, false, false, nullptr).error(),
            "the file declares more data than is plausible (limit 2000000 bytes)");
  // The same manifest without blobs shows that it really is bad, and that the blob count was
  // checked first above.
  EXPECT_EQ(container::write_container(bad, {}, false, false, nullptr).error(), "the project data could not be read");
}

TEST(Container, BodyCases) {
  const std::string manifest = deflated_manifest();
  const uint64_t mlen = manifest.size();
  // The body layout: the manifest length in 8 bytes, the manifest, then for each blob its length
  // in 8 bytes and its data.
  const std::string good_body = le64(mlen) + manifest + le64(3) + "abc";
  const std::string good = file_around(good_body, mlen, 1);

  std::string appended = good + "x";
  std::string changed = good;
  // Flips one bit of the blob data. Lengths still agree, so nothing but the digest can tell.
  changed.back() ^= 1;
  const std::string stored_manifest_error = "the project data is malformed: ";
  // Faults are placed in the lengths: one blob of 3 bytes declared as 4 runs past the end, and a
  // second declared blob with just 4 bytes left has no room for its 8-byte length.
  const struct {
    const char* name;
    std::string file;
    std::string error;
  } cases[] = {
      {"good", good, "ok"},
      {"one byte appended", appended, stored_manifest_error + "the body is not the length the header declares"},
      {"one body byte changed", changed, "the file is damaged and cannot be trusted"},
      {"first length disagrees", file_around(le64(mlen - 1) + manifest + le64(3) + "abc", mlen, 1),
       stored_manifest_error + "manifest length disagrees with the header"},
      {"blob length 2^64-1", file_around(le64(mlen) + manifest + le64(UINT64_MAX) + "abc", mlen, 1),
       stored_manifest_error + "offset overflows"},
      {"blob length one past the end", file_around(le64(mlen) + manifest + le64(4) + "abc", mlen, 1),
       stored_manifest_error + "a declared length runs past the end"},
      {"length cut short", file_around(le64(mlen) + manifest + le64(3) + "abc" + "1234", mlen, 2),
       stored_manifest_error + "truncated where a length was expected"},
      {"trailing byte", file_around(good_body + "x", mlen, 1),
       stored_manifest_error + "trailing data after the last blob"},
      {"manifest not deflate", file_around(le64(4) + "abcd" + le64(0), 4, 1), "the project data could not be read"},
      {"stored manifest that decodes to garbage",
       file_around(le64(4) + "\x81\x01\x02\x03", 4, 0, container::Compression::none),
       "the project data could not be read"},
      // A bad manifest is reported before a bad blob list.
      {"bad manifest and bad blob", file_around(le64(4) + "abcd" + le64(UINT64_MAX), 4, 1),
       "the project data could not be read"},
  };
  for (const auto& c : cases) EXPECT_EQ(open_error(c.file), c.error) << c.name;
}

TEST(Container, UnsealedDigestOutranksAMalformedBody) {
  // The streamed opener sees the blob lengths before the digest; the answer
  // must still be the one a check of the whole body first would give.
  const std::string manifest = deflated_manifest();
  std::string file = file_around(le64(manifest.size()) + manifest + le64(UINT64_MAX), manifest.size(), 1);
  // This is the top byte of the blob length, which stays far beyond the end of the file. Both
  // faults are present and the digest error must win.
  file.back() ^= 1;
  EXPECT_EQ(open_error(file), "the file is damaged and cannot be trusted");
}

using test::zero_bomb;

TEST(Container, DeflateBombStopsAtTheLimitQuickly) {
  const std::string bomb = zero_bomb(513);
  EXPECT_LT(bomb.size(), 1u << 20);
  // Shows that the helper counts in MiB and that output of exactly the limit is allowed.
  EXPECT_EQ(container::inflate_raw(zero_bomb(3), 3 << 20)->view().size(), 3u << 20);
  const std::string file = file_around(le64(bomb.size()) + bomb, bomb.size(), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(open_error(file), "the project data could not be read");
  // Not a timing assertion of the suite's speed: a bomb must not be inflated
  // without end, so allow generous room on a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// Going over the limit is a failure, not a shortened result: 4096 bytes pass with a limit of 4096
// and fail with 4095. A stream cut by one byte fails as well, while bytes after its end are
// ignored.
TEST(Container, InflateLimitIsExact) {
  const std::string exact(4096, 'a');
  const std::string stored = container::deflate_raw(exact);
  EXPECT_EQ(container::inflate_raw(stored, 4096)->view(), exact);
  EXPECT_FALSE(container::inflate_raw(stored, 4095));
  EXPECT_FALSE(container::inflate_raw(stored.substr(0, stored.size() - 1), 1 << 20));
  EXPECT_EQ(container::inflate_raw(stored + "trailing", 1 << 20)->view(), exact);
}

TEST(Container, TwoMillionAndOneDeclaredBlobsStopAtTheHeader) {
  ContainerHeader h;
  h.manifest_len = 10;
  // 10 + 8, so the lengths agree and the blob count is the one thing wrong.
  h.body_len = 18;
  h.blob_count = 2000001;
  // encode_header does not validate; the reader refuses before any body byte.
  const std::string file = *container::encode_header(h);
  EXPECT_EQ(open_error(file), "the file declares more data than is plausible (limit 2000000 bytes)");
}

}  // namespace
}  // namespace vallix
