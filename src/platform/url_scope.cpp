#include "platform/url_scope.h"

#include <array>

namespace vallix {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool opener_allows_url(std::string_view url) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  static constexpr std::array<std::string_view, 4> kAllowed = {"http://", "https://", "mailto:", "tel:"};
  for (std::string_view prefix : kAllowed) {
    if (starts_with_ignoring_case(url, prefix) && url.size() > prefix.size()) return true;
  }
  return false;
}

}  // namespace vallix
