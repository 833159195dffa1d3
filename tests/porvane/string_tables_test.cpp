/*
 * Pins down the contents of the built-in string tables and the rules for looking texts up in them.
 * Some tests read the rows straight from OS_StringTableInfo and compare them with texts fetched
 * through the lookup functions. Lookups that end the program run in a child process, so the exit
 * does not stop the test run. Tests that need damaged or foreign rows put a SubstituteTables copy
 * in place first, and its destructor brings the real rows back. Tests that need the started core,
 * such as those for UTF-16 access, use a CoreTest fixture.
 */
#include "porvane/string_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Entry numbers skip the null slot 0, so entry e is slot e + 1: in table 19, entry 7 is the
// "LastData" marker in slot 8. The final 0 switches off the 7-bit check; with 1, a text such as
// "…" ends the program.
std::string Entry(int32_t table, int32_t entry) {
  char text[1024];
  GetOS_StringAsCStringOptionallyAsserting(table, entry, text, sizeof text, 0);
  return text;
}

// The capacity counts UTF-16 units, not bytes. The return value is dropped, so a text that does
// not fit reads as the empty text here. The entry is narrowed to 16 bits, so -1 would ask for
// entry 65535.
std::u16string Wide(int32_t table, int32_t entry) {
  char16_t text[1024];
  OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), text, 1024);
  return text;
}

// A copy of the built-in rows that a test may damage; restores the real rows when it goes.
class SubstituteTables {
 public:
  // Copies the rows but not the texts they point to. Tests change rows after this call and expect
  // lookups to notice, so the object has to stay where it is while substituted. An array assigned
  // to a row's entries must live as long as the substitution, hence the static arrays in the tests
  // below.
  SubstituteTables() {
    std::memcpy(rows.data(), OS_StringTableInfo, sizeof(OS_StringTable) * kOSStringTableCount);
    OS_StringTable_Debug_Substitute(rows.data());
  }
  // Null selects the built-in rows again. The destructor body runs before the member array is
  // destroyed, so the lookups never point at a dead copy.
  ~SubstituteTables() { OS_StringTable_Debug_Substitute(nullptr); }
  std::array<OS_StringTable, kOSStringTableCount> rows;
};

// A row's count is its entries plus two, for the null slot and the marker. Table 0 has 180 entries
// and so count 182: its last text is entry 179 in slot 180, and "LastData" is entry 180 in slot
// 181.
TEST(StringTablesTest, EveryTableHasItsEntryCountAndEndMarker) {
  // Entries callers read, without slot 0 and the closing "LastData".
  const int entries[kOSStringTableCount] = {180, 323, 22, 90, 181, 17, 34, 22,  35, 192, 21, 151, 20, 179, 52,
                                            11,  63,  146, 38, 7,  24, 68, 26, 128, 7,   15, 12, 28,  2};
  for (int32_t t = 0; t < kOSStringTableCount; ++t) {
    const OS_StringTable& row = OS_StringTableInfo[t];
    EXPECT_EQ(row.tableID, t);
    EXPECT_EQ(row.entries[0], nullptr) << t;
    // Here the marker is not the final slot. The six slots are the null slot, two texts,
    // "LastData" in slot 3 and two empty slots after it, so the general formula would look for the
    // marker in the wrong place.
    if (t == 28) {
      EXPECT_EQ(row.count, 6);
      EXPECT_EQ(Entry(28, 2), "LastData");
      EXPECT_EQ(Entry(28, 3), "");  // the two empty slots read as empty texts
      EXPECT_EQ(Entry(28, 4), "");
      continue;
    }
    EXPECT_EQ(row.count, entries[t] + 2) << t;
    EXPECT_EQ(Entry(t, row.count - 2), "LastData") << t;
    // Guards against a doubled marker, which would satisfy the check above while the table is one
    // text short.
    EXPECT_NE(Entry(t, row.count - 3), "LastData") << t;
  }
}

