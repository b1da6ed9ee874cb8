/*
 * Joins the groups into one table, built on the first call and never changed afterwards, so the
 * entry pointers from `find_command` stay valid for running tasks. With duplicate names, the
 * earlier group's entry wins.
 */
#include "commands/command_table.h"

#include <vector>

#include "commands/command_group.h"

namespace vallix {

std::span<const CommandSpec> command_table() {
  static const std::vector<CommandSpec> table = [] {
    std::vector<CommandSpec> all;
    for (auto group : {app_commands(), scan_commands(), grouping_commands(), trash_commands(),
                       filter_commands(), project_commands()})
      all.insert(all.end(), group.begin(), group.end());
    return all;
  }();
  return table;
}

const CommandSpec* find_command(std::string_view name) {
  for (const CommandSpec& entry : command_table())
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace vallix
