/*
 * Turns times into batch folder names and back, and makes the folders. The two readers differ:
 * batch_time answers 0 for text it cannot read and accepts a plus sign, while is_valid_batch_id
 * refuses a plus and does not check the range.
 */
#include "trash/trash_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/user_dirs.h"
#include "trash/step_hook.h"

namespace vallix {

Expected<std::string> trash_dir() {
  auto data = app_data_dir();
  if (!data) return fail(kUnknownPath);
  return path_join(*data, "trash");
}

int64_t current_batch_millis() {
  using namespace std::chrono;
  // floor, not duration_cast: a time before 1970 still rounds down.
  return floor<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string batch_id_text(int64_t when) { return std::to_string(when); }

int64_t batch_time(std::string_view batch_id) {
  std::string_view digits = batch_id;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  // Parsed with its sign, so that the most negative value is still in range.
  const std::string text = (negative ? "-" : "") + std::string(digits);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits beyond 64 bits end here: 9223372036854775808 gives 0, while the same digits with a
  // minus sign are still read.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

bool is_valid_batch_id(std::string_view batch_id) {
  if (!batch_id.empty() && batch_id[0] == '-') batch_id.remove_prefix(1);
  if (batch_id.empty()) return false;
  for (char c : batch_id)
    if (c < '0' || c > '9') return false;
  return true;
}

Expected<BatchFolder> create_batch_folder(const std::string& trash, int64_t when) {
  if (!is_system_path(trash)) return fail(kNulInPath);
  std::error_code ec;
  std::filesystem::create_directories(trash, ec);
  if (ec) return fail(os_error_text(ec.value()));
  // mkdir both tests and claims the name in one step, so two callers cannot get the same folder.
  // If 1000 and 1001 exist, the batch becomes 1002, with id and path rebuilt together.
  for (;; ++when) {
    BatchFolder batch{batch_id_text(when), path_join(trash, batch_id_text(when))};
    if (::mkdir(batch.path.c_str(), 0777) == 0) {
      trash_step("batch folder made");
      return batch;
    }
    if (errno != EEXIST) return fail(last_os_error_text());
  }
}

}  // namespace vallix
