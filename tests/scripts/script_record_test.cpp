// Applying a tool to the selection, recording tools and copies from the selection, and the
// report of missing assumed givens.
#include <algorithm>
#include <string>
#include <vector>

#include "app/missing_givens.h"
#include "dialogs/dlg_item.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "port/text/notation_text.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_strings.h"
#include "scripts/script_build.h"
#include "scripts/script_record.h"
#include "select/selection.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"
#include "undo/undo.h"

namespace {

// Walks the sketch's own object list, so a test can take the count before and after a play and see
// whether anything was built. An empty list gives 0.
int32_t ObjectCount(const Sketch* sketch) {
  int32_t n = 0;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++n;
  return n;
}

// The result follows the chain from selectionHead. Tests that expect several objects sort both
// sides before comparing, so they depend on what is selected and not on the order of the chain.
std::vector<GObj> Selection() {
  std::vector<GObj> out;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) out.push_back(g);
  return out;
}

// The capacity passed to the label call must stay equal to the array's length. The triangle test
// makes the tool's sketch active before it calls this for objects of the tool.
std::u16string LabelOf(GObj g) {
  char16_t text[300] = {};
  Label_GetLabelString(g, 0, text, 300, 1);
  return text;
}

// The template has to be fetched first, because the substitution works in place on the same
// buffer. The trailing spaces are then trimmed, so a test can compare with exact text.
std::u16string UndoText() {
  char16_t text[kUndoMenuTextCapacity] = {};
  OS_GetStringAsUTF16(1, kUndoText_UndoStep, text, kUndoMenuTextCapacity);
  Undo_SubstituteMenuParams(text, kUndoMenuTextCapacity, kUndoText_UndoStep);
  std::u16string out = text;
  // The menu's template leaves a space for a genus word that a named step does not have.
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

// Answers the tool-name prompt with a name, or cancels.
class ToolNameAnswer {
 public:
  // The handler runs long after the constructor has returned, so the lambda holds copies of the
  // name and the answer. It returns 1 to confirm and 0 to cancel.
  explicit ToolNameAnswer(std::u16string name, bool confirm = true) {
    previous_ = Port_SetToolNameHandler([name, confirm](std::u16string& text) {
      text = name;
      return confirm ? 1 : 0;
    });
  }
  // Restoring the saved handler lets these objects nest like a stack. They must go out of scope in
  // the reverse order of their creation, which local variables do.
  ~ToolNameAnswer() { Port_SetToolNameHandler(previous_); }

 private:
  Port_ToolNameHandler previous_;
};

// Takes the dialogs asked for: their types and the plain text of a report's notation.
class ShownDialogs {
 public:
  ShownDialogs() {
    // The lambda keeps a pointer to this object, so the object has to stay at its address until
    // the destructor takes the handler out again.
    previous_ = Port_SetDialogHandler([this](int32_t type, void* data, int32_t) {
      types.push_back(type);
      // The data pointer is cast for this one dialog type. Other types add to types and not to
      // texts, so equal indexes in the two vectors match only when no other dialog came earlier.
      if (type == kDialog_MissingAssumedObjects) texts.push_back(Win_NotationPlainText(static_cast<DlgItem*>(data)->Word()));
      return 1;
    });
  }
  ~ShownDialogs() { Port_SetDialogHandler(previous_); }
  std::vector<int32_t> types;
  std::vector<QString> texts;

 private:
  Port_DialogHandler previous_;
};

// Adds recording to the playback fixture: selecting an exact set of objects, answering the name
// prompt, and keeping the recorded tools until the test ends.
class ScriptRecordTest : public PlaybackTest {
 protected:
  // Empties the selection and selects the objects in order (the last is the newest).
  void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (const GObj g : objects) Select(g);
  }
  // A recorded tool whose givens and productions the test reads; disposed at the end.
  Sketch* Record(int32_t* result) {
    // The confirming answer lives for this call alone and replaces any answer the test has
    // installed. On failure the return value is null and the reason is in result, so tests check
    // result before they use the tool.
    ToolNameAnswer name(u"Recorded");
    Sketch* script = nullptr;
    *result = Script_MakeFromSelections(&script);
    if (script) recorded_.push_back(script);
    return script;
  }
  // The recorded tools are disposed first, then the fixture's page is made the active sketch again
  // before the base class cleans up.
  void TearDown() override {
    for (Sketch* s : recorded_) Sketch_Dispose(s);
    Sketch_activate(sketch, nullptr);
    PlaybackTest::TearDown();
  }
  // Owns the tools that Record returned. A test must not dispose one of them itself, or TearDown
  // would do it a second time.
  std::vector<Sketch*> recorded_;
};