TEST(StringTablesTest, EntriesKeepTheirRoles) {
  // Callers address texts by number, so inserting or dropping one shifts those after it. The cases
  // sample first entries, late entries and texts with special content, so that such a shift shows
  // up.
  struct Case {
    int32_t table, entry;
    const char* text;
  };
  const Case cases[] = {
      {0, 6, "Point|a point|point"},
      {0, 7, "Points|?|points"},
      {0, 112, "Derivative|a derivative|derivative"},
      {1, 0, "Perpen&dicular Line"},
      {2, 0, "&File"},
      {3, 1, "Construction"},
      {3, 30, "…"},
      {3, 31, "…"},
      {3, 49, "|"},
      {4, 1, "Construct the midpoint of each selected segment"},
      {4, 118, "Compute the derivative of the selected function"},
      {7, 13, " radians"},
      {8, 0, " Hidden"},
      {9, 6, "Error"},
      {9, 7, "That operation could not complete because an error occurred."},
      {10, 20, "#%d"},
      {11, 1, "^A is the midpoint of ^B.^#"},
      {12, 2, " It does not currently exist because ^A does not exist."},
      {13, 1, "<H<%=><T'midpoint of '><%2xL1><%*><T'.'>>"},
      {14, 26, "0123456789.()πe"},
      {14, 27, "+-*/^-"},
      {16, 1, ""},
      {16, 61, "Click to view this object’s properties"},
      {18, 0, "Hide ^A"},
      {19, 5, "Downloading…"},
      {21, 65, "help://Learning Center/index2.html"},
      {23, 0, "{alpha}"},
      {23, 1, "α"},
      {23, 94, ""},
      {24, 0, "&Help"},
      {24, 4, "Win_3062(dev)_N"},
      {25, 13, "It"},
      {27, 0, "Label: "},
      {28, 0, "Example Tools.fgx"},
  };
  // Compares UTF-8 bytes, so "…" or "π" must be stored as UTF-8 in the tables and in this source
  // alike.
  for (const Case& c : cases) EXPECT_EQ(Entry(c.table, c.entry), c.text) << c.table << "/" << c.entry;
}

TEST(StringTablesTest, GenusNamesHaveThreeFlavoursEach) {
  for (int32_t e = 0; e < 180; ++e) {
    const std::string name = Entry(0, e);
    // In "Point|a point|point" the bars are at 5 and 13. With no bar at all, first is npos and
    // first + 1 wraps to 0; the second search then fails as well and the assertion catches it.
    const size_t first = name.find('|'), second = name.find('|', first + 1);
    ASSERT_NE(second, std::string::npos) << name;
    EXPECT_EQ(name.find('|', second + 1), std::string::npos) << name;
    EXPECT_GT(first, 0u) << name;
    EXPECT_GT(second, first + 1) << name;
    EXPECT_LT(second + 1, name.size()) << name;
    // Singular and plural alternate, so 180 entries make 90 pairs. A plural has no form with an
    // article and carries "?" in its place.
    if (e % 2) {
      EXPECT_EQ(name.substr(first + 1, second - first - 1), "?") << name;
    }
  }
}

TEST(StringTablesTest, CopiesAreCutAndZeroFilled) {
  // With room for one byte there is only space for the terminator.
  char one[1] = {'x'};
  GetOS_StringAsCStringOptionallyAsserting(0, 6, one, 1, 0);
  EXPECT_EQ(one[0], 0);

  char buf[32];
  std::memset(buf, 'x', sizeof buf);
  // The size includes the terminator: 6 bytes hold the five letters of "Point" and the 0.
  GetOS_StringAsCStringOptionallyAsserting(0, 6, buf, 6, 0);
  EXPECT_STREQ(buf, "Point");
  std::memset(buf, 'x', sizeof buf);
  GetOS_StringAsCStringOptionallyAsserting(2, 0, buf, sizeof buf, 1);
  EXPECT_STREQ(buf, "&File");
  // "&File" ends with its 0 at index 5. The bytes from 6 on held 'x' and must be cleared too, not
  // just left behind the terminator.
  for (size_t i = 6; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0) << i;

  char bytes[256];
  // Takes no capacity, so the caller alone answers for a buffer that is large enough.
  GetOS_StringBytes(3, 30, bytes);
  EXPECT_STREQ(bytes, "…");
}

// EXPECT_EXIT searches the child's error output for the pattern. In the "tttteeee" code the last
// four digits are the slot, not the entry: entry 8 of table 19 is reported as 0009, one past its
// last slot, 8.
TEST(StringTablesDeathTest, BadLookupsAreFatal) {
  char buf[16];
  EXPECT_EXIT(GetOS_StringAsCStringOptionallyAsserting(29, 0, buf, 16, 0), ::testing::ExitedWithCode(1),
              "OS_String tableID out of range");
  EXPECT_EXIT(GetOS_StringAsCStringOptionallyAsserting(-1, 0, buf, 16, 0), ::testing::ExitedWithCode(1),
              "OS_String tableID out of range");
  // Table 19 has 7 entries and its end marker; the slot after the marker is out of range.
  EXPECT_EXIT(GetOS_StringAsCStringOptionallyAsserting(19, 8, buf, 16, 0), ::testing::ExitedWithCode(1),
              "tttteeee=00190009");
  // The same entry reads normally with a final argument of 0; the 1 is what makes its non-7-bit
  // bytes fatal.
  EXPECT_EXIT(GetOS_StringAsCStringOptionallyAsserting(3, 30, buf, 16, 1), ::testing::ExitedWithCode(1),
              "found a non-7bit char in table #3");
}

