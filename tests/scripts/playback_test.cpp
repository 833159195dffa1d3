// The playback engine: producing steps (uniqueness, existing and reversed objects, the
// direction they pass on, kind data, points on paths), label formulas, assumed givens found
// by label or as the coordinate system, givens copied into a new script, and scripts that
// break their invariants.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "books/archive_request.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "labels/label.h"
#include "paths/path_api.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace {

// Hidden objects are counted too, so an object that was built but not shown would still be
// noticed.
int32_t ObjectCount() {
  int32_t n = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++n;
  return n;
}

std::u16string LabelOf(GObj g) {
  // Zeroed first, so the text ends properly and is empty if no label is written.
  char16_t text[300] = {};
  Label_GetLabelString(g, 0, text, 300, 1);
  return text;
}

// Compares field by field, the next order included, so that a cell can be checked as a whole.
bool SameMatch(const PlaybackMatch& a, const PlaybackMatch& b) {
  return a.object == b.object && a.flags == b.flags && a.next == b.next;
}

class ScriptPlaybackTest : public PlaybackTest {
 protected:
  // The label is set as a user label, the form that label formulas and the search for assumed
  // givens are tested with.
  GObj LabelledPoint(double x, double y, const char16_t* label) {
    const GObj p = PointAt(x, y);
    EXPECT_EQ(Label_SetUserLabelString(p, label, 0), 0);
    return p;
  }
};

TEST_F(ScriptPlaybackTest, ParentsMatchedToOnePointTwiceBuildNothing) {
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  const GObj b = tool.Given(Point_Genus);
  const GObj s = tool.Production(Segment_C, {a, b});
  Sketch* script = tool.Finish();
  const GObj p = PointAt(0, 0);
  const int32_t before = ObjectCount();
  // Both givens are matched to p, so the segment would run from p to p. The step is refused, the
  // production's cell stays empty and the page gains no object.
  EXPECT_EQ(Play(script, {p, p}), kPlayErr_ParentsNotDistinct);
  EXPECT_EQ(Produced(s), kNullMemRef);
  EXPECT_EQ(ObjectCount(), before);
}

TEST_F(ScriptPlaybackTest, AReversedSegmentPassesItsDirectionOn) {
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  const GObj b = tool.Given(Point_Genus);
  const GObj c = tool.Given(Point_Genus);
  const GObj s = tool.Production(Segment_C, {a, b});
  const GObj perpendicular = tool.Production(Perpend_C, {c, s});
  const GObj circle = tool.Production(Circle_C, {c, a});
  const GObj meet = tool.Production(InterLCA_C, {s, circle});
  Sketch* script = tool.Finish();
  const GObj p = PointAt(0, 0), q = PointAt(100, 0), r = PointAt(50, 40);
  // The script asks for a segment from p to q, while the page holds one from q to p. It is reused
  // in place of a second one, and its cell records that it runs the other way.
  const GObj existing = Build(Segment_C, {q, p});
  ASSERT_EQ(Play(script, {p, q, r}), 0);
  EXPECT_EQ(Produced(s), existing);
  EXPECT_EQ(Playback_GetMatch(&state, GObj_Deref(s)->SObjIndex)->flags, kMatchFlag_Existed | kMatchFlag_Reversed);
  // The perpendicular is new, so it is not marked as existing, but it takes its direction from the
  // reversed segment and passes the mark on.
  EXPECT_EQ(Playback_GetMatch(&state, GObj_Deref(perpendicular)->SObjIndex)->flags, kMatchFlag_Reversed);
  // The circle has only the givens c and a as parents, so nothing reversed reaches it.
  EXPECT_EQ(Playback_GetMatch(&state, GObj_Deref(circle)->SObjIndex)->flags, 0);
  // The circle round (50, 40) through (0, 0) also passes through (100, 0), so it meets the segment
  // at both ends. Seen from the other end their order swaps, and the step must build the B
  // intersection to get the point that A meant in the script.
  EXPECT_EQ(GObj_Deref(Produced(meet))->relation, InterLCB_C);
}

