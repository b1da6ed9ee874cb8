/*
 * Checks the interface files compiled into the program as a GResource: which file answers a
 * request path, and which content type it gets from its leading bytes or its extension. The name
 * of a built script is read from the resource itself and then requested through the asset lookup,
 * so the test does not depend on a fixed file name. The last test checks the identity, window
 * settings and icon pixels in the application context. Each test builds what it needs, so their
 * order does not matter.
 */
#include "shell/embedded_assets.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/app_context.h"

// Stands outside the namespaces and with C linkage, so that the linker finds the function under
// its plain name.
extern "C" GResource* vallix_ui_get_resource(void);

namespace vallix {
namespace {

// The first script of the built interface, whatever its hashed name.
std::string first_script_key() {
  // Returns a null-terminated array of bare child names, or null if the folder does not exist. A
  // child main.js becomes the key "/assets/main.js".
  char** names = g_resource_enumerate_children(vallix_ui_get_resource(), "/com/vallix/app/ui/assets",
                                               G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  std::string key;
  for (char** name = names; name && *name && key.empty(); ++name) {
    if (g_str_has_suffix(*name, ".js")) key = std::string("/assets/") + *name;
  }
  // Frees the array and its strings, and accepts null. The key holds its own copy.
  g_strfreev(names);
  return key;
}

TEST(EmbeddedAssets, ServesBuiltFilesAndFallsBackToThePage) {
  AppContext context = app_context(compiled_interface_assets());
  // A reference into the context, which therefore has to stay alive for the whole test.
  const EmbeddedAssets& assets = context.assets;
  ASSERT_TRUE(assets.contains("/index.html"));
  std::string script = first_script_key();
  // An empty name would turn the script case below into a request for "", which the last case
  // expects to answer with the page.
  ASSERT_FALSE(script.empty());

  struct Case {
    std::string request;
    std::string key;
    std::string type;
  };
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/index", "/index.html", "text/html"},  // with ".html" appended
      {script, script, "text/javascript"},
      // A missing chunk answers with the page, which a module import refuses.
      {"/assets/no-such-chunk.js", "/index.html", "text/html"},
      {"/deep/unknown/path", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
  };
  for (const Case& c : cases) {
    std::optional<EmbeddedFile> file = assets.find(c.request);
    ASSERT_TRUE(file) << c.request;
    EXPECT_EQ(file->key, c.key) << c.request;
    EXPECT_EQ(file->content_type, c.type) << c.request;
    EXPECT_GT(g_bytes_get_size(file->bytes), 0u);
  }
  std::optional<EmbeddedFile> page = assets.find("/");
  // The size is passed along because the bytes need not end in a NUL.
  std::string html(static_cast<const char*>(g_bytes_get_data(page->bytes, nullptr)), g_bytes_get_size(page->bytes));
  EXPECT_NE(html.find("<title>Vallix</title>"), std::string::npos);
}

TEST(EmbeddedAssets, ContentTypes) {
  struct Case {
    std::string key;
    std::string leading;
    const char* type;
  };
  // The TrueType signature begins with a NUL, so it needs an explicit length of 4; as a plain
  // literal it would become an empty string. The upper-case .JS shows that case is ignored, and
  // the dot in "/assets.d/" belongs to the folder, so that key has no extension.
  const Case cases[] = {
      {"/assets/a.woff2", "wOF2", "font/woff2"},
      {"/assets/a.bin", "wOF2", "font/woff2"},  // fonts by their leading bytes
      {"/assets/a.woff", "wOFF", "font/woff"},
      {"/assets/a.ttf", std::string("\0\1\0\0", 4), "font/ttf"},
      {"/assets/a.otf", "OTTO", "font/otf"},
      {"/assets/a.JS", "impo", "text/javascript"},
      {"/assets/a.css", ":roo", "text/css"},
      {"/index.html", "<!do", "text/html"},
      {"/map.svg", "<svg", "image/svg+xml"},
      {"/assets.d/noextension", "abcd", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(embedded_content_type(c.key, c.leading), c.type) << c.key;
}

TEST(AppContext, IdentityWindowAndIcon) {
  AppContext context = app_context(compiled_interface_assets());
  EXPECT_EQ(context.identity.version, "0.5.7");
  EXPECT_EQ(context.identity.identifier, "com.vallix.app");
  EXPECT_EQ(context.window.label, "main");
  EXPECT_EQ(context.window.title, "Vallix");
  EXPECT_EQ(context.window.width, 1100);
  EXPECT_EQ(context.window.height, 760);
  EXPECT_EQ(context.window.min_width, 880);
  EXPECT_EQ(context.window.min_height, 600);
  // 32 by 32 pixels of four bytes each make 4096.
  ASSERT_EQ(context.window_icon.size(), 4096u);
  // Alpha is the fourth byte of a pixel, in rows of 32: for (16, 4) the index is (4 * 32 + 16) * 4
  // + 3 = 579.
  auto alpha = [&](int x, int y) { return context.window_icon[(y * 32 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);  // rounded, transparent corner
  EXPECT_EQ(alpha(16, 4), 255);
}

}  // namespace
}  // namespace vallix
