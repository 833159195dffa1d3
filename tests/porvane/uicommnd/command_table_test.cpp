/*
 * Checks the static command table: how universal ids map to local commands, what selected rows
 * contain, and whether the start-up check refuses damaged rows. The mapping and row tests read the
 * real table, while the fault test hands the check a damaged copy inside a child process.
 */
#include "porvane/uicommnd/command_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "porvane/string_tables.h"
#include "support/core_fixture.h"

namespace {

// Looks the id up in string table 1, the one that the text ids of the command rows refer to.
std::string MenuText(uint16_t textID) {
  char text[256];
  GetOS_StringAsCStringOptionallyAsserting(1, textID, text, sizeof text, 0);
  return text;
}

// An id without a command gives false and also writes 181, which is above 180, the highest command
// mapped here. Resetting local to 0 before each call shows that the value really was written.
TEST(CommandTableTest, UniversalIdsMapToTheirCommandsOrToNone) {
  struct Case {
    int32_t universal;
    bool available;
    uint16_t local;
  };
  // Ids are not simply carried over: 16 stays 16, but 17 becomes 19 and 139 becomes 17. Negative
  // and far too large ids must be refused like gaps.
  const Case main[] = {{0, true, 0},      {16, true, 16},   {17, true, 19},      {53, true, 56},  {84, false, 181},
                       {85, false, 181},  {86, false, 181}, {106, true, 105},    {139, true, 17}, {146, true, 21},
                       {147, false, 181}, {-1, false, 181}, {0x7FFF, false, 181}};
  for (const Case& c : main) {
    uint16_t local = 0;
    EXPECT_EQ(MapUniversalToLocal_UIC_Command(c.universal, &local), c.available) << c.universal;
    EXPECT_EQ(local, c.local) << c.universal;
  }
  // The extra commands have their own numbering, so universal 0 means local 150 here and local 0
  // in the main mapping.
  const Case extra[] = {{0, true, 150}, {3, true, 153},  {4, false, 181}, {8, false, 181},
                        {9, true, 154}, {34, true, 180}, {35, true, 179}, {36, false, 181}};
  for (const Case& c : extra) {
    uint16_t local = 0;
    EXPECT_EQ(MapUniversalToLocal_UIC_ExtraCommand(c.universal, &local), c.available) << c.universal;
    EXPECT_EQ(local, c.local) << c.universal;
  }
}

// A few rows against the texts and flags the menus must show.
TEST(CommandTableTest, RowsCarryTheirFamiliesFlagsAndTexts) {
  struct Case {
    int32_t command;
    uint8_t family, appearance, flags;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, 1, 0x00, "&Point on Object"},
      {15, 0, 0, 0x01, "&Quit"},
      {26, 6, 2, 0x25, "&Undo"},
      {34, 0, 0, 0x25, "&About Drafton…"},
      {83, 9, 5, 0x35, "Show Toolb&ox"},
      {111, 2, 13, 0x04, "&Print…"},
      {146, 1, 20, 0x02, "Backward Arrow"},
      {157, 0, 25, 0x00, "Dilate"},
      {163, 17, 26, 0x01, "All Open Documents"},
      {180, 0, 0, 0x01, "Generate RDB files…"},
  };
  for (const Case& c : cases) {
    const UIC_CommandRow& row = UIC_CommandTable[c.command];
    EXPECT_EQ(row.family, c.family) << c.command;
    EXPECT_EQ(row.appearance, c.appearance) << c.command;
    EXPECT_EQ(row.flags, c.flags) << c.command;
    EXPECT_EQ(MenuText(row.text), c.text) << c.command;
  }
  // The action index is packed into the row's param; 6 is the action that choosing Quit runs.
  EXPECT_EQ(UIC_StaticParamAction(UIC_CommandTable[15].param), 6);
  EXPECT_EQ(UIC_StaticParamAction(UIC_CommandTable[180].param), 95);
  EXPECT_EQ(UIC_CommandTable[141].menuToken, 0) << "context-menu commands have no stored id";
}

// Copies of the rows with one fault each; the start-up check must refuse every one.
TEST(CommandTableTest, StartUpCheckRefusesARowOutOfStepWithItsStoredId) {
  struct Fault {
    int32_t command;
    void (*damage)(UIC_CommandRow&);
    const char* message;
  };
  // Each fault breaks a different rule: a wrong id, an id on a row that has none, a missing id
  // that the mapping still leads to, a text other than Quit's own 46, and family 18 when the
  // highest valid one is 17.
  const Fault faults[] = {
      {17, [](UIC_CommandRow& r) { r.menuToken = kUICMenuToken_Main | 18; }, "out of step with its stored id"},
      {141, [](UIC_CommandRow& r) { r.menuToken = kUICMenuToken_Main | 147; }, "out of step with its stored id"},
      {22, [](UIC_CommandRow& r) { r.menuToken = 0; }, "mapped to command 22, which names another"},
      {15, [](UIC_CommandRow& r) { r.text = 47; }, "static command 15 with a bogus text"},
      {40, [](UIC_CommandRow& r) { r.family = 18; }, "command 40 with a bogus family"},
  };
  for (const Fault& f : faults) {
    // A fresh copy for each fault keeps the faults from adding up, so the message belongs to this
    // one.
    std::array<UIC_CommandRow, kUICCommandCount> rows;
    std::copy(UIC_CommandTable, UIC_CommandTable + kUICCommandCount, rows.begin());
    f.damage(rows[f.command]);
    // The damaged rows are installed inside the death test's statement, so the replacement ends
    // with the child process and the next fault starts from the real table.
    EXPECT_EXIT(
        {
          UIC_Debug_UseCommandRows(rows.data());
          UIC_CheckCommandTable();
        },
        ::testing::ExitedWithCode(1), f.message)
        << f.command;
  }
}

}  // namespace