// ---- applying a tool

TEST_F(ScriptRecordTest, AMidpointToolOnThreeSegmentsBuildsThreeMidpointsInOneSelectedStep) {
  // The tool has one given and three segments are selected, so one command applies it three times.
  // The test checks that this still counts as one undo step and leaves the new objects selected.
  ScriptBuilder tool(u"Halve");
  const GObj segment = tool.Given(Segment_Genus);
  tool.Production(Midpoint_C, {segment});
  Sketch* script = tool.Finish();
  const GObj s1 = Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)});
  const GObj s2 = Build(Segment_C, {PointAt(0, 50), PointAt(100, 50)});
  const GObj s3 = Build(Segment_C, {PointAt(0, 90), PointAt(60, 90)});
  SelectOnly({s1, s2, s3});
  // Taken after the segments are built and selected, so that whatever lies above it on the undo
  // list comes from the play command.
  const MemRef before = gSketch->undoHead;

  ASSERT_EQ(Script_CommandPlayOnSelections(script, 1, 0), 0);
  std::vector<GObj> midpoints;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->relation == Midpoint_C) midpoints.push_back(g);
  ASSERT_EQ(midpoints.size(), 3u);
  std::vector<GObj> parents;
  for (const GObj m : midpoints) parents.push_back(GObj_GetParent(m, 0));
  // Handles are sorted on both sides because the order in which the applications run is not what
  // is tested here.
  std::sort(parents.begin(), parents.end());
  std::vector<GObj> segments{s1, s2, s3};
  std::sort(segments.begin(), segments.end());
  EXPECT_EQ(parents, segments) << "one midpoint on each selected segment";
  // The midpoints lie at x = 50, 50 and 30, the last from a segment 60 long. A sum of 130 holds
  // whichever midpoint comes first in the list.
  EXPECT_DOUBLE_EQ(At(midpoints[0]).x + At(midpoints[1]).x + At(midpoints[2]).x, 50 + 50 + 30);

  ASSERT_NE(gSketch->undoHead, before);
  // If the step below the new head is the old head, exactly one step was added. Three separate
  // steps would put two others between them.
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).older, before) << "one step for the three applications";
  EXPECT_EQ(UndoText(), u"&Undo Halve (3x)");
  std::vector<GObj> selected = Selection();
  std::sort(selected.begin(), selected.end());
  std::sort(midpoints.begin(), midpoints.end());
  EXPECT_EQ(selected, midpoints);
}

// The midpoint the tool would make is already there. Playing still succeeds with 0, but it adds no
// object and leaves the undo head where it was.
TEST_F(ScriptRecordTest, AnApplicationThatOnlyFindsExistingObjectsMakesNoStep) {
  ScriptBuilder tool(u"Halve");
  const GObj segment = tool.Given(Segment_Genus);
  tool.Production(Midpoint_C, {segment});
  Sketch* script = tool.Finish();
  const GObj s = Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)});
  Build(Midpoint_C, {s});
  SelectOnly({s});
  const int32_t objects = ObjectCount(gSketch);
  const MemRef before = gSketch->undoHead;
  ASSERT_EQ(Script_CommandPlayOnSelections(script, 1, 0), 0);
  EXPECT_EQ(ObjectCount(gSketch), objects);
  EXPECT_EQ(gSketch->undoHead, before);
}

