/*
 * Feeds literal path strings, with no file created, to the extension lookup and to the RAW and
 * HEIC predicates. The first table fixes what counts as an extension; the predicates must then
 * follow the same rules, so a hidden name such as .heic fails there too.
 */
#include "decoding/photo_extensions.h"

#include <gtest/gtest.h>

namespace vallix {
namespace {

TEST(PhotoExtension, LastOrdinaryComponentDecides) {
  struct Case {
    const char* path;
    // An empty string and no value are different results: "name." has an extension of length 0,
    // "noext" has none.
    std::optional<std::string> ext;
  } cases[] = {
      {"IMG_1.JPG", "jpg"},
      {"/a/b/a.Jpeg", "jpeg"},
      {"x.tar.jpg", "jpg"},
      {".heic", std::nullopt},  // hidden name, no extension
      {"photo.heic.jpg", "jpg"},
      {"name.", ""},
      {"noext", std::nullopt},
      {"dir.jpg/", "jpg"},
      {"dir.jpg/.", "jpg"},
      {"a/..", std::nullopt},
      {"/", std::nullopt},
      {"", std::nullopt},
      {"..jpg", "jpg"},
      {"a.J\xC3\x89PG", "j\xC3\x89pg"},  // only ASCII letters are lowered
      {"a.\xFF", std::nullopt},          // not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(file_extension_lower(c.path), c.ext) << c.path;
}

TEST(PhotoExtension, RouteTests) {
  for (const char* raw : {"a.dng", "a.ARW", "a.sr2", "a.srf", "a.Cr2", "a.cr3", "a.nef", "a.nrw", "a.orf", "a.rw2",
                          "a.raf", "a.pef"}) {
    EXPECT_TRUE(is_raw_extension(raw)) << raw;
  }
  // "a.cr22" only begins with a RAW extension, so the whole extension must match.
  for (const char* other : {"a.jpg", "a.tif", "cr2", "a.cr22", "a.", ".cr2"}) EXPECT_FALSE(is_raw_extension(other)) << other;
  EXPECT_TRUE(is_heic_extension("a.HEIC"));
  EXPECT_TRUE(is_heic_extension("a.heif"));
  EXPECT_FALSE(is_heic_extension(".heic"));
  EXPECT_FALSE(is_heic_extension("photo.heic.jpg"));
  EXPECT_FALSE(is_heic_extension("a.avif"));
}

}  // namespace
}  // namespace vallix
