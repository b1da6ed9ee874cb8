// The identity of a model file as the caches of its results record it: the
// SHA-256 of its bytes. Another model file, or the same path with other
// bytes, gives another identity, so results of one model are never taken
// for another's; a byte-identical copy (a reinstall) keeps them.
#pragma once

#include <optional>
#include <string>

namespace vallix {

// The similarity model's path in the resource folder `resource_dir`; none
// when there is no resource folder.
std::optional<std::string> similarity_model_file(const std::string& resource_dir);

// The identity of the file at `path`, or none when it is not a regular file
// that can be read. The digest of the last file asked for is kept while the
// file's metadata stays as it was, so asking again costs one stat.
std::optional<std::string> model_file_id(const std::string& path);

}  // namespace vallix
