// Dynamic URL parameters and the links they open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "port/system/port_seams.h"
#include "porvane/os/os_links.h"
#include "porvane/url_params.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

class URLParamsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Records each address instead of opening it, and returns 0, which OS_OpenLink passes on as
    // success. The handler captures this, so TearDown has to remove it before the fixture goes
    // away.
    Port_SetLinkHandler([this](const std::u16string& url) {
      opened.push_back(url);
      return 0;
    });
  }
  void TearDown() override {
    Port_SetLinkHandler(nullptr);
    CoreTest::TearDown();
  }
  // Expansion happens in place. The buffer has 1024 units whatever capacity is passed, so a test
  // can announce a smaller limit. The zero fill supplies the terminator after the copied address.
  static std::u16string Expand(const std::u16string& url, int32_t capacity = 1024, int hasQuery = 0) {
    std::vector<char16_t> buffer(1024, 0);
    std::copy(url.begin(), url.end(), buffer.begin());
    ExpandDynamicURLParameterRequests(buffer.data(), capacity, hasQuery);
    return buffer.data();
  }
  std::vector<std::u16string> opened;
};

TEST_F(URLParamsTest, RequestsBecomePercentEncodedPairsAtTheEnd) {
  // The pairs continue a query the address has, or begin one.
  URL_OpenURL(u"?B?Vmailto:help@example.org?subject=Problem");
  URL_OpenURL(u"?Bhttps://h/update");
  ASSERT_EQ(opened.size(), 2u);
  // The address already has a query, so the first pair joins with & and the pairs keep the order
  // of the requests. The parentheses of the version are percent-encoded as %28 and %29.
  EXPECT_EQ(opened[0], u"mailto:help@example.org?subject=Problem&build=3062&version=5.11D3062%28dev%29");
  EXPECT_EQ(opened[1], u"https://h/update?build=3062");
  // hasQuery is 1, so the first pair starts with & although the address itself contains no
  // question mark.
  EXPECT_EQ(Expand(u"?A?Phttp://h/u", 1024, 1), u"http://h/u&platform=WIN32&product=Drafton%20Version%205");
}

TEST_F(URLParamsTest, UnknownRequestsWarnAndPairsThatDoNotFitAreDropped) {
  EXPECT_EQ(Expand(u"?Xhttp://h/u"), u"http://h/u");
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  // The address with its build pair takes 10 + 11 = 21 characters. The version pair would add 27
  // more, past the limit of 29, and is dropped whole, not cut.
  EXPECT_EQ(Expand(u"?B?Vhttp://h/u", 29), u"http://h/u?build=3062");  // the version pair would not fit
  char16_t small[6];
  EXPECT_EQ(URLParameter_GetNameValuePair(5, small, 6), 0);
  EXPECT_EQ(URLParameter_GetNameValuePair(5, small, 7), 0);
  char16_t enough[16];
  // The pair has 10 characters and needs an eleventh place for the terminator, so 16 is enough.
  EXPECT_EQ(URLParameter_GetNameValuePair(5, enough, 16), 1);
  EXPECT_EQ(std::u16string(enough), u"build=3062");
}

TEST_F(URLParamsTest, OnlyWebAndMailAddressesAndExistingHelpPagesAreOpened) {
  for (const char16_t* link : {u"http://example.org", u"https://example.org/x", u"mailto:a@b.org"})
    EXPECT_EQ(OS_OpenLink(link, nullptr, 0), 0) << std::string(link, link + 5);
  for (const char16_t* link : {u"file:///bin/sh", u"javascript:alert(1)", u"ftp://h/x"})
    EXPECT_EQ(OS_OpenLink(link, nullptr, 0), kLinkNotOpened);
  EXPECT_EQ(OS_OpenLink(u"help://../../etc/passwd", nullptr, 0), 416) << "no help folder yet";
  EXPECT_EQ(opened.size(), 3u);
  // Help pages come from the help folder and may not leave it.
  const std::string folder = std::string(Test_PrivateFolder()) + "/help";
  std::filesystem::create_directories(folder + "/Reference Center");
  std::ofstream(folder + "/Reference Center/index.html") << "<html></html>";
  std::ofstream(folder + "/../outside.html") << "<html></html>";
  Port_SetHelpFolder(folder);
  EXPECT_EQ(OS_OpenLink(u"help://Reference Center/index.html", nullptr, 0), 0);
  // The file was created above, next to the help folder, so the refusal comes from leaving the
  // folder and not from a missing file.
  EXPECT_EQ(OS_OpenLink(u"help://../outside.html", nullptr, 0), kLinkNotOpened);
  EXPECT_EQ(OS_Verify_HelpUrl(u"help://Reference Center/index.html"), 1);
  EXPECT_EQ(OS_Verify_HelpUrl(u"help://Reference Center/missing.htm"), 0);
  EXPECT_EQ(OS_Verify_HelpUrl(u"help://Reference Center"), 0);  // a folder
  Port_SetHelpFolder("");
  // Three web and mail links plus one help page. The refused links and the OS_Verify_HelpUrl calls
  // reach no handler.
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[3].substr(0, 8), u"file:///");
  char16_t description[256];
  OS_GetOSVersionDescription(description);
  EXPECT_NE(description[0], 0);
}

}  // namespace
