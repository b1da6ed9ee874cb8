#include "platform/url_scope.h"

#include <array>
#include <optional>
#include <string>

#include "core/hex_text.h"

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

// A field name as the mail program reads it: percent escapes decoded, ASCII
// letters in lower case. Absent when an escape is broken.
std::optional<std::string> field_name(std::string_view text) {
  std::string name;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_digit_value(text[i + 1]), low = hex_digit_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    name += c;
  }
  return name;
}

// A mail link may fill in a message (address, subject, text, copies) but
// never more: fields such as "attach" would have the mail program send a
// local file. Every field after the "?" must be one of the four below.
bool mail_fields_allowed(std::string_view url) {
  const size_t question = url.find('?');
  if (question == std::string_view::npos) return true;
  std::string_view query = url.substr(question + 1);
  if (query.find('?') != std::string_view::npos) return false;
  while (true) {
    const size_t amp = query.find('&');
    std::string_view field = query.substr(0, amp);
    std::optional<std::string> name = field_name(field.substr(0, field.find('=')));
    if (!name || (*name != "subject" && *name != "body" && *name != "cc" && *name != "bcc")) return false;
    if (amp == std::string_view::npos) return true;
    query.remove_prefix(amp + 1);
  }
}

}  // namespace

bool opener_allows_url(std::string_view url) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  static constexpr std::array<std::string_view, 4> kAllowed = {"http://", "https://", "mailto:", "tel:"};
  for (std::string_view prefix : kAllowed) {
    if (!starts_with_ignoring_case(url, prefix) || url.size() <= prefix.size()) continue;
    return prefix != "mailto:" || mail_fields_allowed(url);
  }
  return false;
}

}  // namespace vallix
