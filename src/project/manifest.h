// The manifest of a project file: the findings of one scan as one CBOR map
// with a fixed key order (name, created, settings, roots, entries, groups).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"

namespace vallix::container {

// One generic CBOR data item (an entry's `extra` or `bad_shot` value), kept
// as its validated encoded bytes, tags in front included: a manifest of many
// one-byte items must not turn into a tree of objects many times its size.
struct CborValue {
  std::string encoded;
  bool operator==(const CborValue&) const = default;
};

struct ProjectSettings {
  uint32_t similarity_threshold = 0;
  double blur_threshold = 0.0;
  double face_threshold = 0.0;
  bool operator==(const ProjectSettings&) const = default;
};

struct Entry {
  uint32_t root = 0;
  std::string path;  // relative to the root, "/"-separated
  uint64_t size = 0;
  std::optional<std::string> sha;
  std::optional<std::string> phash;
  int64_t taken = 0;
  std::optional<double> blur;
  std::optional<CborValue> bad_shot;
  std::optional<CborValue> extra;
  bool kept = true;
  std::optional<uint32_t> thumbnail;  // blob indices
  std::optional<uint32_t> original;
  bool operator==(const Entry&) const = default;
};

struct Group {
  std::vector<uint32_t> members;  // entry indices
  uint32_t suggested = 0;         // position within members
  std::string kind;
  bool operator==(const Group&) const = default;
};

struct Manifest {
  std::string name;
  int64_t created = 0;
  ProjectSettings settings;
  std::vector<std::string> roots;
  std::vector<Entry> entries;
  std::vector<Group> groups;
  bool operator==(const Manifest&) const = default;
};

// Appends the manifest's CBOR to `out`. Cannot fail.
void encode_manifest(const Manifest& manifest, std::string& out);

// Reads one manifest from the start of `bytes` (bytes after it are ignored);
// every failure is kind 8, "the project data could not be read".
Expected<Manifest> decode_manifest(std::string_view bytes);

}  // namespace vallix::container
