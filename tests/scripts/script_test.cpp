// Script records: the order of assumed givens, the sobj table, matching the frontmost
// selection to a tool's givens, the play command's text, and scripts that break their
// invariants.
#include <string>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "select/selection.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace {

using ScriptRecordsTest = PlaybackTest;

// The null check covers a script that has no givens block, for which the result is empty.
std::vector<GObj> GivenObjects(const Sketch* script) {
  std::vector<GObj> out;
  const GivenInfo* givens = Script_GetGivens(script);
  for (int32_t i = 0; givens && i < script->numGivens; ++i) out.push_back(givens[i].gobj);
  return out;
}

// The # filling exposes a missing terminator, because the text is cut at the first zero. The
// capacity counts characters and includes the terminator.
std::u16string PlayText(const Sketch* script, int32_t count, int32_t capacity = 256) {
  std::u16string buffer(static_cast<size_t>(capacity), u'#');
  Script_GetPlayCommandText(script, count, buffer.data(), capacity);
  return buffer.substr(0, buffer.find(u'\0'));
}

TEST_F(ScriptRecordsTest, AssumedGivensMoveFirstKeepingTheirOrder) {
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  const GObj b = tool.Given(Point_Genus, u"B", 1);
  const GObj c = tool.Given(Point_Genus);
  const GObj d = tool.Given(Point_Genus, u"D", 1);
  Sketch* script = tool.Finish();
  // The givens were added as a, b, c, d with b and d assumed. Moving the assumed ones forward
  // keeps the order inside both groups, giving b, d, a, c.
  EXPECT_EQ(GivenObjects(script), (std::vector<GObj>{b, d, a, c}));
  // The table follows givensInfo, then the list order.
  EXPECT_EQ(GObj_Deref(b)->SObjIndex, 0);
  // The table must be numbered after the reordering: c was third when added and is now last, at
  // index 3.
  EXPECT_EQ(GObj_Deref(c)->SObjIndex, 3);
  EXPECT_EQ(Script_CheckInvariants(script), 0);
}

TEST_F(ScriptRecordsTest, TableNumbersGivensThenObjectsWhoseParentsAreNumbered) {
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  const GObj b = tool.Given(Point_Genus);
  const GObj loose = tool.Production(Free_C, {});  // no parents: it qualifies too
  const GObj s = tool.Production(Segment_C, {b, a});
  const GObj m = tool.Production(Midpoint_C, {s});
  Sketch* script = tool.Finish();
  ASSERT_EQ(script->sobjCount, 5);
  // After the givens at 0 and 1, objects are taken in list order once all their parents have
  // numbers. The loose object has none to wait for and gets 2, the segment 3, and its midpoint 4.
  const std::vector<GObj> expected{a, b, loose, s, m};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Script_GetSObj(script, i), expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(GObj_Deref(expected[static_cast<size_t>(i)])->SObjIndex, i);
  }
  // A free object past the givens breaks the rule that the givens are the free objects.
  EXPECT_EQ(Script_CheckInvariants(script), kScriptErr_Broken);
}

TEST_F(ScriptRecordsTest, ThreeSelectedPointsFillThreePointGivensEarliestFirst) {
  ScriptBuilder tool;
  for (int i = 0; i < 3; ++i) tool.Given(Point_Genus);
  Sketch* script = tool.Finish();
  const GObj p[3] = {PointAt(0, 0), PointAt(10, 0), PointAt(20, 0)};
  for (GObj g : p) Select(g);
  WebThread matches = kEmptyThread, extras = kEmptyThread;
  // Starts at 7 so that the -1 expected below must really be written. It means that no given is
  // repeated.
  int32_t multi = 7;
  EXPECT_EQ(Script_GetGivensMatchingFromFrontmostSelections(script, &matches, &multi, &extras), 1);
  EXPECT_EQ(TestCells(matches), (std::vector<GObj>{p[0], p[1], p[2]}));
  EXPECT_EQ(multi, -1);
  EXPECT_EQ(extras, kEmptyThread);
  // The thread of matches belongs to the caller. The extras are empty here and need no disposal.
  Web_DisposeThread(&matches);
}

TEST_F(ScriptRecordsTest, ExtraSegmentsRepeatTheToolLatestSelectedFirst) {
  ScriptBuilder tool;
  tool.Given(Point_Genus);
  tool.Given(Segment_Genus);
  Sketch* script = tool.Finish();
  const GObj p = PointAt(0, 0);
  GObj s[3];
  for (int i = 0; i < 3; ++i) s[i] = Build(Segment_C, {PointAt(i, 10), PointAt(i, 20)});
  Select(p);
  for (GObj g : s) Select(g);
  WebThread matches = kEmptyThread, extras = kEmptyThread;
  int32_t multi = -1;
  // One point and three segments fit a tool of one point and one segment. The latest segment fills
  // the given and the other two are extras, so there are 1 + 2 = 3 applications.
  EXPECT_EQ(Script_GetGivensMatchingFromFrontmostSelections(script, &matches, &multi, &extras), 3);
  // The index of the given that the extras repeat: the segment is the second given, so 1.
  EXPECT_EQ(multi, 1);
  EXPECT_EQ(TestCells(matches), (std::vector<GObj>{p, s[2]}));
  EXPECT_EQ(TestCells(extras), (std::vector<GObj>{s[1], s[0]}));
  Web_DisposeThread(&matches);
  Web_DisposeThread(&extras);
}