TEST_F(ScriptPlaybackTest, AShownHiddenObjectIsMarkedShown) {
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  const GObj b = tool.Given(Point_Genus);
  const GObj s = tool.Production(Segment_C, {a, b});
  Sketch* script = tool.Finish();
  const GObj p = PointAt(0, 0), q = PointAt(100, 0);
  const GObj hidden = Build(Segment_C, {p, q});
  GObj_alterVisibility(hidden, 1, 0);
  ASSERT_EQ(Play(script, {p, q}), 0);
  // The hidden segment is reused, not doubled, and made visible. The extra flag tells it apart
  // from an existing object that was visible before the play.
  EXPECT_EQ(Produced(s), hidden);
  EXPECT_EQ(Playback_GetMatch(&state, GObj_Deref(s)->SObjIndex)->flags, kMatchFlag_Existed | kMatchFlag_Shown);
  EXPECT_EQ(GObj_Deref(hidden)->hidden, 0);
}

TEST_F(ScriptPlaybackTest, LabelFormulasNameTheProductionAfterItsGivens) {
  struct Case {
    const char16_t* formula;
    const char16_t* label;
  };
  // Numbers in braces count the script's objects from 1: here 1 and 2 are the givens, 3 the
  // segment and 4 the midpoint. The segment is labelled before the midpoint exists, hence the
  // question mark for 4. A number above 4 names no object, and its text stays as it stands.
  const Case cases[] = {
      {u"=Mid{1}{2}", u"MidAB"},
      {u"=x{9}", u"x{9}"},         // beyond the tool's objects
      {u"=m{4}", u"m?"},           // a cell not produced yet
      {u"={2x}{", u"B{"},          // digits end at the first other unit; a lone brace stays
  };
  for (const Case& c : cases) {
    ScriptBuilder tool;
    const GObj a = tool.Given(Point_Genus);
    const GObj b = tool.Given(Point_Genus);
    const GObj s = tool.Production(Segment_C, {a, b});
    tool.Production(Midpoint_C, {s});
    tool.Label(s, c.formula);
    tool.Assume(s);
    Sketch* script = tool.Finish();
    // References take the labels of the matched points, A and B, not those of the script's givens.
    const GObj p = LabelledPoint(0, 0, u"A"), q = LabelledPoint(100, 0, u"B");
    ASSERT_EQ(Play(script, {p, q}), 0);
    // The formula is narrowed unit by unit for the failure message, which works because these
    // formulas are plain ASCII.
    EXPECT_EQ(LabelOf(Produced(s)), c.label) << std::string(c.formula, c.formula + std::char_traits<char16_t>::length(c.formula));
    // A label made from a formula counts as assigned by the user, not as an automatic one.
    EXPECT_EQ(GObj_Deref(Produced(s))->label.state, kLabelState_UserAssigned);
  }
}

TEST_F(ScriptPlaybackTest, ExpandingIntoASmallBufferKeepsWhatFits) {
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  tool.Production(Midpoint_C, {tool.Production(Segment_C, {a, tool.Given(Point_Genus)})});
  Sketch* script = tool.Finish();
  // No play is run here, so the one cell that the text refers to is filled by hand.
  ASSERT_EQ(Playback_InitializeScriptPlay(&state, script, 0, 0), 1);
  const GObj p = LabelledPoint(0, 0, u"LongLabelText");
  *Playback_GetMatch(&state, GObj_Deref(a)->SObjIndex) = PlaybackMatch{p, kMatchFlag_Existed, kMatchOrder_None};
  char16_t text[8];
  // Seven units and the terminator fill the buffer exactly. Expansion has to keep the text after
  // the reference: of seven usable units ab and cd take four, which leaves three for the label, so
  // LongLabelText is cut to Lon.
  std::memcpy(text, u"ab{1}cd", sizeof text);
  Playback_ExpandLabelReferences(&state, text, 8);
  EXPECT_EQ(std::u16string(text), u"abLoncd");
  // Copies six units and the terminator. With a limit of 4 the first reference uses all three
  // units and the second adds nothing.
  std::memcpy(text, u"{1}{1}", 14);
  Playback_ExpandLabelReferences(&state, text, 4);  // room for three units in all
  EXPECT_EQ(std::u16string(text), u"Lon");
}

