/*
 * Calls a function without root's rights: in place when the process has none, otherwise in a
 * forked child that gives up its groups and user ids first.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>

#include "support/forked_child.h"

namespace vallix::testing {

std::optional<std::string> run_unprivileged(const std::function<std::string()>& body, std::string* why) {
  if (geteuid() != 0) {
    try {
      return body();
    } catch (const std::exception& e) {
      *why = e.what();
      return std::nullopt;
    }
  }
  return run_in_child(
      [&] {
        const uid_t nobody = 65534;
        // The groups must go first, because setresuid gives up the right to change them. Setting
        // the real, effective and saved ids together leaves no way back to root.
        if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
            setresuid(nobody, nobody, nobody) != 0)
          throw std::runtime_error("could not switch to user 65534");
        return body();
      },
      why);
}

}  // namespace vallix::testing
