/*
 * Calls done itself, before returning, when the path cannot be resolved, and otherwise passes it
 * on to the opener.
 */
#include "trash/reveal_file.h"

#include "core/canonical_path.h"

namespace vallix {

void reveal_file(Opener& opener, const std::string& path, Opener::Done done) {
  auto resolved = canonical_path(path);
  if (!resolved) return done(std::move(resolved).take_error());
  opener.show_item(*resolved, std::move(done));
}

}  // namespace vallix
