// The oldest documents' text size and face: two little-endian u16, faces as flags.
#include <gtest/gtest.h>

#include "gobjutil/text_size_style.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Sends a style out to the external bytes and reads it back over a style filled with other values,
// so that attributes left untouched would show.
class TextSizeStyleTest : public CoreTest {};

TEST_F(TextSizeStyleTest, BoldUnderlinedTwelveGoesOutAndComesBackWithEverythingElseOff) {
  MFS_Style style{};
  style.attr[kMFSStyle_Font] = 5;
  style.attr[kMFSStyle_Size] = 12;
  style.attr[kMFSStyle_Weight] = 2;
  style.attr[kMFSStyle_Slant] = 1;
  style.attr[kMFSStyle_Underline] = 2;
  uint8_t external[kExternalTextSizeAndStyleBytes];
  ExternalizeTextSizeAndStyle(&style, external);
  // These are the combined flags of bold and underline. The font number also happens to be 5 but
  // is not stored: the style read back keeps its own font, 9.
  EXPECT_EQ(external[0] | (external[1] << 8), 0x5);
  EXPECT_EQ(external[2] | (external[3] << 8), 12);

  MFS_Style back{};
  MFS_Style_SetAllAttributes(&back, 3);
  back.attr[kMFSStyle_Font] = 9;
  InternalizeTextSizeAndStyle(external, &back);
  const int16_t expected[kMFSStyleAttributeCount] = {9, 12, 2, 1, 2, 1, 1, 1, 1, 1, 0};
  for (int32_t i = 0; i < kMFSStyleAttributeCount; ++i) EXPECT_EQ(back.attr[i], expected[i]) << i;

  style.attr[kMFSStyle_Size] = 0;
  ExternalizeTextSizeAndStyle(&style, external);
  // A size of 0 is reported exactly once.
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

}  // namespace
