// Genus names: flavours, the start-up analysis and the three-entry cache.
#include "gobjdefs/genus_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "porvane/string_tables.h"
#include "support/core_fixture.h"
#include "support/string_table_double.h"
#include "support/test_reports.h"

namespace {

// Returns what the call wrote into a buffer of the given capacity. The buffer starts full of '#',
// so an expected empty text proves that a terminator was written at its start, not that the buffer
// was left alone.
std::u16string Name(int32_t genus, int32_t plural, int32_t flavor, int32_t capacity = 64) {
  std::vector<char16_t> out(capacity + 1, u'#');
  GetFlavoredGenusUnicode(genus, plural, flavor, out.data(), capacity);
  return out.data();
}

std::u16string Flavor(int32_t table, uint16_t entry, int32_t flavor, int32_t capacity = 64) {
  std::vector<char16_t> out(capacity + 1, u'#');
  GetFlavoredOS_StringAsUnicode(table, entry, flavor, out.data(), capacity);
  return out.data();
}


// Taking the reports also empties their list, so each use covers only the calls since the previous
// one. ASSERT_EQ leaves this function at once on a mismatch, which keeps warnings[0] from being
// read in an empty list.
void ExpectOneWarning(const char* text) {
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u) << text;
  EXPECT_NE(warnings[0].message.find(text), std::string::npos) << warnings[0].message;
}

class GenusNamesTest : public CoreTest {};