TEST_F(ScriptPlaybackTest, FindingByLabelPrefersShownThenLatest) {
  ScriptBuilder tool;
  // This given is searched for by its label O. The two points made below carry the same label and
  // compete for it.
  const GObj o = tool.Given(Point_Genus, u"O", 1);
  tool.Finish();
  struct Case {
    const char* what;
    // Shown refers to the label, hidden to the object; they are separate flags. When both favour
    // the same point it wins, when the labels are equal the visible object wins, and when
    // everything is equal the point later in the list wins.
    bool firstShown, firstHidden, secondShown, secondHidden;
    int winner;  // 0 the first object of the list, 1 the second
  };
  const Case cases[] = {
      {"shown before hidden", true, false, false, true, 0},
      {"hidden before shown", false, true, true, false, 1},
      {"equals: the later wins", false, false, false, false, 1},
      {"shown and visible before shown and hidden", true, false, true, true, 0},
  };
  for (const Case& c : cases) {
    const GObj first = LabelledPoint(0, 0, u"O");
    const GObj second = LabelledPoint(5, 5, u"O");
    GObj_Deref(first)->label.shown = c.firstShown;
    GObj_Deref(second)->label.shown = c.secondShown;
    if (c.firstHidden) GObj_alterVisibility(first, 1, 0);
    if (c.secondHidden) GObj_alterVisibility(second, 1, 0);
    EXPECT_EQ(Playback_FindGObjByLabel(o, Point_Genus), c.winner ? second : first) << c.what;
    // Neither label counts any more.
    Label_SetUserLabelString(first, u"x", 0);
    Label_SetUserLabelString(second, u"x", 0);
  }
  // No object is labelled O by now and the page has no segment, so the search ends with null.
  EXPECT_EQ(Playback_FindGObjByLabel(o, Segment_Genus), kNullMemRef);
}

TEST_F(ScriptPlaybackTest, StopEarlyLeavesTheCoordinateSystemAlone) {
  ScriptBuilder tool;
  tool.Given(Point_Genus, u"Q", 1);
  tool.Given(CoordSys_Genus, u"S", 1);
  tool.Given(Point_Genus);
  Sketch* script = tool.Finish();
  // The sketch's one coordinate system, not marked yet: the match marks it.
  const GObj system = CoordSysAt(DPoint{0, 0}, 30, 30, kGridForm_Square).system;
  // The early stop has to run first. The full pass marks the coordinate system, and the check that
  // it is still unmarked would then fail.
  for (int stopEarly : {1, 0}) {
    ASSERT_EQ(Playback_InitializeScriptPlay(&state, script, 0, 0), 1);
    int32_t missing = -1;
    // No object matches Q, so an early stop ends there, before the coordinate system is reached.
    // Without it the search goes on and finds one. The third given is not assumed, so missing is 1
    // in both passes.
    const int32_t found = Playback_FindAndMatchAssumedGivens(&state, &missing, stopEarly);
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(found, stopEarly ? 0 : 1);
    EXPECT_EQ(Playback_GetMatch(&state, 1)->object, stopEarly ? kNullMemRef : system);
    EXPECT_EQ(Role_IsMarked(kRole_CoordSys, system), stopEarly ? 0 : 1);
    // The state is used again in the next pass, so it is released here.
    Playback_Dispose(&state, 0);
  }
}

TEST_F(ScriptPlaybackTest, AssumedGivenFoundByLabelFillsItsCell) {
  ScriptBuilder tool;
  const GObj o = tool.Given(Point_Genus, u"O", 1);
  const GObj a = tool.Given(Point_Genus);
  const GObj s = tool.Production(Segment_C, {o, a});
  Sketch* script = tool.Finish();
  const GObj centre = LabelledPoint(0, 0, u"O");
  ASSERT_EQ(Playback_InitializeScriptPlay(&state, script, 0, 0), 1);
  int32_t missing = -1;
  // The given o is found by its label and fills cell 0. The given a is not assumed, so it is not
  // reported as missing and its cell is filled by hand below.
  EXPECT_EQ(Playback_FindAndMatchAssumedGivens(&state, &missing, 1), 1);
  EXPECT_EQ(missing, 0);
  EXPECT_TRUE(SameMatch(*Playback_GetMatch(&state, 0), PlaybackMatch{centre, kMatchFlag_Existed, kMatchOrder_None}));
  *Playback_GetMatch(&state, 1) = PlaybackMatch{PointAt(9, 9), kMatchFlag_Existed, kMatchOrder_None};
  // Objects made while this is in scope are marked as coming from a playing tool. Play is not used
  // here, so the test sets the source itself.
  PlaybackSourceScope playing(kGObjSource_PlayingTool);
  GObj made = kNullMemRef;
  EXPECT_EQ(Playback_ProduceOneStep(&state, s, &made, 0), 0);
  EXPECT_EQ(GObj_GetParent(made, 0), centre);
}

