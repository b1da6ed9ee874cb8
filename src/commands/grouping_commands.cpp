// The grouping command.
#include "commands/command_group.h"
#include "commands/responders.h"
#include "grouping/regroup_json.h"
#include "grouping/regroup_worker.h"

namespace vallix {
namespace {

// An absent or null `days` reaches the worker as nullopt, which differs from an empty list. Once
// the arguments are read there is no error path: whatever result the worker returns becomes the
// JSON reply.
Reply regroup(AppHandle& app, const ArgReader& args) {
  const uint32_t threshold = args.u32("threshold");
  std::optional<std::vector<std::string>> days = args.optional_text_list("days");
  const bool with_photos = args.boolean("withPhotos");
  const RegroupResult result = regroup_worker(app, threshold, std::move(days), with_photos);
  return reply_json(regroup_result_json(result));
}

constexpr CommandSpec kCommands[] = {
    {"regroup", Runs::task, regroup},
};

}  // namespace

std::span<const CommandSpec> grouping_commands() { return kCommands; }

}  // namespace vallix