TEST_F(GenusNamesTest, SingularAndPluralInTheirFlavours) {
  struct Case {
    int32_t genus, plural, flavor;
    std::u16string name;
  };
  const Case cases[] = {
      {Point_Genus, 0, 0, u"Point"},    {Point_Genus, 0, 1, u"a point"}, {Point_Genus, 0, 2, u"point"},
      {Point_Genus, 1, 0, u"Points"},   {Point_Genus, 1, 1, u"?"},       {Point_Genus, 1, 2, u"points"},
      {Point_Genus, 7, 2, u"points"},   // any non-zero flag asks for the plural
      {Point_Genus, 0, 7, u"Point"},    // a flavour the entry lacks gives flavour 0
      {Point_Genus, 1, 5, u"Points"},
      {Object_Genus, 0, 1, u"an object"},
      {AbstractMergableCandidate_MultiGenus, 1, 0, u"Objects"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Name(c.genus, c.plural, c.flavor), c.name) << c.genus << " " << c.plural << " " << c.flavor;
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(GenusNamesTest, ANameCutToItsCapacityWarnsFromTheTableAndFromTheCache) {
  // The capacity counts the terminator: 4 units hold "Seg" and the closing zero. The request is
  // repeated so that the second answer comes from the cache, which has to cut and warn as the
  // table did.
  EXPECT_EQ(Name(Segment_Genus, 0, 0, 4), u"Seg");
  ExpectOneWarning("buffer too small to field a full result");
  EXPECT_EQ(Name(Segment_Genus, 0, 0, 4), u"Seg");
  ExpectOneWarning("buffer too small to field a full result");
  EXPECT_EQ(Name(Segment_Genus, 0, 0, 8), u"Segment");  // exactly fits with its terminator
  EXPECT_EQ(Name(Segment_Genus, 0, 0, 1), u"");
  ExpectOneWarning("buffer too small");
}

TEST_F(GenusNamesTest, GeneraWithoutNamesGiveTheEmptyText) {
  for (const int32_t genus : {int32_t{No_Genus}, kGenusCount, int32_t{-3}}) {
    EXPECT_EQ(Name(genus, 0, 0), u"") << genus;
    ExpectOneWarning("being called with bad Genus....check caller.");
  }
}

TEST_F(GenusNamesTest, TheFourthNewRequestPushesTheFirstOutOfTheCache) {
  EXPECT_EQ(Name(Point_Genus, 0, 0), u"Point");
  // The substitution has to follow the first request, which put the original text in the cache;
  // only then does "Point" or "Punkt" tell a cached answer from a fresh one.
  SubstituteStringEntries names(0);
  names.Set(6, "Punkt|a point|point");  // the singular of Point_Genus, same offsets
  EXPECT_EQ(Name(Point_Genus, 0, 0), u"Point");  // still cached
  EXPECT_EQ(Name(Point_Genus, 0, 1), u"a point");
  EXPECT_EQ(Name(Point_Genus, 2, 0), u"Points");  // the flag's own value is part of the key
  EXPECT_EQ(Name(Point_Genus, 0, 0), u"Point");   // three requests later: the oldest is still there
  // The cache replaces by age of entry, not by last use: (0, 0) was read again just before this
  // request, yet it makes way because it was stored before (0, 1) and (2, 0).
  EXPECT_EQ(Name(Point_Genus, 1, 0), u"Points");  // the fourth pushes it out
  EXPECT_EQ(Name(Point_Genus, 0, 0), u"Punkt");
}

TEST_F(GenusNamesTest, AnyEntryByFlavour) {
  // Entry 50 of table 3: "This value|This button|This caption|This table|Rule|This object".
  EXPECT_EQ(Flavor(3, 50, 1), u"This button");
  EXPECT_EQ(Flavor(3, 50, 5), u"This object");
  EXPECT_EQ(Flavor(3, 50, 9), u"This value");
  EXPECT_EQ(Flavor(3, 50, 2, 5), u"This");  // cut without a warning
  EXPECT_EQ(Flavor(9, 2, 0), u"Memory");     // an entry without separators is its own flavour 0
}

TEST_F(GenusNamesTest, OffsetsOfFlavours) {
  int16_t start = -1, length = -1;
  // Flavour 0 takes units 0 to 4 and flavour 1 units 6 to 12, so flavour 2 starts at 14 after the
  // second separator. A result of 0 means the flavour is missing, and the offsets are then those
  // of flavour 0.
  EXPECT_EQ(ExtractFlavorOffsets(u"Point|a point|point", 2, &start, &length), 1);
  EXPECT_EQ(start, 14);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(ExtractFlavorOffsets(u"Point|a point|point", 3, &start, &length), 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(ExtractFlavorOffsets(u"a||b", 1, &start, &length), 1);
  EXPECT_EQ(length, 0);
  ExpectOneWarning("detecting an empty flavor");
}

TEST_F(GenusNamesTest, StartUpWarnsOfAGenusWithAnotherFlavourCount) {
  SubstituteStringEntries names(0);
  // A genus n has its singular at entry 2n - 2 and its plural at 2n - 1. Here one entry has two
  // flavours and the other four, so both a shortage and a surplus against Genus#1 are reported.
  names.Set(2 * Path_Genus - 2, "Path|a path");
  names.Set(2 * Line_Genus - 1, "Lines|?|lines|more");
  // The analysis runs only at initialisation, so it is repeated after the entries are replaced.
  // Terminating first avoids the warning about a second initialisation, which would spoil the
  // count of two.
  FlavoredStrings_Terminate();
  FlavoredStrings_Initialize();
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].message, "FYI:Singular Genus_Str#5 declares a different number of flavors than Genus#1");
  EXPECT_EQ(warnings[1].message, "FYI:Plural Genus#12 declares a different number of flavors than Genus#1");
  EXPECT_EQ(Name(Path_Genus, 0, 2), u"Path");  // the missing flavour reads as flavour 0
}

TEST_F(GenusNamesTest, ASecondInitialisationWarnsAndAnalysesAgain) {
  FlavoredStrings_Initialize();
  ExpectOneWarning("FYI:FlavoredStrings_Initialize() called twice. Only need single initialization.");
  EXPECT_EQ(Name(Ray_Genus, 1, 2), u"rays");
}

// A plain TEST skips the set-up of CoreTest, so nothing has been initialised here. EXPECT_EXIT
// runs each call in a child process, so the fatal exit does not end the test run.
TEST(GenusNamesDeathTest, FetchingBeforeInitialisationIsFatal) {
  char16_t out[8];
  int16_t start, length;
  EXPECT_EXIT(GetFlavoredGenusUnicode(Point_Genus, 0, 0, out, 8), ::testing::ExitedWithCode(1),
              "GetFlavoredGenusUnicode\\(\\) called before FlavoredString_Initialize\\(\\)\\.");
  EXPECT_EXIT(GetFlavoredOS_StringAsUnicode(3, 50, 0, out, 8), ::testing::ExitedWithCode(1),
              "GetFlavoredOS_StringAsUnicode\\(\\) called before FlavoredString_Initialize\\(\\)\\.");
  EXPECT_EXIT(ExtractFlavorOffsets(u"a|b", 1, &start, &length), ::testing::ExitedWithCode(1),
              "ExtractFlavorOffsets\\(\\) called before FlavoredString_Initialize\\(\\)\\.");
}

}  // namespace
