/*
 * Matches the origin as a prefix, then its next character, so longer host names fail.
 */
#include "shell/page_policy.h"

namespace vallix {

bool is_app_url(std::string_view url) {
  if (url.substr(0, kAppOrigin.size()) != kAppOrigin) return false;
  std::string_view rest = url.substr(kAppOrigin.size());
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

}  // namespace vallix
