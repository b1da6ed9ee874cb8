/*
 * Checks how Unix seconds become a local calendar day, written as a text key. One table pairs TZ
 * values with instants near midnight and far years, setting TZ before each call; the other test
 * pins UTC and finds where keys give way to an empty string.
 */
#include "scan/day_key.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/env_override.h"

namespace vallix {
namespace {

using testing::EnvOverride;

TEST(LocalDayKey, FollowsTheLocalZone) {
  struct Case {
    const char* tz;
    int64_t seconds;
    const char* key;
  } cases[] = {
      {"UTC", 0, "1970-01-01"},
      {"UTC", -1, "1969-12-31"},
      {"UTC", 1714521600, "2024-05-01"},
      // 23:30 UTC on 1 May is already 2 May two hours east of Greenwich.
      {"Etc/GMT-2", 1714606200, "2024-05-02"},
      {"UTC", 1714606200, "2024-05-01"},
      {"Pacific/Kiritimati", 1714521600 - 1, "2024-05-01"},
      {"America/St_Johns", 1714521600 + 2 * 3600, "2024-04-30"},
      {"America/St_Johns", 1714521600 + 3 * 3600, "2024-05-01"},
      {"UTC", 253402300800, "+10000-01-01"},
      {"UTC", -62135596800 - 86400, "0000-12-31"},
      {"UTC", -62167219200 - 1, "-0001-12-31"},
  };
  // America/St_Johns is two and a half hours behind UTC in May, so 02:00 UTC is still 23:30 on 30
  // April, while 03:00 UTC is 00:30 on 1 May.
  for (const Case& c : cases) {
    EnvOverride tz("TZ", std::string(c.tz));
    EXPECT_EQ(local_day_key(c.seconds), c.key) << c.tz << " " << c.seconds;
  }
}

TEST(LocalDayKey, OutsideTheCalendarIsEmpty) {
  EnvOverride tz("TZ", std::string("UTC"));
  EXPECT_EQ(local_day_key(std::numeric_limits<int64_t>::max()), "");
  EXPECT_EQ(local_day_key(std::numeric_limits<int64_t>::min()), "");
  // The last representable day still has its key.
  EXPECT_EQ(local_day_key(8210298412800 - 1), "+262143-12-31");
  EXPECT_EQ(local_day_key(8210298412800), "");
}

}  // namespace
}  // namespace vallix
