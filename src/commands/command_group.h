// Each subsystem's commands are listed beside their handlers; the table joins
// these groups.
#pragma once

#include <span>

#include "commands/command_table.h"

namespace vallix {

std::span<const CommandSpec> app_commands();
std::span<const CommandSpec> scan_commands();
std::span<const CommandSpec> grouping_commands();
std::span<const CommandSpec> trash_commands();
std::span<const CommandSpec> filter_commands();
std::span<const CommandSpec> project_commands();

}  // namespace vallix