// P is assumed and can't be filled from the selection, so the one selected point goes to the
// ordinary given. No object labeled P exists, and the command fails with the same code whether or
// not a report is wanted.
TEST_F(ScriptRecordTest, AMissingAssumedGivenBuildsNothingAndIsReportedWhenAsked) {
  ScriptBuilder tool(u"Join");
  const GObj p = tool.Given(Point_Genus, u"P", 1);
  const GObj q = tool.Given(Point_Genus);
  tool.Production(Segment_C, {p, q});
  Sketch* script = tool.Finish();
  const GObj point = PointAt(10, 10);
  for (const int report : {0, 1}) {
    SelectOnly({point});
    // Made anew in each pass, so the lists start empty and the count of dialogs belongs to this
    // play alone.
    ShownDialogs dialogs;
    const int32_t objects = ObjectCount(gSketch);
    EXPECT_EQ(Script_CommandPlayOnSelections(script, 1, report), kScriptErr_AssumedGivenMissing);
    EXPECT_EQ(ObjectCount(gSketch), objects);
    ASSERT_EQ(dialogs.types.size(), report ? 1u : 0u);
    if (report) {
      EXPECT_EQ(dialogs.types[0], kDialog_MissingAssumedObjects);
      EXPECT_TRUE(dialogs.texts[0].contains(QStringLiteral("labeled P"))) << dialogs.texts[0].toStdString();
    }
  }
}

// ---- recording a tool

TEST_F(ScriptRecordTest, TwoPointsAndTheirSegmentRecordTwoGivensAndOneProduction) {
  const GObj a = PointAt(0, 0), b = PointAt(80, 20);
  const GObj s = Build(Segment_C, {a, b});
  SelectOnly({a, b, s});
  // Starts at a value that is not success, so a recorder that never wrote its result would fail
  // the check below.
  int32_t result = -1;
  Sketch* script = Record(&result);
  ASSERT_EQ(result, 0);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->numGivens, 2);
  EXPECT_EQ(script->sobjCount, 3);
  EXPECT_EQ(Script_CheckInvariants(script), 0);
  EXPECT_EQ(std::u16string(Sketch_GetName(script)), u"Recorded");
  // Givens take the first indexes of the table. With two givens at 0 and 1, index 2 is the first
  // production.
  const GObj production = Script_GetSObj(script, 2);
  EXPECT_EQ(GObj_Deref(production)->relation, Segment_C);
  EXPECT_EQ(Script_GetGivens(script)[0].genus, Point_Genus);
  // The page is itself again.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    EXPECT_EQ(GObj_Deref(g)->SObjIndex, -1);
    EXPECT_EQ(GObj_Deref(g)->stamp, 0u);
  }
  // A tool is a Sketch too and keeps its table in these same fields. On the page they must be
  // empty after recording, just as the objects must have lost their index and stamp.
  EXPECT_EQ(gSketch->sobjCount, 0);
  EXPECT_EQ(gSketch->givensInfo, kNullMemRef);
}

TEST_F(ScriptRecordTest, ASelectionThatDefinesNoToolGives200AndACancelledNameGives105) {
  const GObj a = PointAt(0, 0), b = PointAt(80, 20);
  const GObj s = Build(Segment_C, {a, b});
  // The segment is selected without its endpoints, which is not enough to define a tool. With a
  // and b added below, the same segment records.
  SelectOnly({s});
  int32_t result = -1;
  EXPECT_EQ(Record(&result), nullptr);
  EXPECT_EQ(result, kRecordErr_NoTool);

  SelectOnly({a, b, s});
  // Script_MakeFromSelections is called directly here because Record would install its own
  // confirming answer over this one.
  ToolNameAnswer cancel(u"", false);
  Sketch* script = nullptr;
  EXPECT_EQ(Script_MakeFromSelections(&script), kRecordErr_Cancelled);
  EXPECT_EQ(script, nullptr);
}

