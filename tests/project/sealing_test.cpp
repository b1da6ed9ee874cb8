/*
 * Writes containers with and without a password, then checks what sealing does to the stored bytes
 * and which error text each kind of damage gives. The plain body is cut into frames of 1048576
 * bytes, and each stored frame is 16 bytes longer than its plain part. The container tests write a
 * file, read its header and open it; the last two tests drive the frame sealer and the key
 * derivation directly. The header can be read without the password, which is how the tests find
 * the body and edit stored bytes at known offsets.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/container_error.h"
#include "project/container_header.h"
#include "project/container_open.h"
#include "project/container_write.h"
#include "project/project_test_util.h"
#include "project/sealing.h"

namespace vallix {
namespace {

using container::ContainerHeader;
using test::open_error;

const std::string kAltered = "wrong password, or the file has been altered";

// Writes a sealed file whose plain body is exactly `body_len` bytes: one
// blob fills what the manifest leaves.
std::string sealed_file_of_body(uint64_t body_len, const SecretText& password, size_t* manifest_stored = nullptr) {
  container::Manifest m = test::small_manifest(0);
  // The probe is unsealed and holds one empty blob, so its body_len counts everything except the
  // blob's own bytes. The real file must use the same manifest and also hold exactly one blob, or
  // this overhead would not match.
  auto probe = container::write_container(m, {std::string()}, false, false, nullptr);
  EXPECT_TRUE(probe);
  auto head = container::read_header(*probe);
  const uint64_t fixed = head->header.body_len;  // 8 + manifest + 8 for the empty blob
  if (manifest_stored) *manifest_stored = head->header.manifest_len;
  // body_len must be at least fixed, because the unsigned subtraction would otherwise wrap to a
  // huge size. With an overhead of 200 bytes, a body of 1048576 would get a blob of 1048376.
  std::string blob(body_len - fixed, 'b');
  auto file = container::write_container(m, {blob}, false, false, &password);
  EXPECT_TRUE(file);
  return *file;
}

// A body that ends exactly on a frame boundary gets no empty frame after it: 1048576 + 16 =
// 1048592. One more byte costs a whole second frame overhead: 1048577 + 2 * 16 = 1048609.
TEST(Sealing, FrameBoundaries) {
  const SecretText password("pw");
  const struct {
    uint64_t body_len;
    uint64_t stored_body;
  } cases[] = {
      {1048576, 1048592},  // one full frame, sealed as the last
      {1048577, 1048609},  // a full frame and a one-byte last frame
  };
  for (const auto& c : cases) {
    const std::string file = sealed_file_of_body(c.body_len, password);
    auto head = container::read_header(file);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->header.body_len, c.body_len);
    EXPECT_EQ(file.size() - head->body_offset, c.stored_body);
    auto opened = container::open_container(file, &password);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->blobs.size(), 1u);
    auto plain = container::unseal_body(file, head->header, head->body_offset, &password);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), c.body_len);
  }
}

TEST(Sealing, SealedHeadersCarryNoDigestAndFreshRandomness) {
  const SecretText password("pw");
  const container::Manifest m = test::small_manifest();
  auto first = container::write_container(m, {}, false, false, &password);
  auto second = container::write_container(m, {}, false, false, &password);
  ASSERT_TRUE(first && second);
  // Manifest and password are the same in both files, so the difference comes from values drawn
  // anew for each write, the salt among them.
  EXPECT_NE(*first, *second);
  auto head = container::read_header(*first);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->header.digest, (std::array<uint8_t, 32>{}));
  EXPECT_EQ(head->header.flags, 1u);
  EXPECT_NE(head->header.kdf->salt, container::read_header(*second)->header.kdf->salt);
  EXPECT_EQ(open_error(*first, &password), "ok");
  EXPECT_EQ(open_error(*second, &password), "ok");
}

// The pointer decides whether a file is sealed, not the text behind it. A pointer to an empty
// password seals, while nullptr on opening means no password and is refused.
TEST(Sealing, EmptyPasswordSealsLikeAnyOther) {
  const SecretText empty("");
  auto file = container::write_container(test::small_manifest(), {}, false, false, &empty);
  ASSERT_TRUE(file);
  EXPECT_TRUE(container::read_header(*file)->header.sealed());
  EXPECT_EQ(open_error(*file, &empty), "ok");
  EXPECT_EQ(open_error(*file, nullptr), kAltered);
}

// Sets the little-endian u32 header length and rewrites body_len inside the
// header (same CBOR width), for the "dropped last frame" case.
std::string with_body_len(std::string file, uint64_t old_len, uint64_t new_len) {
  std::string old_bytes, new_bytes;
  // Most significant byte first, as CBOR stores integers: 3145828 is 0x300064 and gives 00 30 00
  // 64, while 3145728 gives 00 30 00 00.
  for (int i = 3; i >= 0; --i) old_bytes.push_back(static_cast<char>((old_len >> (8 * i)) & 0xFF));
  for (int i = 3; i >= 0; --i) new_bytes.push_back(static_cast<char>((new_len >> (8 * i)) & 0xFF));
  // In CBOR, 0x1a announces a four-byte unsigned integer. Both lengths need that width, so that
  // the header keeps its size and the body its offset.
  const std::string key = test::ctext("body_len") + "\x1a";
  const size_t at = file.find(key + old_bytes);
  EXPECT_NE(at, std::string::npos);
  file.replace(at + key.size(), 4, new_bytes);
  return file;
}

TEST(Sealing, TamperingGivesTheOneText) {
  const SecretText password("correct horse");
  const uint64_t body_len = 3 * 1048576 + 100;  // four frames
  const std::string file = sealed_file_of_body(body_len, password);
  const size_t offset = container::read_header(file)->body_offset;
  const size_t stored_frame = 1048576 + 16;

  std::string flipped_flag = file;
  flipped_flag[14 + 7] ^= 0x02;  // flags value: 1 becomes 3 (thumbnails bit)
  // Confirms that the changed byte is the flags value and that the header still parses, so the
  // refusal below comes from opening the file, not from a broken header.
  ASSERT_EQ(container::read_header(flipped_flag)->header.flags, 3u);

  std::string swapped = file;
  // Both pieces come from the untouched file. Taking the second from swapped would copy the same
  // frame back and leave it there twice. The two frames are full and equally long, so no length
  // check can notice the exchange.
  swapped.replace(offset, stored_frame, file.substr(offset + stored_frame, stored_frame));
  swapped.replace(offset + stored_frame, stored_frame, file.substr(offset, stored_frame));

  std::string flipped_body = file;
  flipped_body[offset + 5] ^= 1;

  // Leaves 100 of the last frame's 116 stored bytes. With a password the length mismatch has its
  // own text; without one the common text wins, so the missing password is decided before the
  // length.
  const std::string truncated = file.substr(0, file.size() - 16);
  // Cut after the third full frame and lower body_len to match: the header,
  // and with it the associated data, changed.
  const std::string dropped = with_body_len(file.substr(0, offset + 3 * stored_frame), body_len, 3 * 1048576);

  const SecretText wrong("Correct horse");
  const struct {
    const char* name;
    const std::string* file;
    const SecretText* password;
    std::string error;
  } cases[] = {
      {"intact", &file, &password, "ok"},
      {"wrong password", &file, &wrong, kAltered},
      {"no password", &file, nullptr, kAltered},
      {"flipped flag", &flipped_flag, &password, kAltered},
      {"swapped frames", &swapped, &password, kAltered},
      {"changed body byte", &flipped_body, &password, kAltered},
      {"truncated last frame", &truncated, &password,
       "the project data is malformed: the sealed body is not the length the header declares"},
      {"truncated last frame, no password", &truncated, nullptr, kAltered},
      {"dropped last frame", &dropped, &password, kAltered},
  };
  for (const auto& c : cases) EXPECT_EQ(open_error(*c.file, c.password), c.error) << c.name;
}

TEST(Sealing, FrameSealerStopsAfterItsLastFrame) {
  container::KdfParams kdf;
  kdf.m_kib = 8192;
  kdf.t = 1;
  auto key = container::derive_key("pw", kdf);
  ASSERT_TRUE(key);
  // The key moves into the sealer, so it must not be used here afterwards.
  container::FrameSealer sealer(std::move(*key), kdf.nonce, "ad");
  auto first = container::seal_next_frame(sealer, "abc");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 3u + 16u);
  // Sealing the last frame ends the stream for good: from then on both calls return an error
  // instead of bytes.
  ASSERT_TRUE(container::seal_last_frame(sealer, "d"));
  EXPECT_FALSE(sealer.active());
  EXPECT_EQ(container::seal_next_frame(sealer, "e").error(), "the project data is malformed: stream already finished");
  EXPECT_EQ(container::seal_last_frame(sealer, "e").error(), "the project data is malformed: stream already finished");
}

TEST(Sealing, KeyDerivationRefusals) {
  container::KdfParams kdf;
  kdf.algorithm = 2;
  EXPECT_EQ(container::derive_key("pw", kdf).error(), "the project header is malformed: unknown key derivation");
  // Each refusal needs a single bad field, so the earlier one is put right before the next is
  // broken; an unknown algorithm would otherwise hide the cost error.
  kdf.algorithm = 1;
  kdf.p = 0;
  EXPECT_EQ(container::derive_key("pw", kdf).error(),
            "the project header is malformed: implausible key derivation cost");
  kdf.p = 4;
  kdf.m_kib = 31;
  EXPECT_EQ(container::derive_key("pw", kdf).error(),
            "the project header is malformed: implausible key derivation cost");
}

}  // namespace
}  // namespace vallix
