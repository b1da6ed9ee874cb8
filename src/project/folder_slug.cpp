// Folder slugs. See folder_slug.h.
#include "project/folder_slug.h"

namespace vallix::portable {
namespace {

void trim_dashes(std::string& s) {
  const size_t first = s.find_first_not_of('-');
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  s = s.substr(first, s.find_last_not_of('-') - first + 1);
}

}  // namespace

std::string folder_slug(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.push_back(static_cast<char>(c));
    } else {
      // One character of any other kind: skip the rest of its UTF-8 bytes.
      while (c >= 0xC0 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
      if (out.empty() || out.back() != '-') out.push_back('-');
    }
  }
  trim_dashes(out);
  // Only ASCII is left, so 48 bytes are 48 characters.
  if (out.size() > 48) out.resize(48);
  trim_dashes(out);
  return out.empty() ? "project" : out;
}

}  // namespace vallix::portable
