// The local calendar day of an instant, as every day view and the grouping
// day filter key it: "%Y-%m-%d" in the local time zone (TZ, else
// /etc/localtime, else UTC).
#pragma once

#include <cstdint>
#include <string>

namespace vallix {

// Years 0..9999 print as four digits; others with a sign and at least four
// digits ("+10000-01-01", "-0001-12-31"). An instant outside the calendar's
// range (about 262,000 years either side of year 0) has the empty key.
std::string local_day_key(int64_t seconds_since_epoch);

}  // namespace vallix