TEST_F(ScriptPlaybackTest, APointOnAPathTakesARandomPlaceOnIt) {
  ScriptBuilder tool;
  const GObj path = tool.Given(Segment_Genus);
  // The recorded 0.5 is not expected back: the test accepts a range, because the place is chosen
  // at random during the play.
  const GObj on = tool.Production(OnPath_C, {path}, {0.5});
  Sketch* script = tool.Finish();
  const GObj segment = Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)});
  ASSERT_EQ(Play(script, {segment}, 1), 0);
  const GObj point = Produced(on);
  ASSERT_NE(point, kNullMemRef);
  WebCell* data = PathData_CellsOf(point, 2);
  ASSERT_NE(data, nullptr);
  const double t = PathData_Get(data, 0);
  EXPECT_TRUE(t > 0.05 && t < 0.95) << t;
  // The position is computed from the parameter before it is read. On a segment from (0, 0) to
  // (100, 0) a parameter of 0.3 gives (30, 0).
  GObj_constrain(point, nullptr, 0);
  EXPECT_NEAR(At(point).y, 0.0, 1e-9);
  EXPECT_NEAR(At(point).x, 100 * t, 1e-9);
}

TEST_F(ScriptPlaybackTest, SelectingProductionsSkipsHiddenAndUnselectable) {
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  const GObj b = tool.Given(Point_Genus);
  const GObj s = tool.Production(Segment_C, {a, b});
  const GObj m = tool.Production(Midpoint_C, {s});
  const GObj line = tool.Production(Line_C, {a, b});
  // Both flags are set on the script's objects. The play has to carry them over to the products,
  // which the last two checks confirm.
  GObj_Deref(m)->arrowSelectable = 0;
  GObj_Deref(line)->hidden = 1;
  Sketch* script = tool.Finish();
  ASSERT_EQ(Play(script, {PointAt(0, 0), PointAt(100, 0)}), 0);
  // The products are computed first, so that what keeps two of them out of the selection is their
  // flags and not a missing position.
  for (GObj g : {Produced(s), Produced(m), Produced(line)}) GObj_constrain(g, nullptr, 0);
  Playback_SelectProductions(&state);
  WebShortType count = 0;
  WebThread selected = kEmptyThread;
  SelectionsToArgList(&count, &selected, 0);
  // Three objects were produced, but the midpoint cannot be selected and the line is hidden, which
  // leaves the segment.
  EXPECT_EQ(TestCells(selected), (std::vector<GObj>{Produced(s)}));
  // The list was made for this test, which has to release it.
  Web_DisposeThread(&selected);
  EXPECT_EQ(GObj_Deref(Produced(m))->arrowSelectable, 0);
  EXPECT_EQ(GObj_Deref(Produced(line))->hidden, 1);
}

// A kind archive for points that carries the location, so that a step hands it on as the
// new object's kind data.
DPoint gReceivedKindData;
// The archived form equals the form in memory, so the bytes are copied unchanged and the
// conversion cannot fail.
int32_t ConvertLocation(void* destination, const void* source, int32_t, int32_t, const ArchiveRequest*) {
  std::memcpy(destination, source, sizeof(DPoint));
  return 0;
}
int32_t LocationArchive(ArchiveRequest* request, GObj) {
  // The location is taken from directly behind the object header, with the same size on both
  // sides.
  return GenericNGArchiveUtil(request, static_cast<int32_t>(kGObjHeaderBytes), sizeof(DPoint), sizeof(DPoint),
                              ConvertLocation);
}
int ReceiveLocation(GObj point, void* data) {
  // Points may be created without kind data, so null is skipped and the last data received is
  // kept. The usual initialisation then runs, so the point is still set up properly.
  if (point && data) std::memcpy(&gReceivedKindData, data, sizeof(DPoint));
  return PointKind_postAllocInit(point, data);
}

