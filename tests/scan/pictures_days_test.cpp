// photos_days and photos_day_detail on a folder that was never scanned.
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>

#include "core/json/json_writer.h"
#include "core/preview_files.h"
#include "pipeline_fixtures.h"
#include "support/image_file_fixtures.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// Builds the request by hand; an empty date list gives "onlyDates":[], which asks for no day at
// all.
std::string days_args(const std::string& folder, const std::vector<std::string>& dates) {
  std::string out = "{\"libraryPath\":" + json_string(folder) + ",\"onlyDates\":[";
  for (size_t i = 0; i < dates.size(); ++i) out += (i ? "," : "") + json_string(dates[i]);
  return out + "]}";
}

std::string detail_args(const std::string& folder, const std::string& date) {
  return "{\"libraryPath\":" + json_string(folder) + ",\"date\":" + json_string(date) + "}";
}

// The pictures are made once for the suite and shared, so tests must leave them unchanged.
class PicturesDays : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new ScanHome();
    late_ = home_->photo("late.jpg", 48, 32);
    // The option -overwrite_original keeps exiftool from leaving a copy named late.jpg_original in
    // the folder.
    ASSERT_TRUE(run("exiftool -q -q -overwrite_original '-DateTimeOriginal=2024:05:01 23:30:00' " + quote(late_)));
    std::string day;
    // Five photos on one day are one more than the four covers a day shows, so the limit becomes
    // visible.
    for (int i = 0; i < 5; ++i) {
      const std::string p = home_->photo("day/p" + std::to_string(i) + ".jpg", 40, 30);
      day += " " + quote(p);
    }
    ASSERT_TRUE(run("exiftool -q -q -overwrite_original '-DateTimeOriginal=2024:05:01 10:00:00'" + day));
    // No EXIF date: the modification time decides (2024-04-30 12:00 UTC).
    const std::string plain = home_->photo("plain.png", 40, 30);
    // Both fields are set, access time first and modification time second.
    utimbuf times{1714478400, 1714478400};
    ASSERT_EQ(utime(plain.c_str(), &times), 0);
    home_->photo("Library.photoslibrary/hidden.jpg", 40, 30);
  }
  // Deleting the home ends its hold on XDG_CACHE_HOME and its temporary folder before other suites
  // run.
  static void TearDownTestSuite() {
    delete home_;
    home_ = nullptr;
  }

  // A pointer, so that the environment changes when the suite starts and not during static
  // initialisation.
  static ScanHome* home_;
  static std::string late_;
};
ScanHome* PicturesDays::home_ = nullptr;
std::string PicturesDays::late_;

TEST_F(PicturesDays, DaysInTheLocalZoneWithThumbnailCovers) {
  EnvOverride tz("TZ", std::string("Etc/GMT-2"));  // two hours ahead of UTC
  TestApp t;
  const std::string folder = home_->photos();
  // Read after exiftool has rewritten the file, so it matches what the scan sees.
  const std::string size = std::to_string(std::filesystem::file_size(late_));
  // 23:30 recorded, read as UTC, is already the next day two hours east.
  EXPECT_EQ(t.call("photos_days", days_args(folder, {"2024-05-02"})).json,
            "[{\"key\":\"2024-05-02\",\"count\":1,\"bytes\":" + size + ",\"covers\":[" +
                json_string(home_->previews() + "/" + preview_cache_key(late_, "thumb")) + "]}]");

  const Reply all = t.call("photos_days", days_args(folder, {"2024-04-30", "2024-05-01", "2024-05-02", "2030-01-01"}));
  ASSERT_TRUE(all.ok);
  const size_t first = all.json.find("\"key\":\"2024-04-30\",\"count\":1");
  const size_t second = all.json.find("\"key\":\"2024-05-01\",\"count\":5");
  const size_t third = all.json.find("\"key\":\"2024-05-02\"");
  // The days must come in ascending order. A failed find gives npos, the largest size_t, so the
  // comparisons catch a missing first or second day, and the third needs its own check.
  EXPECT_TRUE(first < second && second < third && third != std::string::npos) << all.json;
  // Four covers for the five photos of 1 May, each a thumbnail file.
  const std::string may = all.json.substr(second, third - second);
  size_t covers = 0;
  // A cover is recognised by the previews folder at the start of its path. Searching on from p + 1
  // avoids finding the same one again.
  for (size_t p = may.find(home_->previews()); p != std::string::npos; p = may.find(home_->previews(), p + 1)) ++covers;
  EXPECT_EQ(covers, 4u) << may;

  EXPECT_EQ(t.call("photos_days", days_args(folder, {})).json, "[]");
  // A photo library package given as the folder itself yields an empty list and not an error.
  EXPECT_EQ(t.call("photos_days", days_args(home_->photos() + "/Library.photoslibrary", {"2024-05-01"})).json, "[]");
  EXPECT_EQ(t.call("photos_days", days_args(home_->photos() + "/nope", {"2024-05-01"})).json,
            error_json("not a directory"));
  // An existing file gets the same error as a missing folder.
  EXPECT_EQ(t.call("photos_days", days_args(late_, {"2024-05-01"})).json, error_json("not a directory"));
}

// In this zone 23:30 on 1 May becomes 01:30 on 2 May, while the 10:00 photos move to 12:00 and
// stay on 1 May.
TEST_F(PicturesDays, DetailGivesThePhotoRecordsOfExactlyThatDay) {
  EnvOverride tz("TZ", std::string("Etc/GMT-2"));
  TestApp t;
  const std::string folder = home_->photos();
  const Reply detail = t.call("photos_day_detail", detail_args(folder, "2024-05-02"));
  ASSERT_TRUE(detail.ok);
  EXPECT_TRUE(detail.json.starts_with("[{\"path\":" + json_string(late_))) << detail.json;
  EXPECT_NE(detail.json.find("\"thumb\":" + json_string(home_->previews() + "/" + preview_cache_key(late_, "thumb"))),
            std::string::npos);
  EXPECT_EQ(detail.json.find("},{"), std::string::npos);  // one photo

  const Reply may = t.call("photos_day_detail", detail_args(folder, "2024-05-01"));
  size_t photos = 0;
  // The opening brace is part of the search text, so one hit stands for one photo record.
  for (size_t p = may.json.find("{\"path\""); p != std::string::npos; p = may.json.find("{\"path\"", p + 1)) ++photos;
  EXPECT_EQ(photos, 5u);

  // Dates are compared in their padded form, so 2024-5-2 matches no day and gives an empty list.
  EXPECT_EQ(t.call("photos_day_detail", detail_args(folder, "2024-5-2")).json, "[]");
  EXPECT_EQ(t.call("photos_day_detail", detail_args(home_->photos() + "/nope", "2024-05-02")).json,
            error_json("not a directory"));
}

}  // namespace
}  // namespace vallix
