// The script table and the current custom tool: growth, deletion, references, names, the
// current entry through deletions, and new tools that replace a tool of the same name.
#include <string>
#include <vector>

#include "books/book.h"
#include "gobjdefs/gobj_create.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "gobjdefs/genus_table.h"
#include "scripts/custom_tool.h"
#include "scripts/script_record.h"
#include "scripts/script_table.h"
#include "scripts/script_view.h"
#include "scripts/tools.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace {

// EXPECT is used because ASSERT can't be used in a function that returns a value. A null name
// leaves the script unnamed, which is how tests reach the fallback name. The caller holds the
// script until it is added to a table.
Sketch* NamedScript(const char16_t* name) {
  Sketch* script = Sketch_New(0, nullptr);
  EXPECT_NE(script, nullptr);
  if (name) Sketch_SetName(script, name);
  return script;
}

// The buffer is filled with # first and then cut at the first zero. If the terminator were
// missing, the # characters would show up in the result and fail the comparison.
std::u16string EntryName(ScriptTable table, int32_t index, int32_t capacity = 64) {
  std::u16string text(static_cast<size_t>(capacity), u'#');
  ScriptTable_GetEntryName(table, index, text.data(), capacity);
  return text.substr(0, text.find(u'\0'));
}

class ScriptTableTest : public PlaybackTest {
 protected:
  void TearDown() override {
    // The current tool holds a reference to its entry, and disposing a table with an unreleased
    // entry is fatal. The release therefore has to come first.
    CustomTool_ReleaseIfTable(table, nullptr);
    ScriptTable_Dispose(table);
    // Null takes out a recorder installed by a test, so that later recordings use the real one.
    ScriptRecord_Debug_UseRecorder(nullptr);
    // The tool in use is global state. It is reset here so that the next test does not start with
    // a tool whose script is gone.
    gCurrentToolKind = kTool_ArrowTranslate;
    gCurrentScriptTool = nullptr;
    PlaybackTest::TearDown();
  }
  // A table of n tools named T0, T1, ...
  void Fill(int n) {
    table = ScriptTable_new(0, book);
    for (int i = 0; i < n; ++i) {
      // The name ends in a single digit made from the index, so n should not go above 10. Name,
      // flags and supplemental value all follow the index: entry 2 has T2, 2 and 102, which lets
      // tests see whether they move together.
      const std::u16string name = u"T" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      const ScriptTableAddition addition{NamedScript(name.c_str()), static_cast<uint8_t>(i)};
      ASSERT_EQ(ScriptTable_AddEntry(&table, &addition, 100 + i), 1);
    }
  }
  // Stays null when a test makes no table or hands its table to the book. TearDown runs with that
  // value too.
  ScriptTable table = kNullMemRef;
};

TEST_F(ScriptTableTest, ATableGrowsByFive) {
  table = ScriptTable_new(0, book);
  EXPECT_EQ(ScriptTable_GetCapacity(table), 5);
  EXPECT_EQ(ScriptTable_GetOwner(table), book);
  for (int i = 1; i <= 11; ++i) {
    ASSERT_EQ(ScriptTable_AddEntry(&table, nullptr, 0), 1);
    // Capacity stays 5 through the fifth entry, becomes 10 with the sixth and 15 with the
    // eleventh. Entries added without a script take up room like any other.
    EXPECT_EQ(ScriptTable_GetCapacity(table), i <= 5 ? 5 : i <= 10 ? 10 : 15) << i;
  }
  EXPECT_EQ(ScriptTable_NumEntries(table), 11);
  EXPECT_EQ(ScriptTable_NumEntries(kNullMemRef), 0);
}