TEST_F(ScriptPlaybackTest, AKindArchiveReachesTheNewObject) {
  ProcOverrides overrides;
  // Both ends are replaced: the archive that reads the script's point and the initialisation that
  // receives the data for the new one.
  overrides.Kind(PointKind).NGArchive = LocationArchive;
  overrides.Kind(PointKind).postAllocInit = ReceiveLocation;
  ScriptBuilder tool;
  const GObj a = tool.Given(Point_Genus);
  const GObj s = tool.Production(Segment_C, {a, tool.Given(Point_Genus)});
  const GObj m = tool.Production(Midpoint_C, {s});
  // The played midpoint lies at (5, 0), so 12.5 and -3 can arrive only by way of the archive.
  Point_Data(m)->location = DPoint{12.5, -3};
  Sketch* script = tool.Finish();
  gReceivedKindData = DPoint{};
  // The two points are made before the play starts, so whatever their creation stores is
  // overwritten when the midpoint is made.
  ASSERT_EQ(Play(script, {PointAt(0, 0), PointAt(10, 0)}), 0);
  EXPECT_EQ(gReceivedKindData.x, 12.5);
  EXPECT_EQ(gReceivedKindData.y, -3);
}

TEST_F(ScriptPlaybackTest, GivensCopiedIntoANewScript) {
  // The page is played as a script into a new one, as recording does.
  const GObj labelled = LabelledPoint(10, 20, u"P");
  const GObj q = PointAt(30, 40);
  const GObj segment = Build(Segment_C, {labelled, q});
  // An ordinary page has no givens, so the test lists its three objects by hand. The table of
  // script objects is then built from that list, which needs the count to be set first.
  sketch->givensInfo = GMem_NewHandle(3 * sizeof(GivenInfo), 0, "test", 0);
  GivenInfo* info = GMem_Ptr<GivenInfo>(sketch->givensInfo);
  info[0] = GivenInfo{labelled, Point_Genus};
  info[1] = GivenInfo{q, Point_Genus};
  info[2] = GivenInfo{segment, Segment_Genus};
  sketch->numGivens = 3;
  ASSERT_EQ(NuScript_BuildSObjTableFromGivens(sketch), 1);
  // The first pass makes placeholders for recording a tool, the second real copies of the givens.
  // The source set below has to agree with the pass.
  for (int duplicate : {0, 1}) {
    Sketch* built = Sketch_New(0, nullptr);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(Playback_InitializeScriptPlay(&state, sketch, 0, 0), 1);
    Sketch* page = nullptr;
    // New objects go into the current sketch, so the new script is made current while the givens
    // are copied.
    Sketch_activate(built, &page);
    GObj made[3] = {};
    {
      PlaybackSourceScope recording(duplicate ? kGObjSource_RecordingCopy : kGObjSource_RecordingTool);
      for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Script_DuplicateGivenIntoGlobalSketch(&state, i, &made[i], duplicate), 0);
    }
    if (duplicate) {
      EXPECT_EQ(GObj_Deref(made[0])->defined, 1);
      // A real copy takes over the position as well, (10, 20) for the first point.
      EXPECT_EQ(At(made[0]).x, 10);
      EXPECT_EQ(At(made[0]).y, 20);
      EXPECT_EQ(GObj_Deref(made[2])->kind, StraightKind);  // a free copy of the segment
    } else {
      // As placeholders all three are undefined points, even the one that stands for the segment.
      for (GObj g : made) {
        EXPECT_EQ(GObj_Deref(g)->kind, PointKind);
        EXPECT_EQ(GObj_Deref(g)->genus, Point_Genus);
        EXPECT_EQ(GObj_Deref(g)->defined, 0);
      }
    }
    EXPECT_EQ(GObj_Deref(made[0])->relation, Free_C);
    EXPECT_EQ(LabelOf(made[0]), u"P");
    EXPECT_EQ(GObj_Deref(segment)->relation, Segment_C);  // restored after the copy
    // The page is made current again and the playback state released before the script built in
    // this pass is disposed.
    Sketch_activate(page, nullptr);
    Playback_Dispose(&state, 0);
    Sketch_Dispose(built);
  }
  // The page stops being a script: the objects lose their positions in the table and both counts
  // return to zero, so that teardown handles it as an ordinary page.
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) GObj_Deref(g)->SObjIndex = kNotAScriptObject;
  sketch->numGivens = sketch->sobjCount = 0;
}

