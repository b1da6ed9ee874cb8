#include "platform/url_scope.h"

#include <gtest/gtest.h>

#include "platform/desktop_opener.h"

namespace vallix {
namespace {

TEST(UrlScope, OpensWebMailAndTelephoneAddressesOnly) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://vallix.example/review", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:someone@example.com", true},
      {"tel:+491234", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"vallix://localhost/", false},
      {"ftp://example.com", false},
      {"https:", false},
      {"https://", false},
      {"httpsx://example.com", false},
      {" https://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(opener_allows_url(c.url), c.allowed) << c.url;
}

TEST(DesktopOpener, RefusesOutsideTheScopeWithoutAskingTheDesktop) {
  DesktopOpener opener;
  Expected<void> result = opener.open_url("file:///etc/passwd");
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("not allowed"), std::string::npos);
}

}  // namespace
}  // namespace vallix