TEST_F(ScriptTableTest, DeletingMovesTheLaterEntriesDownWithTheirCountsAndFlags) {
  Fill(3);
  Sketch* script = nullptr;
  // This leaves one reference on T2, so the test can see the count move down with its entry from
  // index 2 to index 1.
  ASSERT_EQ(ScriptTable_FetchEntryScript(table, 2, &script), 0);
  ScriptTable_SetEntryFlag(table, 1, kScriptFlag_Renamed);
  ScriptTable_DeleteEntry(table, 0, 1);
  ASSERT_EQ(ScriptTable_NumEntries(table), 2);
  EXPECT_EQ(EntryName(table, 0), u"T1");
  // The entry is T1, whose flags were 1 from Fill. The renamed bit set before the deletion has to
  // arrive together with them.
  EXPECT_EQ(ScriptTable_GetEntry(table, 0).flags, 1 | kScriptFlag_Renamed);
  EXPECT_EQ(ScriptTable_GetEntry(table, 0).referenceCount, 0);
  EXPECT_EQ(ScriptTable_GetEntry(table, 1).script, script);
  EXPECT_EQ(ScriptTable_GetEntry(table, 1).referenceCount, 1);
  EXPECT_EQ(ScriptTable_GetSupplementalEntryInfo(table, 1), 102);
  // Deleting without disposing hands the one reference's script over.
  ScriptTable_DeleteEntry(table, 1, 0);
  EXPECT_EQ(ScriptTable_NumEntries(table), 1);
  // Because the last deletion did not dispose the script, the test now owns it and must free it.
  Sketch_Dispose(script);
}

TEST_F(ScriptTableTest, FetchingCountsReferencesAndAMissingToolGives204) {
  Fill(1);
  ASSERT_EQ(ScriptTable_AddEntry(&table, nullptr, 0), 1);
  Sketch* script = nullptr;
  EXPECT_EQ(ScriptTable_FetchEntryScript(table, 1, &script), kScriptErr_ToolMissing);
  // A failed fetch must not raise the count, or the entry could never be deleted or disposed.
  EXPECT_EQ(ScriptTable_GetEntry(table, 1).referenceCount, 0);
  EXPECT_EQ(ScriptTable_FetchEntryScript(table, 0, &script), 0);
  EXPECT_EQ(ScriptTable_FetchEntryScript(table, 0, &script), 0);
  ScriptTable_ReleaseEntryScript(table, 0);
  EXPECT_EQ(ScriptTable_GetEntry(table, 0).referenceCount, 1);
  // The second release matches the second fetch and brings the count to 0, which TearDown needs in
  // order to dispose the table.
  ScriptTable_ReleaseEntryScript(table, 0);
}

TEST_F(ScriptTableTest, NamesFlagsAndSwaps) {
  Fill(2);
  const ScriptTableAddition unnamed{NamedScript(nullptr), 0};
  ASSERT_EQ(ScriptTable_AddEntry(&table, &unnamed, 0), 1);
  ASSERT_EQ(ScriptTable_AddEntry(&table, nullptr, 0), 1);
  EXPECT_EQ(EntryName(table, 0), u"T0");
  // An unnamed script and an entry without a script show different fallback texts. Setting a name
  // works for the first and is refused for the second.
  EXPECT_EQ(EntryName(table, 2), u"Construction");
  EXPECT_EQ(EntryName(table, 3), u"(Unavailable)");
  EXPECT_EQ(EntryName(table, 0, 2), u"T");  // cut and terminated
  EXPECT_EQ(ScriptTable_SetEntryName(table, 2, u"Named"), 1);
  EXPECT_EQ(EntryName(table, 2), u"Named");
  EXPECT_EQ(ScriptTable_SetEntryName(table, 3, u"No script"), 0);
  ScriptTable_SetEntryFlag(table, 3, kScriptFlag_DlgAdded | kScriptFlag_DlgDeleted);
  ScriptTable_ClearEntryFlag(table, 3, kScriptFlag_DlgAdded);
  EXPECT_FALSE(ScriptTable_TestEntryFlag(table, 3, kScriptFlag_DlgAdded));
  // The test of a mask is true when any of its bits is set. Added was cleared but deleted remains,
  // so the pair still tests true.
  EXPECT_TRUE(ScriptTable_TestEntryFlag(table, 3, kScriptFlag_DlgAdded | kScriptFlag_DlgDeleted));
  ScriptTable_SwapEntries(table, 0, 3);
  EXPECT_EQ(EntryName(table, 0), u"(Unavailable)");
  EXPECT_EQ(EntryName(table, 3), u"T0");
  // The supplemental value 100 was given to T0 and must travel with it to index 3.
  EXPECT_EQ(ScriptTable_GetSupplementalEntryInfo(table, 3), 100);
}

using ScriptTableDeathTest = ScriptTableTest;