// Scripts that break their invariants, as a damaged document or clipboard may hold them:
// each is refused with an error code and builds nothing it should not.
TEST_F(ScriptPlaybackTest, BrokenScriptsAreRefused) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and receive what they change as
    // arguments.
    void (*breakIt)(Sketch* script, GObj s, GObj m);
  };
  const Case cases[] = {
      {"a parent at a later position",
       [](Sketch* script, GObj s, GObj m) {
         // The table holds a, b, s, m at positions 0 to 3. Swapping s and m together with their
         // indices keeps table and index in agreement, so the one broken rule is that the midpoint
         // now comes before the segment it needs.
         GMem_Ptr<GObj>(script->sobjTable)[2] = m;
         GMem_Ptr<GObj>(script->sobjTable)[3] = s;
         GObj_Deref(m)->SObjIndex = 2;
         GObj_Deref(s)->SObjIndex = 3;
       }},
      {"a table shorter than its count", [](Sketch* script, GObj, GObj) { script->sobjCount = 6; }},
      {"an index that is not its position", [](Sketch*, GObj s, GObj) { GObj_Deref(s)->SObjIndex = 1; }},
      {"a given listed twice, another not at all",
       [](Sketch* script, GObj, GObj) { GMem_Ptr<GivenInfo>(script->givensInfo)[1] = GMem_Ptr<GivenInfo>(script->givensInfo)[0]; }},
      {"more givens than givensInfo holds", [](Sketch* script, GObj, GObj) { script->numGivens = 3; }},
      {"a production counted as a given", [](Sketch* script, GObj, GObj) {
         // Count, handle size and entry are changed together, so the list of givens is complete in
         // itself. What is wrong is that its third entry, the segment, has parents. The pointer is
         // fetched after the resize because resizing may move the memory.
         script->numGivens = 3;
         GMem_SetHandleSize(&script->givensInfo, 3 * sizeof(GivenInfo), 0);
         GMem_Ptr<GivenInfo>(script->givensInfo)[2] = GivenInfo{GMem_Ptr<GObj>(script->sobjTable)[2], Segment_Genus};
       }},
  };
  for (const Case& c : cases) {
    ScriptBuilder tool;
    const GObj a = tool.Given(Point_Genus);
    const GObj b = tool.Given(Point_Genus);
    const GObj s = tool.Production(Segment_C, {a, b});
    const GObj m = tool.Production(Midpoint_C, {s});
    Sketch* script = tool.Finish();
    c.breakIt(script, s, m);
    // The check must name the damage by itself. The rest of the loop shows that the engine also
    // refuses the script when it is driven without asking this check first.
    EXPECT_EQ(Script_CheckInvariants(script), kScriptErr_Broken) << c.what;
    // The engine as a player drives it: match, fill the cells, produce in table order.
    DeselectAll();
    // Two points for the two givens that the undamaged script asks for, so the play does not fail
    // merely for want of a selection.
    Select(PointAt(0, 0));
    Select(PointAt(100, 0));
    WebThread matches = kEmptyThread;
    // A broken script may find no fit. The cells then stay empty and producing is tried all the
    // same.
    const int32_t fits = Script_GetGivensMatchingFromFrontmostSelections(script, &matches, nullptr, nullptr);
    ASSERT_EQ(Playback_InitializeScriptPlay(&state, script, 1, 1), 1) << c.what;
    const GivenInfo* givens = Script_GetGivens(script);
    for (int32_t i = 0; fits && givens && i < script->numGivens; ++i) {
      const int32_t at = GObj_Deref(givens[i].gobj)->SObjIndex;
      // A match belongs in the cell at its given's index in the table, which need not equal i. The
      // range is checked because the index comes from a script that may be damaged.
      if (at >= 0 && at < state.capacity) Playback_GetMatch(&state, at)->object = static_cast<GObj>(Web_GetCellFromThread(matches, i));
    }
    Web_DisposeThread(&matches);
    int32_t result = 0;
    {
      PlaybackSourceScope playing(kGObjSource_PlayingTool);
      // Givens fill the front of the table, so producing starts behind them and stops at the first
      // error. The lower bound of 0 keeps a negative count from giving a negative position.
      for (int32_t at = std::max(script->numGivens, 0); !result && at < script->sobjCount; ++at) {
        GObj made = kNullMemRef;
        result = Playback_ProduceOneStep(&state, Script_GetSObj(script, at), &made, 1);
        // Success and a made object go together: an error must not hand back an object, nor
        // success a null.
        EXPECT_EQ(result == 0, made != kNullMemRef) << c.what;
      }
    }
    // The loop must have ended in the error. Had all the steps succeeded, or none been run, the
    // result would still be 0.
    EXPECT_EQ(result, kScriptErr_Broken) << c.what;
    Playback_Dispose(&state, 1);
  }
}

}  // namespace
