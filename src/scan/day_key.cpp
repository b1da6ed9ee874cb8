/*
 * Turns Unix seconds into the text of their local calendar day, checking the range first on the
 * UTC day and again on the local year.
 */
#include "scan/day_key.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace vallix {
namespace {

constexpr int64_t kMinYear = -262144;
constexpr int64_t kMaxYear = 262143;

// Days from 1970-01-01 to the given proleptic Gregorian date.
constexpr int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era is 4 and doe is 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr int64_t kMinDay = days_from_civil(kMinYear, 1, 1);
constexpr int64_t kMaxDay = days_from_civil(kMaxYear, 12, 31);

// Rounds down, not toward zero: -1 second over 86400 gives day -1, where plain division gives 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string local_day_key(int64_t seconds) {
  const int64_t day = floor_div(seconds, 86400);
  if (day < kMinDay || day > kMaxDay) return {};
  // localtime_r need not notice a changed TZ by itself.
  tzset();
  const time_t t = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&t, &local)) return {};
  const int64_t year = static_cast<int64_t>(local.tm_year) + 1900;
  // The zone offset can carry an instant near the limit into a year outside it.
  if (year < kMinYear || year > kMaxYear) return {};
  char buffer[32];
  if (year >= 0 && year <= 9999)
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d", static_cast<long long>(year), local.tm_mon + 1,
                  local.tm_mday);
  else
    std::snprintf(buffer, sizeof buffer, "%c%04lld-%02d-%02d", year < 0 ? '-' : '+',
                  static_cast<long long>(std::llabs(year)), local.tm_mon + 1, local.tm_mday);
  return buffer;
}

}  // namespace vallix
