// Per-file analysis and the preview files: sizes, names, JPEG form, reuse.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "support/image_file_fixtures.h"
#include "pipeline_fixtures.h"
#include "scan/analyse_file.h"
#include "core/preview_files.h"
#include "scan/process_file.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// A file replaced by renaming gets another inode and one rewritten in place another time, so the
// two together show whether anything was written.
struct Stat {
  ino_t inode;
  timespec mtime;
};
Stat stat_of(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_ino, st.st_mtim};
}

// Rebuilds the text behind a preview's name without the code under test: path, the number 2,
// variant, modification time in whole seconds and size. The zeroed st makes an unreadable path end
// in "|0|0".
std::string key_text(const std::string& path, const std::string& variant) {
  struct stat st{};
  ::stat(path.c_str(), &st);
  return path + "|2|" + variant + "|" + std::to_string(st.st_mtim.tv_sec) + "|" + std::to_string(st.st_size);
}

JpegInfo jpeg_at(const std::string& path) { return read_jpeg_info(read_file(path)); }

TEST(ProcessFile, LargeTurnedJpegGetsOnlyAThumbnailOfTheRightFormAndName) {
  ScanHome home;
  const std::string path = home.photo("big.jpg", 6000, 4000, "gradient:red-blue", "-quality 80");
  // The # makes exiftool take 6 as the raw value. It means a quarter turn, so the 6000x4000
  // picture must be reported as 4000x6000.
  ASSERT_TRUE(run("exiftool -q -q -overwrite_original -Orientation#=6 " + quote(path)));
  const auto previews = previews_dir();
  // The folder follows XDG_CACHE_HOME, so it has to be asked for while home is alive.
  ASSERT_EQ(previews, home.previews());

  const Record record = process_file(path, nullptr, previews, std::string("given"));
  const Photo& photo = record.photo;
  EXPECT_EQ(photo.preview, path);  // the JPEG shows itself: no grid file
  EXPECT_EQ(photo.width, 4000u);
  EXPECT_EQ(photo.height, 6000u);
  EXPECT_EQ(record.sha, "given");
  EXPECT_TRUE(record.phash && record.turned && photo.blur && photo.colour);
  ASSERT_TRUE(photo.thumb);
  // The name is checked against the test's own hash first and then against preview_cache_key, so a
  // change to the key in the core alone is noticed.
  EXPECT_EQ(*photo.thumb, home.previews() + "/" + sha256_hex(key_text(path, "thumb")) + ".jpg");
  EXPECT_EQ(*photo.thumb, home.previews() + "/" + preview_cache_key(path, "thumb"));
  EXPECT_EQ(folder_names(home.previews()), std::vector<std::string>{sha256_hex(key_text(path, "thumb")) + ".jpg"});

  const JpegInfo thumb = jpeg_at(*photo.thumb);
  // The long edge shrinks to 320 and the short one follows: 4000 * 320 / 6000 = 213.3, rounded to
  // 213.
  EXPECT_EQ(thumb.width, 213u);
  EXPECT_EQ(thumb.height, 320u);
  EXPECT_EQ(thumb.frame_marker, 0xC0);  // baseline
  // 0x11 for all three components means the colour channels keep full resolution.
  EXPECT_EQ(thumb.sampling, (std::vector<uint8_t>{0x11, 0x11, 0x11}));
  // Equal tables show that the thumbnail was written with quality 75, which the picture size alone
  // would not tell.
  const auto tables = standard_tables(75);
  ASSERT_EQ(thumb.tables.size(), 2u);
  EXPECT_EQ(thumb.tables[0], tables[0]);
  EXPECT_EQ(thumb.tables[1], tables[1]);

  // A second run for the unchanged file writes nothing and names the same file.
  const Stat before = stat_of(*photo.thumb);
  const Record again = process_file(path, nullptr, previews, std::nullopt);
  EXPECT_EQ(again.photo.thumb, photo.thumb);
  const Stat after = stat_of(*photo.thumb);
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);

  // A touched file gets a new name; the old thumbnail stays.
  utimbuf times{1700000000, 1700000000};
  // The modification time is part of the hashed key, so changing it is enough to change the name,
  // even though the content is the same.
  ASSERT_EQ(utime(path.c_str(), &times), 0);
  const Record touched = process_file(path, nullptr, previews, std::nullopt);
  EXPECT_NE(touched.photo.thumb, photo.thumb);
  EXPECT_EQ(folder_names(home.previews()).size(), 2u);
}

