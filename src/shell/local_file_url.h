// Local files reach the page as asset://localhost/<path>, the whole path
// percent-encoded as one URI component ("/" as %2F), so a name holding "#",
// "?" or spaces survives the trip. This reads the path back out of such an
// address.
#pragma once

#include <string>
#include <string_view>

#include "core/expected.h"

namespace vallix {

inline constexpr std::string_view kLocalFileScheme = "asset";

// The absolute file path named by an asset:// address. The host must be
// "localhost" (or empty). Everything after the first "/" of the path is
// percent-decoded; a raw "?" or "#" ends the path, as in any address, which
// is why the page encodes them. Fails for a missing or relative path, a
// malformed escape, and an encoded NUL.
Expected<std::string> local_file_path_from_url(std::string_view url);

}  // namespace vallix
