/*
 * Finds the pictures folder by reading user-dirs.dirs, parsing its lines, and checking that the
 * named path exists. A matching line is split at its first equals sign, then its value is trimmed,
 * unquoted and expanded before it is accepted. The parser touches no file; default_pictures_folder
 * does the reading and the check.
 */
#include "scan/pictures_folder.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "core/path_text.h"
#include "core/user_dirs.h"

namespace vallix {
namespace {

// A carriage return is removed from the end only, which lets lines ending in CRLF parse.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A shell-style double-quoted value: backslash escapes one character.
std::string unquote(std::string_view value) {
  // A lone quote is shorter than two characters and is returned as it stands.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // The text a\"b gives a"b; a backslash at the very end has nothing to escape and is kept.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> parse_pictures_dir(std::string_view text, const std::string& home) {
  std::optional<std::string> found;
  std::istringstream lines{std::string(text)};
  std::string raw;
  while (std::getline(lines, raw)) {
    std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim(line.substr(0, eq)) != "XDG_PICTURES_DIR") continue;
    std::string value = unquote(trim(line.substr(eq + 1)));
    // With home /home/u, $HOME/Pictures becomes /home/u/Pictures: substr(5) drops $HOME and keeps
    // the slash. $HOMEX/a is not expanded and then fails the absolute path test.
    if (value == "$HOME" || value.starts_with("$HOME/")) value = home + value.substr(5);
    // Later lines win, as when the file is sourced by a shell.
    if (value.starts_with('/')) found = std::move(value);
  }
  return found;
}

std::optional<std::string> default_pictures_folder() {
  auto config = config_home();
  auto home = home_dir();
  if (!config || !home) return std::nullopt;
  std::ifstream in(*config + "/user-dirs.dirs", std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  auto folder = parse_pictures_dir(text.str(), *home);
  struct stat st;
  if (!folder || !is_system_path(*folder) || stat(folder->c_str(), &st) != 0) return std::nullopt;
  return lossy_path_text(*folder);
}

}  // namespace vallix
