/*
 * Checks which addresses the opener agrees to open. A table runs opener_allows_url over addresses
 * paired with the expected verdict, varying the scheme, letter case, stray whitespace and the
 * fields of a mail link. A second test passes a refused address to DesktopOpener::open_url and
 * looks at the error that comes back.
 */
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
  // Field names of a mail link count after percent-decoding and in either case: %73ubject is
  // subject and passes, %61ttach is attach and is refused, and the cut-off escape in sub%6 is
  // refused too.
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
      // A mail link fills in a message and nothing else.
      {"mailto:someone@example.com?subject=Hi&body=a%20b&cc=x@example.com&bcc=y@example.com", true},
      {"mailto:someone@example.com?Subject=Hi&BODY=", true},
      {"mailto:someone@example.com?", false},
      {"mailto:someone@example.com?attach=/etc/passwd", false},
      {"mailto:someone@example.com?subject=Hi&attachment=/etc/passwd", false},
      {"mailto:someone@example.com?%61ttach=/etc/passwd", false},
      {"mailto:someone@example.com?subject=Hi?attach=/etc/passwd", false},
      {"mailto:someone@example.com?subject=Hi&&body=x", false},
      {"mailto:someone@example.com?to=other@example.com", false},
      {"mailto:someone@example.com?%73ubject=x", true},
      {"mailto:someone@example.com?sub%6=x", false},
      {"https://example.com/?attach=/etc/passwd", true},
  };
  for (const Case& c : cases) EXPECT_EQ(opener_allows_url(c.url), c.allowed) << c.url;
}

// No bus is required and no main loop turns here, because the refusal is the return value itself.
TEST(DesktopOpener, RefusesOutsideTheScopeWithoutAskingTheDesktop) {
  DesktopOpener opener;
  Expected<void> result = opener.open_url("file:///etc/passwd");
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("not allowed"), std::string::npos);
}

}  // namespace
}  // namespace vallix
