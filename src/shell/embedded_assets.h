// The interface's built files (index.html, scripts, styles, fonts), compiled
// into the program as a GResource at build time. Nothing is read from disk
// at run time; a request of the page is answered from this table.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>
#include <string_view>

namespace vallix {

// One file as it is served: its bytes and its content type.
struct EmbeddedFile {
  std::string key;  // the table key that answered, e.g. "/index.html"
  GBytes* bytes = nullptr;  // owned; released by the destructor
  std::string content_type;

  EmbeddedFile() = default;
  EmbeddedFile(EmbeddedFile&& other) noexcept;
  EmbeddedFile& operator=(EmbeddedFile&&) = delete;
  ~EmbeddedFile();
};

class EmbeddedAssets {
 public:
  // `resource` holds the files under `prefix` (no trailing slash); the table
  // keeps a reference to it.
  EmbeddedAssets(GResource* resource, std::string prefix);
  EmbeddedAssets(EmbeddedAssets&& other) noexcept;
  EmbeddedAssets& operator=(EmbeddedAssets&&) = delete;
  ~EmbeddedAssets();

  // The file for a request path ("/assets/x.js"). An unknown path is tried
  // again with ".html" appended, then with "/index.html" appended, and last
  // the page "/index.html" itself answers, so every path shows the page.
  // Empty only when the table lacks the page too.
  std::optional<EmbeddedFile> find(std::string_view request_path) const;

  // True when `key` is in the table exactly, without the fallbacks.
  bool contains(std::string_view key) const;

 private:
  GBytes* lookup(std::string_view key) const;

  GResource* resource_;
  std::string prefix_;
};

// The content type a file is served with: HTML, scripts and style sheets by
// their extension (scripts as text/javascript, so that a missing module is a
// failed import and not a page in disguise); fonts by their leading bytes;
// other known extensions by name; application/octet-stream otherwise.
std::string embedded_content_type(std::string_view key, std::string_view leading_bytes);

// The interface's table as compiled into this program.
EmbeddedAssets compiled_interface_assets();

}  // namespace vallix
