// EXIF date texts ("2021:07:04 18:30:00") as seconds since 1970.
//
// The recorded wall-clock time is counted as UTC: no offset tag and no local
// time zone take part, so a photo's time is the same on every machine. The
// arithmetic is the proleptic Gregorian calendar in integers (never mktime,
// which reads the process's time zone and is not thread-safe with setenv).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vallix {

// Days from 1970-01-01 to the civil date (negative before it).
int64_t days_from_civil(int64_t year, unsigned month, unsigned day);

// Seconds since 1970-01-01 00:00:00 UTC of the wall-clock time read as UTC.
int64_t seconds_from_civil(int64_t year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                           unsigned second);

// The first 19 characters of text read as YYYY<s>MM<s>DD HH:MM:SS, with <s>
// the date separator: exactly four digits of year and two of each other field,
// a real calendar date and a time of day from 00:00:00 to 23:59:59. Absent for
// a shorter text or anything else.
std::optional<int64_t> parse_exif_datetime(std::string_view text, char date_separator);

struct ExifData;

// DateTimeOriginal (tag 36867) of the primary image's Exif directory: an
// ASCII value whose first string has at least 19 characters reading
// YYYY:MM:DD HH:MM:SS with a real date and time. Blanks-and-colons (the EXIF
// form of an unknown date), dashes or any other form give none.
std::optional<int64_t> exif_date_taken(const ExifData& exif);

}  // namespace vallix
