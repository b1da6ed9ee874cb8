#include "shell/local_file_url.h"

#include <gtest/gtest.h>

namespace vallix {
namespace {

TEST(LocalFileUrl, DecodesTheWholePathAsOneComponent) {
  struct Case {
    const char* url;
    const char* path;
  };
  const Case cases[] = {
      {"asset://localhost/%2Ftmp%2Fx%2Fa%20b%23%3F.png", "/tmp/x/a b#?.png"},
      {"asset://localhost/%2Fhome%2F%C3%BC%2F100%25.jpg", "/home/\xC3\xBC/100%.jpg"},
      // Bytes that are not UTF-8 survive: paths are byte strings.
      {"asset://localhost/%2Fphotos%2F%FF.jpg", "/photos/\xFF.jpg"},
      // An address written without encoding still names the file.
      {"asset://localhost//tmp/plain.png", "/tmp/plain.png"},
      {"asset:///%2Ftmp%2Fa.png", "/tmp/a.png"},
      // A raw "?" or "#" ends the path, as in every address.
      {"asset://localhost/%2Ftmp%2Fa.png?v=2", "/tmp/a.png"},
      {"asset://localhost/%2Ftmp%2Fa.png#top", "/tmp/a.png"},
  };
  for (const Case& c : cases) {
    Expected<std::string> path = local_file_path_from_url(c.url);
    ASSERT_TRUE(path.ok()) << c.url << ": " << path.error();
    EXPECT_EQ(*path, c.path) << c.url;
  }
}

TEST(LocalFileUrl, RefusesWhatNamesNoAbsoluteFile) {
  for (const char* url : {
           "asset://localhost/%2Ftmp%2Fa%00.png",  // NUL
           "asset://localhost/%2Ftmp%2Fa%2",       // cut escape
           "asset://localhost/%2Ftmp%2Fa%zz",      // not hex
           "asset://localhost/tmp%2Fa.png",        // relative
           "asset://localhost/",                   // empty
           "asset://localhost",                    // no path
           "asset://example.com/%2Ftmp%2Fa.png",   // another host
           "vallix://localhost/%2Ftmp%2Fa.png",    // another scheme
       }) {
    EXPECT_FALSE(local_file_path_from_url(url).ok()) << url;
  }
}

}  // namespace
}  // namespace vallix
