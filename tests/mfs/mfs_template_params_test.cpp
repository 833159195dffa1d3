// Filling text templates from typed parameters.
#include <gtest/gtest.h>

#include <string>

#include "gobjdefs/genus_table.h"
#include "mfs/mfs_template_params.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

class TemplateParamsTest : public CoreTest {};

std::u16string Fill(const char16_t* text, int32_t capacity = 256) {
  const TemplateParameter params[] = {
      {kParam_Integer, -42, 0, nullptr},
      {kParam_StringTable, 8, 2, nullptr},                 // "Delete"
      {kParam_GenusName, Segment_Genus, 1, nullptr},        // "Segments|?|segments"
      {kParam_7BitString, 0, 0, "seven"},
      {kParam_UTF16String, 0, 0, u"sixteen"},
  };
  char16_t out[256] = {0};
  UTF16_SubstituteParametersByArray(text, out, params, 5, capacity);
  return out;
}

TEST_F(TemplateParamsTest, ParametersAreFilledByType) {
  EXPECT_EQ(Fill(u"^A ^B ^C ^D ^E."), u"-42 Delete Segments seven sixteen.");
  EXPECT_EQ(Fill(u"no ^C|c here"), u"no segments here");  // the genus name in its third flavour
  EXPECT_EQ(Fill(u"plain"), u"plain");
  // A parameter that would crowd out the rest of the template is left out.
  EXPECT_EQ(Fill(u"^E and more", 14), u" and more");
  EXPECT_EQ(Fill(u"^Z!"), u"<?>!");
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST_F(TemplateParamsTest, MalformedTemplatesAreFatal) {
  EXPECT_EXIT(Fill(u"ends with ^"), ::testing::ExitedWithCode(1), "malformed param at end-of-string");
  EXPECT_EXIT(Fill(u"0123456789", 10), ::testing::ExitedWithCode(1), "template larger than expansionBuffer");
}

}  // namespace
