// File addresses: their dot segments taken out in place, and their local paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "porvane/os/os_links.h"

namespace {

// Cleans file addresses in a writable copy of each case, then turns addresses into local paths. A
// ".." removes the segment before it, and one with nothing left to remove is refused.
TEST(OSLinksTest, DotSegmentsLeaveFileAddressesWithoutClimbingAboveTheRoot) {
  struct Case {
    const char16_t* address;
    const char16_t* cleaned;  // none: refused with 403
  };
  const std::vector<Case> cases = {
      {u"file:///a/./b/../c", u"file:///a/c"},
      {u"file:///a/b/..", u"file:///a/"},
      {u"file:///a/.", u"file:///a/"},
      {u"file:///plain/path.html", u"file:///plain/path.html"},
      {u"file:///a/../..", nullptr},
      {u"file:///../etc/passwd", nullptr},
  };
  for (const Case& c : cases) {
    std::u16string text(c.address);
    const int32_t result = URL_RemoveDotSegments(text.data());
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    if (c.cleaned) {
      EXPECT_EQ(result, 0);
      // Read up to the terminator, because the string object still has its old length after being
      // shortened in place.
      EXPECT_EQ(std::u16string(text.c_str()), c.cleaned);
    } else {
      EXPECT_EQ(result, 403);
    }
  }
}

TEST(OSLinksTest, OnlyFileAddressesGiveALocalPathThatFits) {
  char16_t path[32] = {};
  ASSERT_TRUE(Win_PathFromFileURL(u"file:///tmp/a%20b.fgx", path, 32));
  EXPECT_EQ(std::u16string(path), u"/tmp/a b.fgx");
  EXPECT_FALSE(Win_PathFromFileURL(u"https://host.example/a.fgx", path, 32));
  // The limit is the capacity passed in, 16, not the array's 32; this path needs 39 characters.
  EXPECT_FALSE(Win_PathFromFileURL(u"file:///a/very/long/path/that/does/not/fit.fgx", path, 16));
}

}  // namespace
