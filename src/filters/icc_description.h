// The description of an ICC colour profile, read only as far as the LUT
// import needs it: to refuse a reference picture that an editor exported in
// another colour space than sRGB. The profile comes from the picture, so it
// is outside input: every offset is checked in 64-bit arithmetic before any
// byte is read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vallix::lut {

// The text of the profile's first "desc" tag, of type "desc" (ASCII/UTF-8,
// trailing NULs removed) or "mluc" (its first record, UTF-16BE); none when
// the profile has no such tag or it cannot be read.
std::optional<std::string> icc_description(std::span<const uint8_t> profile);

// True when the profile is sRGB as far as its description tells: none, or
// one that lower-cased contains "srgb" or "61966-2".
bool icc_is_srgb(const std::optional<std::string>& description);

// True when the profile's header names the RGB colour space: only such a
// profile describes the 8-bit RGB pixels of a rendered or saved picture.
bool is_rgb_profile(std::span<const uint8_t> profile);

}  // namespace vallix::lut
