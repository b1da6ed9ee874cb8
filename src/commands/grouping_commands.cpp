// The grouping command.
#include "commands/command_group.h"
#include "commands/responders.h"

namespace vallix {
namespace {

Reply regroup(AppHandle&, const ArgReader& args) {
  args.u32("threshold");
  args.optional_text_list("days");
  args.boolean("withPhotos");
  return reply_not_available("regroup");
}

constexpr CommandSpec kCommands[] = {
    {"regroup", Runs::task, regroup},
};

}  // namespace

std::span<const CommandSpec> grouping_commands() { return kCommands; }

}  // namespace vallix