// One point already has the label B. The other two must be lettered A and C, which shows that a
// letter in use is passed over and not given twice.
TEST_F(ScriptRecordTest, RecordedTriangleGivensAreLetteredFromThePoolAroundALabelledOne) {
  const GObj a = PointAt(0, 0), b = PointAt(80, 0), c = PointAt(40, 60);
  ASSERT_EQ(Label_SetUserLabelString(b, u"B", 0), 0);
  const GObj triangle = Build(Polygon_C, {a, b, c});
  SelectOnly({a, b, c, triangle});
  int32_t result = -1;
  Sketch* script = Record(&result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(script->numGivens, 3);
  std::vector<std::u16string> labels;
  Sketch* previous = nullptr;
  // The tool's sketch is active while its labels are read, and the page that was active before is
  // put back afterwards.
  Sketch_activate(script, &previous);
  for (int32_t i = 0; i < 3; ++i) labels.push_back(LabelOf(Script_GetSObj(script, i)));
  Sketch_activate(previous, nullptr);
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::u16string>{u"A", u"B", u"C"}));
}

// The coordinate system is a parent of the measurement but is not selected. It becomes a given all
// the same, marked as assumed, and stands ahead of the ordinary given for the point.
TEST_F(ScriptRecordTest, AMeasurementPullsInItsCoordinateSystemAsAnAssumedGiven) {
  const TestCoordSys cs = CoordSysAt({200, 200}, 50, 50, 0);
  const GObj p = PointAt(250, 150);
  const GObj x = Build(AbscissaM_C, {p, cs.system});
  SelectOnly({p, x});
  int32_t result = -1;
  Sketch* script = Record(&result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(script->numGivens, 2);
  const GivenInfo* givens = Script_GetGivens(script);
  EXPECT_EQ(givens[0].genus, CoordSys_Genus) << "assumed givens lead";
  EXPECT_NE(GObj_GetAssumedFlag(givens[0].gobj), 0);
  EXPECT_EQ(GObj_GetAssumedFlag(givens[1].gobj), 0);
}

TEST_F(ScriptRecordTest, AnUnselectedObjectThatDoesNotExistNowIsAskedAboutOnce) {
  // The centers are 100 apart and each radius is 10, so the circles can't touch and both
  // intersections are undefined.
  const GObj a = PointAt(0, 0), ra = PointAt(10, 0), b = PointAt(100, 0), rb = PointAt(110, 0);
  const GObj c1 = Build(Circle_C, {a, ra}), c2 = Build(Circle_C, {b, rb});
  const GObj s = Build(Segment_C, {a, b});
  const GObj meet = Build(InterCCA_C, {c1, c2});
  Build(InterCCB_C, {c1, c2});
  ASSERT_FALSE(GObj_Deref(meet)->defined) << "the circles do not meet";
  for (const int yes : {0, 1}) {
    SelectOnly({a, ra, b, rb, c1, c2, s});
    // The answer must be set before recording, since the question comes up during the call.
    TestReports_SetMessageBoxAnswer(yes);
    int32_t result = -1;
    Sketch* script = Record(&result);
    ASSERT_EQ(result, 0);
    const auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "one question for both intersections";
    EXPECT_EQ(boxes[0].title, u"Custom Tool");
    EXPECT_EQ(script->numGivens, 4);
    // Seven objects are selected: four points, two circles and a segment. Answering yes adds the
    // two intersections, giving 9, while the four points remain the givens in both cases.
    EXPECT_EQ(script->sobjCount, yes ? 9 : 7);
  }
}

TEST_F(ScriptRecordTest, AStoredToolsGivensTakeTheGeneraTheirUsesAllow) {
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  const GObj line = tool.Given(Line_Genus);
  tool.Production(Perpend_C, {a, line});
  Sketch* script = tool.Finish();
  GivenInfo* givens = GMem_Ptr<GivenInfo>(script->givensInfo);
  // Both givens are set to the widest genus, so the narrower ones found afterwards can come only
  // from how the perpendicular uses them.
  givens[0].genus = givens[1].genus = Object_Genus;
  ASSERT_EQ(Script_ReassignMatchingGenera(script), 1);
  EXPECT_EQ(givens[0].genus, Point_Genus);
  EXPECT_TRUE(Genus_IsA(Line_Genus, givens[1].genus)) << "a straight of any kind will do for a perpendicular";
  for (int32_t i = 0; i < script->sobjCount; ++i) EXPECT_EQ(GObj_Deref(Script_GetSObj(script, i))->stamp, 0u);
}

// ---- recording a copy

TEST_F(ScriptRecordTest, ACopiedSegmentRecordsItsEndpointsAsGivens) {
  const GObj a = PointAt(0, 0), b = PointAt(80, 20);
  const GObj s = Build(Segment_C, {a, b});
  // A segment alone was refused as a tool, but it can be copied, because copying takes in the
  // parents it needs.
  SelectOnly({s});
  MemRef block = kNullMemRef;
  uint32_t size = 0;
  INT_Rect bounds{};
  ASSERT_EQ(Clip_MakeScriptStreamFromSelections(0, &block, &size, &bounds), 0);
  ASSERT_NE(block, kNullMemRef);
  EXPECT_GT(size, 0u);
  EXPECT_EQ(Selection(), std::vector<GObj>{s}) << "the selection is as before";
  // The block belongs to the caller once the call succeeds.
  GMem_DisposeHandle(block);
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) EXPECT_EQ(GObj_Deref(g)->stamp, 0u);
}

