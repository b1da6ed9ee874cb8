// Runs a piece of a test in a forked child, for conditions that must not
// reach the test process itself: another user, or a limit on file sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vallix::testing {

// The text `body` returns in a forked child, or none with *why set when the
// child threw (its message becomes *why) or ended abnormally.
std::optional<std::string> run_in_child(const std::function<std::string()>& body, std::string* why);

// `body` in a forked child whose files cannot grow beyond `bytes`: a write
// past the limit fails with "File too large" (the signal it would raise is
// ignored), as a full disk fails a write part-way.
std::optional<std::string> run_with_file_size_limit(uint64_t bytes, const std::function<std::string()>& body,
                                                    std::string* why);

}  // namespace vallix::testing