TEST(ProcessFile, SizesOfGridAndThumbnailPerKind) {
  ScanHome home;
  // The long edge is limited to 1600 for the grid and 320 for the thumbnail, rounding to the
  // nearest pixel: 1800x600 becomes 1600x533 and 320x107. Smaller pictures keep their size. The
  // TIFF names show that the ending's case doesn't matter.
  struct Case {
    std::string name;
    uint32_t width, height;
    bool grid;  // the web view cannot show the file itself
    uint32_t grid_w, grid_h, thumb_w, thumb_h;
  } cases[] = {
      {"small.png", 300, 200, false, 0, 0, 300, 200},  // never enlarged
      {"wide.webp", 1000, 500, false, 0, 0, 320, 160},
      {"photo.heic", 1800, 600, true, 1600, 533, 320, 107},
      {"scan.tif", 400, 300, true, 400, 300, 320, 240},
      {"scan.TIFF", 3200, 1000, true, 1600, 500, 320, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path;
    if (c.name.ends_with(".heic")) {
      // The HEIC file is encoded by heif-enc from a JPEG drawn first. That source stays in the
      // folder but is not processed here.
      const std::string source = home.photo("heic-source.jpg", c.width, c.height, "gradient:red-blue");
      path = home.photos() + "/" + c.name;
      ASSERT_TRUE(run("heif-enc -q 50 -p preset=ultrafast " + quote(source) + " -o " + quote(path) + " >/dev/null"));
    } else {
      path = home.photo(c.name, c.width, c.height, "gradient:yellow-navy");
    }
    const Record record = process_file(path, nullptr, previews_dir(), std::nullopt);
    EXPECT_EQ(record.photo.width, c.width);
    EXPECT_EQ(record.photo.height, c.height);
    // A fatal check, because the thumbnail path is dereferenced on the next line.
    ASSERT_TRUE(record.photo.thumb);
    const JpegInfo thumb = jpeg_at(*record.photo.thumb);
    EXPECT_EQ(thumb.width, c.thumb_w);
    EXPECT_EQ(thumb.height, c.thumb_h);
    if (c.grid) {
      // The grid and the thumbnail of one photo differ in the variant part of the key, so they get
      // separate files.
      EXPECT_EQ(record.photo.preview, home.previews() + "/" + preview_cache_key(path, "grid"));
      const JpegInfo grid = jpeg_at(record.photo.preview);
      EXPECT_EQ(grid.width, c.grid_w);
      EXPECT_EQ(grid.height, c.grid_h);
      EXPECT_EQ(grid.sampling, (std::vector<uint8_t>{0x11, 0x11, 0x11}));
    } else {
      EXPECT_EQ(record.photo.preview, path);
    }
  }
  // No temporary file may stay behind once the previews are in place.
  for (const std::string& name : folder_names(home.previews())) EXPECT_FALSE(name.ends_with(".part")) << name;
}

TEST(ProcessFile, RawFileTakesItsSizeFromTheTiffWalkAndItsPicturesFromTheRendition) {
  ScanHome home;
  TiffBuilder head;
  // Tags 256 and 257 hold width and height, and 274 holds the orientation. Value 8 is a quarter
  // turn, so the record shows 4000x6000.
  head.add_long(0, 256, 6000);
  head.add_long(0, 257, 4000);
  head.add_short(0, 274, 8);
  auto bytes = head.finish();
  const auto rendition = make_jpeg(home.dir.path(), 1616, 1080, "gradient:white-black");
  // The JPEG is appended after the finished TIFF and no tag points to it, so the code has to find
  // it by itself.
  bytes.insert(bytes.end(), rendition.begin(), rendition.end());
  const std::string path = home.dir.write("photos/shot.cr2", bytes_text(bytes));

  const Record record = process_file(path, nullptr, previews_dir(), std::nullopt);
  EXPECT_EQ(record.photo.width, 4000u);
  EXPECT_EQ(record.photo.height, 6000u);
  EXPECT_EQ(record.photo.kind, "CR2");
  const JpegInfo grid = jpeg_at(record.photo.preview);
  // The 1616x1080 rendition is turned as well before it shrinks: 1080 * 1600 / 1616 = 1069.3 gives
  // 1069 here, and 213.9 gives 214 for the thumbnail.
  EXPECT_EQ(grid.width, 1069u);
  EXPECT_EQ(grid.height, 1600u);
  const JpegInfo thumb = jpeg_at(record.photo.thumb.value());
  EXPECT_EQ(thumb.width, 214u);
  EXPECT_EQ(thumb.height, 320u);
}

TEST(ProcessFile, UndecodableFileAndNoPreviewsFolderShowTheFileItself) {
  ScanHome home;
  const std::string broken = home.dir.write("photos/broken.jpg", "not a picture at all");
  // Failed decoding still gives a record. The analysis fields stay empty, but the size of 20 bytes
  // comes from the file system, and the path serves as preview.
  const Record record = process_file(broken, nullptr, previews_dir(), std::nullopt);
  EXPECT_EQ(record.photo.preview, broken);
  EXPECT_FALSE(record.photo.thumb);
  EXPECT_FALSE(record.photo.blur);
  EXPECT_FALSE(record.photo.colour);
  EXPECT_FALSE(record.phash);
  EXPECT_EQ(record.photo.size, 20u);
  // folder_names also returns an empty list if the folder was never created, so either outcome
  // passes.
  EXPECT_TRUE(folder_names(home.previews()).empty());

  const std::string fine = home.photo("fine.jpg", 640, 480);
  // Without a previews folder the picture is still decoded and measured, which the blur value
  // shows, but no thumbnail is made.
  const Record without = process_file(fine, nullptr, std::nullopt, std::nullopt);
  EXPECT_EQ(without.photo.preview, fine);
  EXPECT_FALSE(without.photo.thumb);
  EXPECT_TRUE(without.photo.blur);
}

// The scan hands over its own metadata read of the file: the record shows
// that read's size and time, and the file is not stat'ed again.
TEST(ProcessFile, TheRecordTakesTheCallersMetadataRead) {
  ScanHome home;
  const std::string path = home.photo("fine.jpg", 640, 480);
  // Both values differ from the real file, so finding them in the record proves where they came
  // from. The width still comes from the picture itself.
  const FileFacts facts{123456, 1600000000};
  const Record record = process_file(path, nullptr, std::nullopt, std::nullopt, &facts);
  EXPECT_EQ(record.photo.size, 123456u);
  EXPECT_EQ(record.photo.taken, 1600000000);
  EXPECT_EQ(record.photo.width, 640u);
  EXPECT_TRUE(record.photo.blur);
}

TEST(PreviewKey, MissingFileCountsAsTimeAndSizeZero) {
  EXPECT_EQ(preview_cache_key("/no/such/a.jpg", "thumb"), sha256_hex("/no/such/a.jpg|2|thumb|0|0") + ".jpg");
  // preview_key_text takes time and size as arguments, so the key's layout can be checked without
  // a file.
  EXPECT_EQ(preview_key_text("/photos/a.jpg", "thumb", 1700000000, 12345), "/photos/a.jpg|2|thumb|1700000000|12345");
  // The path's own bytes are hashed, so names that differ only in bytes that
  // are not UTF-8 (one text, "/no/\uFFFD.jpg") get previews of their own.
  EXPECT_EQ(preview_cache_key("/no/\xff.jpg", "grid"), sha256_hex("/no/\xff.jpg|2|grid|0|0") + ".jpg");
  EXPECT_NE(preview_cache_key("/no/\xff.jpg", "grid"), preview_cache_key("/no/\xfe.jpg", "grid"));
}

TEST(PreviewFiles, AFailedWriteLeavesNoFileBehind) {
  TempDir dir;
  // The folder doesn't exist, so the write fails at once and the system's error text is passed on.
  const std::string target = dir / "missing-folder/x.jpg";
  const std::vector<uint8_t> bytes(100, 7);
  auto written = write_file_replacing(dir / "missing-folder", target, bytes, "thumb");
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error(), "No such file or directory (os error 2)");
  ASSERT_TRUE(write_file_replacing(dir.path(), dir / "x.jpg", bytes, "thumb"));
  // The sole entry is the target, so the temporary file used for writing has gone after a success
  // too.
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"x.jpg"});
  EXPECT_EQ(read_file(dir / "x.jpg").size(), 100u);
}

}  // namespace
}  // namespace vallix