// ---- the report

class MissingGivensTest : public ScriptRecordTest {
 protected:
  // The report's plain text for a tool whose assumed givens (points, or a segment for "s")
  // are all missing.
  QString ReportFor(std::initializer_list<const char16_t*> labels) {
    ScriptBuilder tool(u"Tool");
    std::vector<GObj> givens;
    // The first character of a label picks the genus: lowercase s gives a segment, while uppercase
    // S is a point. The first label must name a point, because it becomes an endpoint of the
    // production below.
    for (const char16_t* label : labels)
      givens.push_back(tool.Given(label[0] == u's' ? Segment_Genus : Point_Genus, label, 1));
    const GObj free = tool.Given(Point_Genus);
    tool.Production(Segment_C, {givens[0], free});
    Sketch* script = tool.Finish();
    // One match cell is made for each object of the tool. They are cleared to zero, so no assumed
    // given has a match and all of them are reported as missing.
    const MemRef cells = GMem_NewHandle(static_cast<uint32_t>(script->sobjCount) * sizeof(PlaybackMatch),
                                        kGMemFlag_Clear, "test", 0);
    const MemRef report = ScriptErr_BuildMissingAssumedGivensReport(script, cells);
    // The plain text is taken before the report and the cells are freed.
    const QString text = Win_NotationPlainText(report);
    if (report) MFS_DisposeSubexpression(report);
    GMem_DisposeHandle(cells);
    return text;
  }
};

TEST_F(MissingGivensTest, TheReportNamesWhatIsMissingInTheRowForItsCount) {
  const QString one = ReportFor({u"P"});
  EXPECT_TRUE(one.contains(QStringLiteral("The “Tool” command assumes your sketch includes a point labeled P, but this "
                                          "object is not present")))
      << one.toStdString();
  // With three labels the report gives the number and lists all the names, with "and" before the
  // last.
  const QString three = ReportFor({u"P", u"Q", u"s"});
  EXPECT_TRUE(three.contains(QStringLiteral("includes 3 "))) << three.toStdString();
  EXPECT_TRUE(three.contains(QStringLiteral("labeled P, Q and s, but these objects"))) << three.toStdString();
  const QString five = ReportFor({u"P", u"Q", u"R", u"S", u"T"});
  EXPECT_TRUE(five.contains(QStringLiteral("labeled P, Q, R, S, …"))) << five.toStdString();
  // With five labels the list stops after four and an ellipsis stands for the rest. The comma
  // matters in this check, since the tool's name also contains a T.
  EXPECT_FALSE(five.contains(QStringLiteral("T,"))) << five.toStdString();
}

}  // namespace
