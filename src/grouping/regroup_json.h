// The regroup reply as the page receives it:
// {"photos":[...],"groups":[{"indices":[..],"suggested":n,"kind":"..",
// "similarity":n,"reason":".."|null},..],"reclaimable_bytes":n,"total_files":n}
#pragma once

#include <string>

#include "grouping/photo_group.h"

namespace vallix {

std::string regroup_result_json(const RegroupResult& result);

}  // namespace vallix
