// Lexical path helper: splitting and joining operating-system paths (byte
// strings) by components, without touching the file system.
//
// Every subsystem takes file names, extensions, parents and joins from here so
// that one set of rules holds everywhere:
//   - "/" separates components; repeated and trailing separators are ignored;
//   - a leading "/" is the root component;
//   - "." is dropped, except as the first component of a relative path;
//   - ".." is a component of its own, never a name;
//   - the extension is what follows the name's last dot, unless that dot is
//     the name's first character (".profile" and ".jpg" have none;
//     ".x.jpg" has "jpg"); "name." has the empty extension.
// std::filesystem is not used for this: its operator/ drops the base when the
// right-hand side is absolute, and it treats trailing separators and "." in
// ways that differ from the rules above.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vallix {

enum class PathComponentKind {
  root,     // the leading "/"
  current,  // a leading "." of a relative path
  parent,   // ".."
  normal,   // an ordinary name
};

struct PathComponent {
  PathComponentKind kind;
  std::string_view text;  // a view into the path that was split

  friend bool operator==(const PathComponent& a, const PathComponent& b) {
    return a.kind == b.kind && (a.kind != PathComponentKind::normal || a.text == b.text);
  }
};

// The components of a path in order; empty for an empty path.
std::vector<PathComponent> path_components(std::string_view path);

// The last component when it is an ordinary name; none for "", "/", "." or a
// path ending in "..". "a/b/" and "a/b/." give "b".
std::optional<std::string_view> path_file_name(std::string_view path);

// The bytes after the last dot of the file name, by the rule above; none when
// there is no file name or no such dot.
std::optional<std::string_view> path_extension(std::string_view path);

// The file name without its extension and the dot before it; the whole name
// when it has no extension (".profile" stays ".profile"); none without a name.
std::optional<std::string_view> path_stem(std::string_view path);

// The path without its last component: "/a/b" -> "/a", "/a" -> "/", "a" -> "";
// none for "" and "/". Repeated application walks the lexical ancestors.
std::optional<std::string_view> path_parent(std::string_view path);

// The folder in which a file at `path` is created, as a system call takes it:
// its parent, or "." when that is empty or there is none ("a", "", "/").
std::string containing_folder(std::string_view path);

// `rest` appended below `base` with one separator between them (none when base
// is empty or already ends with "/"). Unlike std::filesystem, an absolute
// `rest` does not replace `base`: it still ends up below it.
std::string path_join(std::string_view base, std::string_view rest);

// True when the components of `base` are the first components of `path`:
// "/a/b/c" starts with "/a/b" and "/a/b/", not with "/a/bc"; a path starts
// with itself.
bool path_starts_with(std::string_view path, std::string_view base);

// True when both paths have the same components ("/a//b/" equals "/a/./b").
bool path_equals(std::string_view a, std::string_view b);

}  // namespace vallix
