// Commands about the application itself.
#include "commands/command_group.h"
#include "commands/responders.h"
#include "core/app_info.h"

namespace vallix {
namespace {

// The product's page on the public review site; opened unchanged.
constexpr const char kReviewPageUrl[] = "https://www.trustpilot.com/evaluate/vallix.app";

Reply app_version(AppHandle&, const ArgReader&) { return reply_text(kAppVersion); }

Reply open_review(AppHandle& app, const ArgReader&) {
  Expected<void> opened = app.opener().open_url(kReviewPageUrl);
  if (!opened) return reply_error(opened.error());
  return reply_text("trustpilot");
}

constexpr CommandSpec kCommands[] = {
    {"app_version", Runs::main, app_version},
    {"open_review", Runs::main, open_review},
};

}  // namespace

std::span<const CommandSpec> app_commands() { return kCommands; }

}  // namespace vallix