TEST_F(ScriptTableDeathTest, MisuseIsFatal) {
  // EXPECT_EXIT runs its statement in a child process, so the table here is unchanged after each
  // fatal call and can be used for the next one.
  Fill(2);
  Sketch* script = nullptr;
  // The table has entries 0 and 1, so index 2 is the first one past the end.
  EXPECT_EXIT(ScriptTable_FetchEntryScript(table, 2, &script), ::testing::ExitedWithCode(1), "non-existing entry");
  EXPECT_EXIT(ScriptTable_ReleaseEntryScript(table, 0), ::testing::ExitedWithCode(1), "no references");
  // Entry 0 now has one reference, which the deletion and disposal cases need in order to fail.
  ASSERT_EQ(ScriptTable_FetchEntryScript(table, 0, &script), 0);
  EXPECT_EXIT(ScriptTable_DeleteEntry(table, 0, 1), ::testing::ExitedWithCode(1), "unreleased entry");
  // Entry 1 has no references, so there is nobody to take over the script when it is not to be
  // disposed.
  EXPECT_EXIT(ScriptTable_DeleteEntry(table, 1, 0), ::testing::ExitedWithCode(1), "unambiguous owner");
  EXPECT_EXIT(ScriptTable_Dispose(table), ::testing::ExitedWithCode(1), "hasn't been released");
  // Without this release the table's disposal in TearDown would end the test program.
  ScriptTable_ReleaseEntryScript(table, 0);
}

// A custom tool of one point given and its midpoint... any tool will do for the table.
Sketch* PlayableTool(const char16_t* name) {
  // Puts a tool together by hand: two free points are the givens and the segment between them is
  // the one production.
  Sketch* script = NamedScript(name);
  Sketch* previous = nullptr;
  Sketch_activate(script, &previous);
  // The source is set before the objects are created, and is set back to allowing no new objects
  // once the tool is complete.
  script->newGObjSource = kGObjSource_LoadingScript;
  const GObj a = TestFreeObject(PointKind, Point_Genus);
  const GObj b = TestFreeObject(PointKind, Point_Genus);
  uint16_t flags = 0;
  GObj_CreateFromRelation(Segment_C, nullptr, TestThread({a, b}), kEmptyThread, 1, 0, &flags);
  script->givensInfo = GMem_NewHandle(2 * sizeof(GivenInfo), 0, "test", 0);
  GMem_Ptr<GivenInfo>(script->givensInfo)[0] = GivenInfo{a, Point_Genus};
  GMem_Ptr<GivenInfo>(script->givensInfo)[1] = GivenInfo{b, Point_Genus};
  script->numGivens = 2;
  // The table is built from the givens, so givensInfo and numGivens must both be filled in by now.
  EXPECT_EQ(NuScript_BuildSObjTableFromGivens(script), 1);
  script->newGObjSource = NoNewObjectsAllowed_GObjSource;
  Sketch_activate(previous, nullptr);
  return script;
}

TEST_F(ScriptTableTest, TheCurrentCustomToolFollowsDeletions) {
  table = ScriptTable_new(0, book);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(CustomTool_AddEntry(&table, PlayableTool(u"Tool"), 0), 1);
  ASSERT_EQ(CustomTool_SetCurrent(table, 5), 1);
  EXPECT_EQ(gCurrentToolKind, Script_Tool);
  EXPECT_EQ(ScriptView_GetShownScript(), ScriptTable_GetEntry(table, 5).script);
  // The script's address identifies the current tool through the deletions, since its index will
  // change.
  Sketch* current = ScriptTable_GetEntry(table, 5).script;
  Modal_TerminateState(PlayingTool_Modality);
  int32_t wasCurrent = -1;
  // Index 2 lies below the current tool at 5, so the current index drops to 4. The script and its
  // one reference stay the same.
  CustomTool_DeleteTool(table, 2, &wasCurrent);
  EXPECT_EQ(wasCurrent, 0);
  CurrentCustomTool now{};
  ASSERT_EQ(CustomTool_GetCurrent(&now), 1);
  EXPECT_EQ(now.index, 4);
  EXPECT_EQ(ScriptTable_GetEntry(table, 4).script, current);
  EXPECT_EQ(ScriptTable_GetEntry(table, 4).referenceCount, 1);
  ASSERT_EQ(Tool_ActivateScriptTool(current), 1);  // the tool in use again
  Modal_TerminateState(PlayingTool_Modality);
  CustomTool_DeleteTool(table, 4, &wasCurrent);
  EXPECT_EQ(wasCurrent, 1);
  EXPECT_EQ(gCurrentToolKind, kTool_ArrowTranslate) << "a deleted tool is no longer in use";
  EXPECT_EQ(gCurrentScriptTool, nullptr);
  EXPECT_EQ(CustomTool_GetCurrent(&now), 0);
  EXPECT_EQ(ScriptView_GetShownScript(), nullptr);
}

