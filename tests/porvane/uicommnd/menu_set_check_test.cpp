/*
 * Builds binary menu sets byte by byte and feeds them to the structure checker. Item and Submenu
 * make entries, Menu wraps them in a record with its size, and MenuSet adds the header counts and
 * the closing checksum. Tests then damage one stated value or cut the bytes short, and expect
 * either a printed outline, a warning or a fatal exit.
 */
#include "porvane/uicommnd/menu_set_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_reports.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits, low byte first; higher bits are dropped.
void Put(Bytes& b, uint32_t word) {
  b.push_back(static_cast<uint8_t>(word));
  b.push_back(static_cast<uint8_t>(word >> 8));
}

Bytes Item(uint16_t token) {
  Bytes b;
  Put(b, token);
  return b;
}

// The word 1 announces that a whole menu record follows in place of a token, so 1 cannot serve as
// a plain item.
Bytes Submenu(const Bytes& record) {
  Bytes b;
  Put(b, 1);
  b.insert(b.end(), record.begin(), record.end());
  return b;
}

// A menu record; skipDelta damages its stated size.
Bytes Menu(const std::string& title, const std::vector<Bytes>& items, const Bytes& tokens = {}, int skipDelta = 0) {
  Bytes body;
  Put(body, static_cast<uint32_t>(items.size()));
  // Four filler bytes; the expected printout shows nothing of them.
  body.insert(body.end(), 4, 0xEE);
  body.insert(body.end(), title.begin(), title.end());
  body.push_back(0);
  // The terminator counts towards the length: "Edit" needs 5 bytes and gets a sixth, while "Tools"
  // needs exactly 6.
  if ((title.size() + 1) % 2) body.push_back(0);
  body.insert(body.end(), tokens.begin(), tokens.end());
  // A zero word closes the token list, even when the list is empty; the items start right after
  // it.
  Put(body, 0);
  for (const Bytes& item : items) body.insert(body.end(), item.begin(), item.end());
  Bytes record;
  // The stated size includes its own two bytes, hence the + 2. An empty "Edit" menu states 2 + 2 +
  // 4 + 6 + 2 = 16.
  Put(record, static_cast<uint32_t>(body.size() + 2 + skipDelta));
  record.insert(record.end(), body.begin(), body.end());
  return record;
}

// The root is not included in menus, but its entries do count as items. The last word must equal
// menus + items, and checksumDelta puts it off.
Bytes MenuSet(const Bytes& root, uint16_t menus, uint16_t items, int checksumDelta = 0) {
  Bytes b;
  Put(b, 2);
  Put(b, menus);
  Put(b, items);
  b.insert(b.end(), root.begin(), root.end());
  Put(b, static_cast<uint32_t>(menus + items + checksumDelta));
  return b;
}

// Two menus under the root, six items in all; File carries a token with data.
Bytes FileAndTools(int skipDelta = 0) {
  Bytes tokens;
  Put(tokens, 5);
  Put(tokens, 300);
  Put(tokens, 3);
  // Three data bytes match the length word 3 and are not padded, so the closing zero word and
  // File's items start at an odd offset.
  tokens.insert(tokens.end(), {'a', 'b', 'c'});
  const Bytes file = Menu("File", {Item(0x8010), Item(0), Item(0x2003)}, tokens, skipDelta);
  const Bytes tools = Menu("Tools", {Item(0x8001)});
  return Menu("", {Submenu(file), Submenu(tools)});
}

std::string Check(const Bytes& blob, int quiet) {
  ::testing::internal::CaptureStdout();
  DEBUG_SanityCheckMenuSet(blob.data(), static_cast<uint32_t>(blob.size()), quiet);
  return ::testing::internal::GetCapturedStdout();
}

TEST(MenuSetCheckTest, WellFormedSetPrintsItsStructureOrNothingWhenQuiet) {
  const Bytes blob = MenuSet(FileAndTools(), 2, 6);
  EXPECT_EQ(Check(blob, 1), "");
  const std::string printed = Check(blob, 0);
  // A menu's own line comes after its items, and the number in brackets is its position under its
  // parent, so File is 0, Tools is 1 and the root is 0 again. 0x8010 prints as 32784.
  EXPECT_EQ(printed,
            "DEBUG_SanityCheckMenuSet\n"
            "Platform:2 Total Menu Count:2 Total Item Count:6\n"
            "  Token: 32784\n"
            "  Separator\n"
            "  Token: 8195\n"
            "  File Menu (0): 3 items.\n"
            "  Token: 32769\n"
            "  Tools Menu (1): 1 items.\n"
            " Menu (0): 2 items.\n");
}

TEST(MenuSetCheckTest, TitlesArePaddedToAnEvenLength) {
  EXPECT_EQ(Menu("Edit", {}).size(), 16u) << "four characters take six bytes";
  EXPECT_EQ(Menu("Tools", {}).size(), 16u) << "five characters take six bytes";
  for (const char* title : {"", "A", "Edit", "Tools"})
    EXPECT_EQ(Check(MenuSet(Menu("", {Submenu(Menu(title, {Item(7)}))}), 1, 2), 1), "") << title;
}

TEST(MenuSetCheckTest, MenuFourLevelsDownIsReportedByTheDepthWarning) {
  // Three wrappers around D plus the root put D four levels down: 4 menus below the root and 5
  // items, one in each record.
  Bytes menu = Menu("D", {Item(9)});
  for (int level = 0; level < 3; ++level) menu = Menu("S", {Submenu(menu)});
  Check(MenuSet(Menu("", {Submenu(menu)}), 4, 5), 1);
  const std::vector<RecordedAssertion> warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("SanityCheckMenu exceeded max hierarchical depth."), std::string::npos);

  // Here the outermost S serves as the root, so the same records lie one level higher and the
  // counts drop to 3 and 4.
  Check(MenuSet(menu, 3, 4), 1);  // three levels down
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST(MenuSetCheckTest, SetThatDoesNotAddUpIsFatal) {
  struct Fault {
    Bytes blob;
    const char* message;
  };
  const Bytes good = MenuSet(FileAndTools(), 2, 6);
  // The first set has a checksum that agrees with its header, so only counting the menus reveals
  // the fault. The second ends in 8, which fits the six items present but not the 5 stated.
  // Cutting 3 bytes removes the checksum and half of the last token; keeping 4 bytes ends the set
  // before its item count.
  const Fault faults[] = {
      {MenuSet(FileAndTools(), 3, 6), "DEBUG_SanityCheckMenuSet\\(\\) quit"},
      {MenuSet(FileAndTools(), 2, 5, 1), "DEBUG_SanityCheckMenuSet\\(\\) quit"},
      {MenuSet(FileAndTools(), 2, 6, 1), "DEBUG_SanityCheckMenuSet\\(\\) quit"},
      {MenuSet(FileAndTools(2), 2, 6), "SanityCheckMenu died"},
      {Bytes(good.begin(), good.end() - 3), "DEBUG_SanityCheckMenuSet\\(\\) quit"},
      {Bytes(good.begin(), good.begin() + 4), "DEBUG_SanityCheckMenuSet\\(\\) quit"},
  };
  for (const Fault& f : faults) EXPECT_EXIT(Check(f.blob, 1), ::testing::ExitedWithCode(1), f.message) << f.blob.size();
}

}  // namespace
