// Small helpers shared by the project file tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "project/manifest.h"

namespace vallix::test {

// Bytes from hexadecimal text; spaces are ignored.
inline std::string unhex(std::string_view text) {
  std::string out;
  int high = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// CBOR text head and bytes for a short text.
inline std::string ctext(std::string_view text) {
  std::string out;
  out.push_back(static_cast<char>(0x60 + text.size()));
  out.append(text);
  return out;
}

// A small consistent manifest: one root, `entries` photos, no groups.
inline container::Manifest small_manifest(int entries = 2) {
  container::Manifest m;
  m.name = "Trip";
  m.created = 1700000000;
  m.settings.similarity_threshold = 10;
  m.roots = {"/home/u/Pictures"};
  for (int i = 0; i < entries; ++i) {
    container::Entry e;
    e.path = "2024/IMG_" + std::to_string(i) + ".JPG";
    e.size = 1000 + i;
    e.taken = 1600000000 + i;
    m.entries.push_back(e);
  }
  return m;
}

}  // namespace vallix::test
