// Runs a piece of a test as an ordinary user. Root reads and deletes what
// permission bits forbid, so failures of that kind can only be shown without
// it: when the test runs as root, `body` runs in a forked child as user and
// group 65534; otherwise it runs in place.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vallix::testing {

// The text `body` returns, or none with *why set when it could not run or
// threw (its message becomes *why).
std::optional<std::string> run_unprivileged(const std::function<std::string()>& body, std::string* why);

}  // namespace vallix::testing
