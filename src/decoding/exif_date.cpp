/*
 * Turns an EXIF date text into a count of seconds with integer arithmetic alone. The text is
 * checked for form and calendar range first, because the conversion functions themselves accept
 * their arguments unchecked.
 */
#include "decoding/exif_date.h"

#include "decoding/exif_reader.h"

namespace vallix {

int64_t days_from_civil(int64_t year, unsigned month, unsigned day) {
  // Howard Hinnant's algorithm: years counted from March, in 400-year eras.
  year -= month <= 2;
  // Division truncates toward zero, so negative years are shifted to round down: year -1 gives
  // -400 / 400 = era -1, and yoe becomes 399, within 0 ... 399.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  // With March as month 0, the leap day falls at the end of the year. The formula gives the days
  // before each month: 0 for March, (153 + 2) / 5 = 31 for April.
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 counts as year 1969: era 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

int64_t seconds_from_civil(int64_t year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                           unsigned second) {
  return days_from_civil(year, month, day) * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
}

std::optional<int64_t> parse_exif_datetime(std::string_view text, char date_separator) {
  if (text.size() < 19) return std::nullopt;
  // Position of each field's first digit and its width.
  auto field = [&](size_t at, size_t width, unsigned* out) {
    unsigned v = 0;
    for (size_t i = at; i < at + width; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + static_cast<unsigned>(text[i] - '0');
    }
    *out = v;
    return true;
  };
  if (text[4] != date_separator || text[7] != date_separator || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  unsigned year, month, day, hour, minute, second;
  if (!field(0, 4, &year) || !field(5, 2, &month) || !field(8, 2, &day) || !field(11, 2, &hour) ||
      !field(14, 2, &minute) || !field(17, 2, &second)) {
    return std::nullopt;
  }
  // The month must be in range before it indexes kDays below.
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1u : 0u)) return std::nullopt;
  return seconds_from_civil(year, month, day, hour, minute, second);
}

}  // namespace vallix

namespace vallix {

std::optional<int64_t> exif_date_taken(const ExifData& exif) {
  const ExifEntry* entry = exif.find(ExifDirectory::Exif, kTagDateTimeOriginal);
  if (!entry) return std::nullopt;
  auto strings = entry->ascii_strings();
  if (strings.empty()) return std::nullopt;
  return parse_exif_datetime(strings.front(), ':');
}

}  // namespace vallix