TEST_F(ScriptTableTest, AToolWhoseDocumentIsMissingIsNotMadeCurrent) {
  Fill(1);
  ASSERT_EQ(ScriptTable_AddEntry(&table, nullptr, 0), 1);
  // A tool other than the arrow is chosen on purpose. If the failed call fell back to the arrow,
  // the last check would notice.
  gCurrentToolKind = kTool_Segment;
  EXPECT_EQ(CustomTool_SetCurrent(table, 1), 0);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, u"That tool is not available (its document is missing).");
  CurrentCustomTool now{};
  EXPECT_EQ(CustomTool_GetCurrent(&now), 0);
  EXPECT_EQ(gCurrentToolKind, kTool_Segment);
}

TEST_F(ScriptTableTest, FindingByNameTakesTheLastAndANewToolReplacesItsNamesake) {
  table = ScriptTable_new(0, book);
  ASSERT_EQ(CustomTool_AddEntry(&table, NamedScript(u"Mid"), 0), 1);
  ASSERT_EQ(CustomTool_AddEntry(&table, NamedScript(nullptr), 0), 1);
  ASSERT_EQ(CustomTool_AddEntry(&table, NamedScript(u"Mid"), 0), 1);
  // Two tools are named Mid, at 0 and 2, and the search gives the later one. It compares whole
  // names, so Mi finds nothing.
  EXPECT_EQ(CustomTool_FindToolByName(table, u"Mid"), 2);
  EXPECT_EQ(CustomTool_FindToolByName(table, u"Construction"), -1);  // an unnamed tool has no name
  EXPECT_EQ(CustomTool_FindToolByName(table, u"Mi"), -1);
  EXPECT_TRUE(CustomTool_NameIsUnused(table, u"Other"));

  gFrontmostBook = book;
  book->scriptTable = table;
  // The book has the table now. Clearing the member keeps TearDown from disposing a table that is
  // no longer the fixture's.
  table = kNullMemRef;
  ScriptRecord_Debug_UseRecorder([](Sketch** script) -> int32_t {
    *script = NamedScript(u"Mid");
    return 0;
  });
  // Used below only as an address to compare with, since the script it points to is replaced.
  Sketch* before = ScriptTable_GetEntry(book->scriptTable, 2).script;
  CustomTool_MakeNewTool();
  ASSERT_EQ(ScriptTable_NumEntries(book->scriptTable), 3);
  // The new tool takes the place of the later Mid at index 2, so the number of entries stays 3 and
  // the earlier Mid at index 0 is left alone.
  EXPECT_NE(ScriptTable_GetEntry(book->scriptTable, 2).script, before);
  EXPECT_EQ(CustomTool_FindToolByName(book->scriptTable, u"Mid"), 2);
  CurrentCustomTool now{};
  ASSERT_EQ(CustomTool_GetCurrent(&now), 1);
  EXPECT_EQ(now.index, 2);
  EXPECT_EQ(gCurrentToolKind, kTool_ArrowTranslate) << "the tool in use does not change";
  // A selection that defines no tool is reported and adds nothing.
  ScriptRecord_Debug_UseRecorder(nullptr);
  // With the real recorder back and nothing selected, recording fails and the user gets a message.
  CustomTool_MakeNewTool();
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Custom Tool");
  EXPECT_EQ(ScriptTable_NumEntries(book->scriptTable), 3);
  // TearDown sees a null table in this test, so the current tool's reference is released here.
  CustomTool_ReleaseIfTable(book->scriptTable, nullptr);
}

}  // namespace
