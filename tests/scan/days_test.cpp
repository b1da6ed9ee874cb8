// The day commands that need no decoding: days, include_photos_in_scan and
// default_photos_library_path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "scan/day_summary.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using testing::EnvOverride;
using testing::TempDir;
using testing::TestApp;

// Without thumb the optional stays unset, which lets a test see the cover fall back to the
// preview. A path with no slash would become the name whole, because npos + 1 wraps to 0.
Record record(const std::string& path, int64_t taken, uint64_t size, bool thumb, bool library = false) {
  Record r;
  r.photo.path = path;
  r.photo.name = path.substr(path.rfind('/') + 1);
  r.photo.taken = taken;
  r.photo.size = size;
  r.photo.preview = path + ".grid.jpg";
  if (thumb) r.photo.thumb = path + ".thumb.jpg";
  r.photo.library = library;
  return r;
}

TEST(DaysCommand, SummarisesTheScanByLocalDay) {
  EnvOverride tz("TZ", std::string("UTC"));
  TestApp t;
  EXPECT_EQ(t.call("days").json, "[]");
  {
    // The guard lives only in this block, so it is gone before days is called again and reads
    // these records.
    auto state = t.app.scan_state.lock();
    const int64_t may1 = 1714521600;
    // Five photos of 10 bytes give the 50 bytes expected below; the one with i == 1 has no
    // thumbnail, so its cover is the grid file.
    for (int i = 0; i < 5; ++i) state->records.push_back(record("/p/" + std::to_string(i), may1 + i, 10, i != 1));
    state->records.push_back(record("/p/lib", may1, 1000, true, /*library=*/true));
    state->records.push_back(record("/p/early", -1, 7, false));
  }
  // The library record's 1000 bytes are left out, the day added last comes first because its key
  // sorts lower, and five photos yield just four covers.
  EXPECT_EQ(t.call("days").json,
            R"([{"key":"1969-12-31","count":1,"bytes":7,"covers":["/p/early.grid.jpg"]},)"
            R"({"key":"2024-05-01","count":5,"bytes":50,"covers":["/p/0.thumb.jpg","/p/1.grid.jpg",)"
            R"("/p/2.thumb.jpg","/p/3.thumb.jpg"]}])");
}

TEST(IncludePhotosInScan, AlwaysAnswersZero) {
  TestApp t;
  // A library path that does not exist still gets 0 and not an error.
  EXPECT_EQ(t.call("include_photos_in_scan", R"({"libraryPath":"/nowhere","onlyDates":[]})").json, "0");
}

TEST(DefaultPhotosLibraryPath, ReadsThePicturesEntryOfUserDirs) {
  TempDir dir;
  mkdir((dir / "home").c_str(), 0755);
  mkdir((dir / "home/Bilder").c_str(), 0755);
  mkdir((dir / "config").c_str(), 0755);
  EnvOverride env;
  // Both variables point into the temporary folder, so the reply depends on the rows below and not
  // on the settings of whoever runs the test.
  env.set("HOME", dir / "home").set("XDG_CONFIG_HOME", dir / "config");
  TestApp t;

  struct {
    std::optional<std::string> file;  // none: no user-dirs.dirs at all
    std::string reply;
  } cases[] = {
      {std::nullopt, "null"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "null"},
      {"# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "\"" + (dir / "home/Bilder") + "\""},
      {"XDG_PICTURES_DIR=\"$HOME/Missing\"\n", "null"},
      {"XDG_PICTURES_DIR=\"" + (dir / "home") + "\"\n", "\"" + (dir / "home") + "\""},
      {"XDG_PICTURES_DIR=\"relative/Bilder\"\n", "null"},
  };
  for (const auto& c : cases) {
    // Removes the file of the previous row, so that a row without one really meets none. The
    // result is ignored because the first row has nothing to remove.
    unlink((dir / "config/user-dirs.dirs").c_str());
    if (c.file) dir.write("config/user-dirs.dirs", *c.file);
    EXPECT_EQ(t.call("default_photos_library_path").json, c.reply) << c.file.value_or("(none)");
  }
}

}  // namespace
}  // namespace vallix
