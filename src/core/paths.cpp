#include "core/paths.h"

namespace vallix {
namespace {

// Splits off components one at a time, from either end, by the rules in the
// header. File-name tests run once per walked file, so the common questions
// (last component) are answered without building a vector.
class ComponentCursor {
 public:
  explicit ComponentCursor(std::string_view path) : path_(path), end_(path.size()) {
    if (!path.empty() && path[0] == '/') body_ = 1;
  }

  // The last component not yet taken, or none when only the root (if any) is left.
  std::optional<PathComponent> take_back() {
    while (true) {
      while (end_ > body_ && path_[end_ - 1] == '/') --end_;
      if (end_ <= body_) return std::nullopt;
      size_t start = path_.rfind('/', end_ - 1);
      start = start == std::string_view::npos ? 0 : start + 1;
      if (start < body_) start = body_;
      const std::string_view text = path_.substr(start, end_ - start);
      end_ = start;
      if (text == ".") {
        // Kept only as the very first component of a relative path.
        if (start == 0) return PathComponent{PathComponentKind::current, text};
        continue;
      }
      if (text == "..") return PathComponent{PathComponentKind::parent, text};
      return PathComponent{PathComponentKind::normal, text};
    }
  }

  bool rooted() const { return body_ == 1; }

 private:
  std::string_view path_;
  size_t end_;
  size_t body_ = 0;
};

}  // namespace

std::vector<PathComponent> path_components(std::string_view path) {
  std::vector<PathComponent> out;
  if (!path.empty() && path[0] == '/') out.push_back({PathComponentKind::root, path.substr(0, 1)});
  size_t i = out.empty() ? 0 : 1;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    const std::string_view text = path.substr(i, j - i);
    if (text.empty()) {
      // a repeated separator
    } else if (text == ".") {
      if (i == 0) out.push_back({PathComponentKind::current, text});
    } else if (text == "..") {
      out.push_back({PathComponentKind::parent, text});
    } else {
      out.push_back({PathComponentKind::normal, text});
    }
    i = j + 1;
  }
  return out;
}

std::optional<std::string_view> path_file_name(std::string_view path) {
  ComponentCursor cursor(path);
  const auto last = cursor.take_back();
  if (!last || last->kind != PathComponentKind::normal) return std::nullopt;
  return last->text;
}

std::optional<std::string_view> path_extension(std::string_view path) {
  const auto name = path_file_name(path);
  if (!name) return std::nullopt;
  const size_t dot = name->rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name->substr(dot + 1);
}

std::optional<std::string_view> path_stem(std::string_view path) {
  const auto name = path_file_name(path);
  if (!name) return std::nullopt;
  const size_t dot = name->rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  return name->substr(0, dot);
}

std::optional<std::string_view> path_parent(std::string_view path) {
  ComponentCursor cursor(path);
  if (!cursor.take_back()) return std::nullopt;  // "" or "/"
  // What is left ends where the component before the last one ends.
  if (const auto before = cursor.take_back()) {
    const size_t end = static_cast<size_t>(before->text.data() - path.data()) + before->text.size();
    return path.substr(0, end);
  }
  return cursor.rooted() ? path.substr(0, 1) : path.substr(0, 0);
}

std::string containing_folder(std::string_view path) {
  const auto parent = path_parent(path);
  return parent && !parent->empty() ? std::string(*parent) : std::string(".");
}

std::string path_join(std::string_view base, std::string_view rest) {
  std::string out;
  out.reserve(base.size() + 1 + rest.size());
  out.append(base);
  if (!base.empty() && base.back() != '/') out += '/';
  out.append(rest);
  return out;
}

bool path_starts_with(std::string_view path, std::string_view base) {
  const auto p = path_components(path);
  const auto b = path_components(base);
  if (b.size() > p.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (!(p[i] == b[i])) return false;
  return true;
}

bool path_equals(std::string_view a, std::string_view b) { return path_components(a) == path_components(b); }

}  // namespace vallix