// The lookup asks for table 2 while the damage sits in row 5 or 7, so the check must cover rows
// other than the one asked for. The brackets and points are escaped because the pattern is a
// regular expression.
TEST(StringTablesDeathTest, ACorruptRowFailsTheFirstLookupOfAnyTable) {
  EXPECT_EXIT(
      {
        SubstituteTables tables;
        tables.rows[5].count = 512;
        Entry(2, 0);
      },
      ::testing::ExitedWithCode(1), "OS_StringTableInfo\\[5\\]\\.count has value 512: ttttcccc=00050512");
  EXPECT_EXIT(
      {
        SubstituteTables tables;
        tables.rows[7].tableID = 8;
        Entry(2, 0);
      },
      ::testing::ExitedWithCode(1), "OS_StringTableInfo\\[7\\]\\.tableID has value 8: ttttnnnn=00070008");
}

// Stands apart from the EXPECT_EXIT because the commas in the array's braces would split the
// macro's arguments. The nine slots match the unchanged count of row 24, and slot 5, which is
// entry 4, holds another build text than the real table.
void CheckAgainstForeignHandshake() {
  SubstituteTables tables;
  static const char* const foreign[] = {nullptr, "&Help", "", "Drafton Help/", "Drafton", "Other_Build", "", "", "LastData"};
  tables.rows[24].entries = foreign;
  LocalizationHandshakeIsValid();
}

TEST(StringTablesDeathTest, AForeignHandshakeEndsStartUp) {
  EXPECT_EXIT(CheckAgainstForeignHandshake(), ::testing::ExitedWithCode(1),
              "LocalizationHandshakeIsValid found the target doesn't match the resources.");
}

class StringTablesCoreTest : public CoreTest {};

TEST_F(StringTablesCoreTest, StartUpPublishesTheEllipsisAndChecksTheBuild) {
  EXPECT_EQ(std::u16string(gEllipsisText), u"…");
  EXPECT_EQ(LocalizationHandshakeIsValid(), 1);
}

// A null char16_t** asks for the length alone, terminator included. The cast is needed because a
// bare nullptr would fit both the allocating and the copying overload.
TEST_F(StringTablesCoreTest, UTF16AccessMeasuresAllocatesOrCopies) {
  // Entry 2 of table 9 is "Memory": six letters and the terminator.
  EXPECT_EQ(OS_GetStringAsUTF16(9, 2, static_cast<char16_t**>(nullptr), 0), 7);

  char16_t* made = nullptr;
  // The block made here belongs to the caller, who returns it with Porv_free.
  EXPECT_EQ(OS_GetStringAsUTF16(23, 1, &made, 0), 2);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::u16string(made), u"α");
  Porv_free(made);

  EXPECT_EQ(Wide(19, 0), u"Differentiating…");
  // Filled with 'x' so that the written terminator is visible. An empty text gives 1, for its
  // terminator.
  char16_t empty[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(OS_GetStringAsUTF16(16, 1, empty, 4), 1);
  EXPECT_EQ(empty[0], 0);

  // A text that does not fit converts to nothing, and the buffer holds the empty text.
  char16_t small[4] = {u'x', u'x', u'x', u'x'};
  // The result 0 marks failure and stays distinct from the 1 of an empty text.
  EXPECT_EQ(OS_GetStringAsUTF16(9, 2, small, 4), 0);
  EXPECT_EQ(small[0], 0);
}

TEST_F(StringTablesCoreTest, LongEntriesAreCutAt1023Bytes) {
  SubstituteTables tables;
  static const std::string longText(1500, 'w');
  // Slot 0 is the null slot, so the long text is entry 0, and count 3 covers both plus the marker.
  // Of the 1500 bytes 1023 remain, and the terminator makes the expected 1024.
  static const char* const entries[] = {nullptr, longText.c_str(), "LastData"};
  tables.rows[19].entries = entries;
  tables.rows[19].count = 3;
  EXPECT_EQ(OS_GetStringAsUTF16(19, 0, static_cast<char16_t**>(nullptr), 0), 1024);
}

}  // namespace
