/*
 * Turns raw EXIF entries into the values the program shows and stores: display text, camera model,
 * position, time and orientation. exif_facts gathers them from one parsed block, and a fact that
 * is absent or unusable stays empty without affecting the others. The model text is built from the
 * same quoted form as the display text and then trimmed. exif_taken reads a file itself and needs
 * only the date.
 */
#include "decoding/exif_facts.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "decoding/byte_source.h"
#include "decoding/exif_date.h"
#include "decoding/exif_reader.h"
#include "decoding/orientation.h"

namespace vallix {
namespace {

void append_quoted(std::string& out, const std::string& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // The unsigned type keeps bytes above 0x7F from turning negative, which would break the range
  // test and the kHex index. Byte 0xE9 comes out as \xe9, so the result is plain ASCII.
  for (unsigned char c : value) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c <= 0x7E) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += '"';
}

template <class T>
void append_number(std::string& out, T value) {
  char buffer[64];
  // to_chars ignores the locale, so the decimal sign is always a point, and it writes the shortest
  // digits that read back as the same float or double.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Leading and trailing double quotes, then leading and trailing white space.
std::string trim_model(std::string text) {
  auto trim = [&](auto is_cut) {
    size_t start = 0, end = text.size();
    while (start < end && is_cut(text[start])) ++start;
    while (end > start && is_cut(text[end - 1])) --end;
    text = text.substr(start, end - start);
  };
  // Quotes go first, so blanks inside them are reached by the second pass: "AB " in quotes becomes
  // AB. Blanks outside the quotes would shield them from the first pass.
  trim([](char c) { return c == '"'; });
  trim([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; });
  return text;
}

}  // namespace

std::string exif_display_text(const ExifEntry& entry) {
  std::string out;
  auto separate = [&](size_t i) {
    if (i) out += ", ";
  };
  if (entry.type == kExifAscii) {
    auto strings = entry.ascii_strings();
    for (size_t i = 0; i < strings.size(); ++i) {
      separate(i);
      append_quoted(out, strings[i]);
    }
    return out;
  }
  // The loads below index straight into the value, so it must hold count elements of the type's
  // size.
  const uint8_t* v = entry.value.data();
  const bool be = entry.big_endian;
  for (size_t i = 0; i < entry.count; ++i) {
    separate(i);
    switch (entry.type) {
      case kExifByte:
      case kExifUndefined: append_number(out, unsigned{v[i]}); break;
      case kExifSByte: append_number(out, int{static_cast<int8_t>(v[i])}); break;
      case kExifShort: append_number(out, unsigned{load_u16(v + 2 * i, be)}); break;
      case kExifSShort: append_number(out, int{static_cast<int16_t>(load_u16(v + 2 * i, be))}); break;
      case kExifLong:
      case kExifIfd: append_number(out, load_u32(v + 4 * i, be)); break;
      case kExifSLong: append_number(out, static_cast<int32_t>(load_u32(v + 4 * i, be))); break;
      case kExifRational:
      case kExifSRational: {
        // Numerator and denominator are printed as stored, neither reduced nor divided: 10/50
        // stays 10/50, and a zero denominator does no harm.
        const uint32_t n = load_u32(v + 8 * i, be), d = load_u32(v + 8 * i + 4, be);
        if (entry.type == kExifRational) {
          append_number(out, n);
          out += '/';
          append_number(out, d);
        } else {
          append_number(out, static_cast<int32_t>(n));
          out += '/';
          append_number(out, static_cast<int32_t>(d));
        }
        break;
      }
      case kExifFloat: {
        float f;
        const uint32_t bits = load_u32(v + 4 * i, be);
        std::memcpy(&f, &bits, 4);
        append_number(out, f);
        break;
      }
      case kExifDouble: {
        // The two 32-bit words are joined by file order: the first is the high half in big-endian
        // data and the low half in little-endian data. For 1.0 in big-endian, 0x3FF00000 and 0
        // give 0x3FF0000000000000.
        const uint64_t bits = uint64_t{load_u32(v + 8 * i, be)} << (be ? 32 : 0) |
                              uint64_t{load_u32(v + 8 * i + 4, be)} << (be ? 0 : 32);
        double d;
        std::memcpy(&d, &bits, 8);
        append_number(out, d);
        break;
      }
      default: break;
    }
  }
  return out;
}

std::optional<std::string> exif_camera_model(const ExifData& exif) {
  const ExifEntry* entry = exif.find(ExifDirectory::Primary, kTagModel);
  if (!entry) return std::nullopt;
  std::string text;
  if (entry->type == kExifAscii) {
    // A fixed-length field padded with NULs reads as several strings; the
    // model is the first one that holds anything.
    for (const auto& s : entry->ascii_strings()) {
      if (!s.empty()) {
        // Quoting escapes unprintable bytes; trim_model then removes the surrounding quotes.
        append_quoted(text, s);
        break;
      }
    }
  } else {
    text = exif_display_text(*entry);
  }
  text = trim_model(std::move(text));
  // A model made only of blanks trims down to nothing and counts as absent.
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<double> exif_gps_coordinate(const ExifData& exif, uint16_t value_tag, uint16_t reference_tag,
                                          char negative_letter) {
  const ExifEntry* entry = exif.find(ExifDirectory::Gps, value_tag);
  // rational_at is dereferenced below without a test, so the type and the three parts are checked
  // first.
  if (!entry || entry->type != kExifRational || entry->count < 3) return std::nullopt;
  auto part = [&](size_t i) {
    auto [n, d] = *entry->rational_at(i);
    return static_cast<double>(n) / static_cast<double>(d);
  };
  // Degrees, minutes and seconds: 48/1, 30/1, 36/1 gives 48 + 0.5 + 0.01 = 48.51.
  const double value = (part(0) + part(1) / 60.0) + part(2) / 3600.0;
  // A zero denominator makes a part infinite or NaN, which ends here as no coordinate.
  if (!std::isfinite(value)) return std::nullopt;
  const ExifEntry* reference = exif.find(ExifDirectory::Gps, reference_tag);
  if (!reference) return value;
  auto strings = reference->ascii_strings();
  // Only a first string of exactly the one letter negates the value; a missing or different
  // reference leaves it positive.
  const bool negative = !strings.empty() && strings.front().size() == 1 && strings.front()[0] == negative_letter;
  return negative ? -value : value;
}

int64_t exif_taken(const std::string& path, int64_t fallback) {
  auto exif = read_exif(path);
  if (!exif) return fallback;
  // The fallback serves both a file without readable EXIF and one whose date is missing or
  // malformed.
  return exif_date_taken(*exif).value_or(fallback);
}

ExifFacts exif_facts(const ExifData& exif) {
  ExifFacts facts;
  facts.orientation = exif_orientation(exif);
  facts.taken = exif_date_taken(exif);
  auto lat = exif_gps_coordinate(exif, kTagGpsLatitude, kTagGpsLatitudeRef, 'S');
  auto lon = exif_gps_coordinate(exif, kTagGpsLongitude, kTagGpsLongitudeRef, 'W');
  // Latitude and longitude are kept together or not at all. Exactly 0, 0 counts as no position,
  // while 0, 10 is kept, and the limits of 90 and 180 degrees are themselves allowed.
  if (lat && lon && !(*lat == 0.0 && *lon == 0.0) && std::fabs(*lat) <= 90.0 && std::fabs(*lon) <= 180.0) {
    facts.lat = lat;
    facts.lon = lon;
  }
  facts.device = exif_camera_model(exif);
  return facts;
}

}  // namespace vallix