TEST_F(ScriptRecordsTest, SelectionsThatDoNotFitGiveNothing) {
  // Each case breaks one condition. In the first, the third segment could repeat either given,
  // since a segment is also a straight, and so the choice is not clear.
  struct Case {
    const char* what;
    std::vector<int32_t> givens;
    int selected;  // segments selected (besides a circle when circle is set)
    bool circle;
  };
  const Case cases[] = {
      {"an extra fits two filled givens", {Straight_Genus, Segment_Genus}, 3, false},
      {"an object fits no given", {Segment_Genus}, 1, true},
      {"one object too few", {Segment_Genus, Segment_Genus}, 1, false},
  };
  for (const Case& c : cases) {
    ScriptBuilder tool;
    for (int32_t genus : c.givens) tool.Given(genus);
    Sketch* script = tool.Finish();
    // Objects of the previous case are still on the page and selected, and would be counted with
    // this one's.
    DeselectAll();
    for (int i = 0; i < c.selected; ++i) Select(Build(Segment_C, {PointAt(i, 0), PointAt(i, 5)}));
    if (c.circle) Select(CircleAt(50, 50, 10));
    WebThread matches = kEmptyThread, extras = kEmptyThread;
    EXPECT_EQ(Script_GetGivensMatchingFromFrontmostSelections(script, &matches, nullptr, &extras), 0) << c.what;
    EXPECT_EQ(matches, kEmptyThread) << c.what;
    EXPECT_EQ(extras, kEmptyThread) << c.what;
  }
}

TEST_F(ScriptRecordsTest, AnAssumedGivenIsNeverFilledFromTheSelection) {
  ScriptBuilder tool;
  tool.Given(Point_Genus, u"O", 1);
  tool.Given(Point_Genus);
  Sketch* script = tool.Finish();
  const GObj p = PointAt(0, 0);
  Select(p);
  WebThread matches = kEmptyThread;
  EXPECT_EQ(Script_GetGivensMatchingFromFrontmostSelections(script, &matches, nullptr, nullptr), 1);
  // The assumed given keeps its place at index 0 as a null cell, so the positions in the thread
  // still agree with givensInfo.
  EXPECT_EQ(TestCells(matches), (std::vector<GObj>{kNullMemRef, p}));
  Web_DisposeThread(&matches);
  // A second point repeats the tool on its one ordinary given, never on the assumed one.
  Select(PointAt(5, 5));
  int32_t multi = -1;
  // Results that are not wanted may be passed as null. Two applications come from the two points,
  // both for the given at index 1.
  EXPECT_EQ(Script_GetGivensMatchingFromFrontmostSelections(script, nullptr, &multi, nullptr), 2);
  EXPECT_EQ(multi, 1);
}

TEST_F(ScriptRecordsTest, AToolOfAHundredGivensCannotBeApplied) {
  // The limit lies between these values: 99 givens match, while 100 are refused with one assertion
  // even though the selection fits.
  for (int32_t count : {99, 100}) {
    ScriptBuilder tool;
    for (int32_t i = 0; i < count; ++i) tool.Given(Point_Genus);
    Sketch* script = tool.Finish();
    DeselectAll();
    for (int32_t i = 0; i < count; ++i) Select(PointAt(i, i));
    EXPECT_EQ(Script_GetGivensMatchingFromFrontmostSelections(script, nullptr, nullptr, nullptr), count == 99 ? 1 : 0);
    const auto warnings = TestReports_TakeAssertions();
    EXPECT_EQ(warnings.size(), count == 99 ? 0u : 1u);
  }
}

TEST_F(ScriptRecordsTest, PlayCommandTextNamesTheToolAndItsRepeats) {
  ScriptBuilder tool(u"Name");
  tool.Given(Point_Genus);
  Sketch* script = tool.Finish();
  EXPECT_EQ(PlayText(script, 1), u"Name");
  EXPECT_EQ(PlayText(script, 3), u"Name (3x)");
  // Without a script the text falls back to the same word that an unnamed tool shows in the table.
  EXPECT_EQ(PlayText(nullptr, 1), u"Construction");
  // Five characters hold four letters and the terminator, so the repeat count is lost and the name
  // just fits.
  EXPECT_EQ(PlayText(script, 3, 5), u"Name");  // cut to the buffer, terminated
}

}  // namespace
