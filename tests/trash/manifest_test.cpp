/*
 * Pins down the manifest, the JSON list that ties each stored file of a trash batch to its
 * original path. The tests fix the exact text written, the names given to stored files, both
 * element forms the reader takes and the wording and position of its errors. The last one goes
 * through the disk, writing a manifest twice in one folder and reading it back.
 */
#include "trash/manifest.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vallix {
namespace {

TEST(Manifest, TextIsLaidOutExactly) {
  EXPECT_EQ(manifest_text({}), "[]");
  const std::vector<ManifestEntry> entries = {
      {"/p/a \"b\"\\c.jpg", "0_a \"b\"\\c.jpg", std::nullopt},
      {"/p/é/\x01\x1f\b\t\n\f\r.jpg", "1_x", "/cache/prev/1.jpg"},
  };
  EXPECT_EQ(manifest_text(entries),
            "[\n"
            "  {\n"
            "    \"original\": \"/p/a \\\"b\\\"\\\\c.jpg\",\n"
            "    \"stored\": \"0_a \\\"b\\\"\\\\c.jpg\",\n"
            "    \"preview\": null\n"
            "  },\n"
            "  {\n"
            "    \"original\": \"/p/é/\\u0001\\u001f\\b\\t\\n\\f\\r.jpg\",\n"
            "    \"stored\": \"1_x\",\n"
            "    \"preview\": \"/cache/prev/1.jpg\"\n"
            "  }\n"
            "]");
  // Reading the text back must undo every escape and turn null into an empty preview.
  auto back = parse_manifest(manifest_text(entries));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, entries);
}

TEST(Manifest, StoredNames) {
  // The index in front keeps two photos of the same name from different folders apart within one
  // batch.
  EXPECT_EQ(stored_name(0, "/a/IMG_1.jpg"), "0_IMG_1.jpg");
  EXPECT_EQ(stored_name(1, "/b/IMG_1.jpg"), "1_IMG_1.jpg");
  // A path whose last part is no file name, such as "/" or "..", leaves just the index and the
  // underscore.
  EXPECT_EQ(stored_name(7, "/"), "7_");
  EXPECT_EQ(stored_name(2, "/a/.."), "2_");
}

TEST(Manifest, ReaderAcceptsBothElementForms) {
  // An array element may leave out the preview. An object may have its keys in any order, and an
  // unknown key is skipped with its whole value.
  auto read = parse_manifest(R"( [ ["/a/x.jpg", "0_x.jpg"], ["/a/y.jpg", "1_y.jpg", "/p.jpg"],
      {"stored": "2_z.jpg", "extra": [1, {}], "original": "/a/z.jpg", "preview": null} ] )");
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->size(), 3u);
  EXPECT_EQ((*read)[0], (ManifestEntry{"/a/x.jpg", "0_x.jpg", std::nullopt}));
  EXPECT_EQ((*read)[1], (ManifestEntry{"/a/y.jpg", "1_y.jpg", "/p.jpg"}));
  EXPECT_EQ((*read)[2], (ManifestEntry{"/a/z.jpg", "2_z.jpg", std::nullopt}));
  EXPECT_TRUE(parse_manifest("[]")->empty());
}

// Columns count from 1 and point at the last character read. In [["/a", "../x"]] the second string
// fills columns 9 to 14, so its error is at column 14, the closing quote.
TEST(Manifest, ReaderErrorsNameLineAndColumn) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
      {"[\n  {\"original\": \"/a\"}\n]", "missing field `stored` at line 2 column 20"},
      {"[5]", "invalid type: integer `5`, expected struct ManifestEntry at line 1 column 2"},
      {"[[\"/a\"]]", "invalid length 1, expected struct ManifestEntry with 3 elements at line 1 column 7"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"[{\"original\": \"/a\", \"original\": \"/b\", \"stored\": \"0_a\"}]",
       "duplicate field `original` at line 1 column 30"},
      // A manifest can never send a file out of its batch or to a relative place.
      {"[[\"/a\", \"../x\"]]", "invalid value: string \"../x\", expected a file name at line 1 column 14"},
      {"[[\"/a\", \"..\"]]", "invalid value: string \"..\", expected a file name at line 1 column 12"},
      {"[[\"/a\", \"\"]]", "invalid value: string \"\", expected a file name at line 1 column 10"},
      {"[[\"a/b\", \"0_b\"]]", "invalid value: string \"a/b\", expected an absolute path at line 1 column 7"},
      {"[[\"/a\\u0000b\", \"0_b\"]]",
       "invalid value: string \"/a\\0b\", expected an absolute path at line 1 column 13"},
  };
  for (const Case& c : cases) {
    auto read = parse_manifest(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error(), c.error) << c.text;
  }
}

TEST(Manifest, WrittenAtomicallyWithoutLeftovers) {
  testing::TempDir dir;
  ASSERT_TRUE(write_manifest(dir.path(), {{"/a/x.jpg", "0_x.jpg", std::nullopt}}));
  // The second write must replace the longer first text completely, so the file holds just "[]".
  ASSERT_TRUE(write_manifest(dir.path(), {}));
  EXPECT_EQ(testing::read_file(dir / "manifest.json"), "[]");
  auto read = read_manifest(dir.path());
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->empty());
  // A missing batch folder is an error; the writer does not create it.
  EXPECT_FALSE(write_manifest(dir / "missing", {}));
}

}  // namespace
}  // namespace vallix
