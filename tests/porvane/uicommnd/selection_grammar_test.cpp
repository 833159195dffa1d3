// The selection grammar: what the menu commands that follow the selection show for real
// selections, the style set's check marks, the count bytes, the start-up check of the
// programs, and the selection's status text.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/selection_status.h"
#include "app/status.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/point_kind.h"
#include "labels/label_data.h"
#include "port/front_end/bar_state.h"
#include "porvane/jobs.h"
#include "porvane/modal_states.h"
#include "porvane/uicommnd/appearance_procs.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_procs.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/uicommnd/context_menus.h"
#include "porvane/uicommnd/selection_cache.h"
#include "porvane/uicommnd/selection_grammar.h"
#include "select/selection.h"
#include "support/sketch_fixture.h"

namespace {

// Collects what an appearance procedure hands back: enabled is its return value, the other four
// are written through pointers. The fields start at 0, so one the procedure leaves alone reads as
// 0.
struct Look {
  uint16_t text = 0;
  uint16_t embellishment = 0;
  uint16_t action = 0;
  int32_t argument = 0;
  int32_t enabled = 0;
};

class SelectionGrammarTest : public SketchTest {
 protected:
  // The base SetUp comes first because it makes the book that is then put in gFrontmostBook. The
  // file commands depend on that global: with it null, Save, Save As and Close all come out
  // disabled.
  void SetUp() override {
    SketchTest::SetUp();
    Sketch_RegisterFrontmost();
    gFrontmostBook = book;
  }
  // Tests install grammar bytes and command rows that live in their own local variables, so both
  // pointers are dropped here, before another test could read them. Context and modal state are
  // globals too and are cleared for the same reason.
  void TearDown() override {
    UIC_Debug_UseGrammarTable(nullptr, 0);
    UIC_Debug_UseCommandRows(nullptr);
    UIC_SetMenuContext(0);
    gModalStates = 0;
    SketchTest::TearDown();
  }

  // Makes a free point and drives it to the given place. Two calls with equal coordinates give two
  // separate objects that coincide, which the tests for degenerate selections rely on.
  GObj Pt(double x, double y) {
    const GObj p = FreePoint();
    Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
    return p;
  }
  // An object of the relation, computed.
  GObj Built(int32_t relation, std::initializer_list<GObj> parents) {
    const GObj g = Make(relation, parents);
    // The geometry is computed from where the parents are now, so they must be placed first. Pt
    // has done that by the time it returns, and the list of parents is complete before Built runs.
    GObj_constrain(g, nullptr, 1);
    return g;
  }
  // Gives each command one slot for the length of a test: the first call reserves room and adds
  // the command, later calls find the slot in the map. The reservation comes before the addition
  // and must report 1.
  uint16_t SlotOf(int32_t command) {
    auto found = slots_.find(command);
    if (found != slots_.end()) return found->second;
    EXPECT_EQ(UIC_PreallocNewAvailableCommands(1), 1);
    const uint8_t data[kUICMenuItemDataSize] = {};
    return slots_[command] = UIC_AddAvailableCommand(data, command);
  }
  // The command's look for the current selection, through its row as the registry reads it.
  Look Of(int32_t command) {
    // The slot is made first, then the selection cache is rebuilt, then the row's procedure runs.
    // Rebuilding on each call lets a test change the selection, or an object's fields, and call Of
    // again with no further step. The row is fetched afresh as well, so replaced rows take effect
    // at once.
    const uint16_t slot = SlotOf(command);
    ObjSelection_appProc_initialize();
    const UIC_CommandRow& row = UIC_GetCommandRow(command);
    Look look;
    look.enabled = UIC_AppearanceProcTable()[row.appearance](slot, static_cast<int16_t>(row.param), &look.text,
                                                              &look.embellishment, &look.action, &look.argument);
    return look;
  }
  // Selects in the order of the list, which matters where position counts: for three points the
  // second one is the vertex of the angle.
  static void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (GObj g : objects) Select(g);
  }
  // Finds the commands by scanning the table for the grammar's appearance procedure, so a row
  // added later with that procedure is covered by the fallback test without a change here.
  static std::vector<int32_t> GrammarCommands() {
    std::vector<int32_t> commands;
    for (int32_t id = 0; id < kUICCommandCount; ++id)
      if (UIC_GetCommandRow(id).appearance == kUICAppearance_ObjSelection) commands.push_back(id);
    return commands;
  }

  std::map<int32_t, uint16_t> slots_;
};

TEST_F(SelectionGrammarTest, SegmentsGiveMidpointsWithTheirConstruction) {
  const GObj s1 = Built(Segment_C, {Pt(0, 0), Pt(100, 0)});
  const GObj s2 = Built(Segment_C, {Pt(0, 50), Pt(100, 80)});
  SelectOnly({s1});
  Look look = Of(1);
  // Four fields are compared as one array, so a failure prints the whole look and not just the
  // first field that differs.
  EXPECT_EQ((std::array<int32_t, 4>{look.text, look.action, look.argument, look.enabled}),
            (std::array<int32_t, 4>{4, 0, 0xA, 1}));
  // Select adds to what is there, so now two segments are selected and the text moves from 4 to 5,
  // while the command stays enabled.
  Select(s2);
  look = Of(1);
  EXPECT_EQ(look.text, 5);
  EXPECT_EQ(look.enabled, 1);
  Select(Pt(5, 5));  // a point among the segments: no midpoint at all
  look = Of(1);
  EXPECT_EQ(look.text, 4);
  EXPECT_EQ(look.enabled, 0);
}

TEST_F(SelectionGrammarTest, WithNothingSelectedEveryCommandFallsBack) {
  // Fallbacks that are enabled, and two programs whose earlier variant with the fallback's
  // text holds for an empty selection (no coordinate system is marked, no function chosen).
  const std::vector<int32_t> enabled = {46, 58, 62, 64, 65, 106, 107};
  for (const int32_t command : GrammarCommands()) {
    const Look look = Of(command);
    const bool expectEnabled = std::find(enabled.begin(), enabled.end(), command) != enabled.end();
    // Commands 88 to 98 are left out of the text comparison, since their text need not be the
    // row's own. Their enabled state is still checked below.
    if (command < 88 || command > 98) {
      EXPECT_EQ(look.text, UIC_GetCommandRow(command).text) << command;
    }
    EXPECT_EQ(look.enabled, expectEnabled ? 1 : 0) << command;
  }
  // Without a sketch only the motion controller's item stays enabled.
  Sketch_activate(nullptr, nullptr);
  // Both the current sketch and the frontmost one are cleared, so a command can find no sketch by
  // either way. Of still rebuilds the selection cache in this state, so the loop also exercises
  // that rebuild without a sketch.
  gFrontmostSketch = nullptr;
  for (const int32_t command : GrammarCommands()) {
    const Look look = Of(command);
    if (command < 88 || command > 98) {
      EXPECT_EQ(look.text, UIC_GetCommandRow(command).text) << command;
    }
    EXPECT_EQ(look.enabled, command == 106 ? 1 : 0) << command;
  }
  // Puts back the state that SetUp left, so that the base fixture's TearDown finds its sketch
  // current again.
  Sketch_activate(sketch, nullptr);
  Sketch_RegisterFrontmost();
}

TEST_F(SelectionGrammarTest, TwoPointsMakeStraightsAndCirclesOnlyWhenApart) {
  // a and b are different objects at the same place, so the first pair has two points selected but
  // a distance of 0. c lies 30 to the right of a, which is enough for a straight or a circle.
  const GObj a = Pt(10, 10), b = Pt(10, 10), c = Pt(40, 10);
  const std::array<int32_t, 4> commands = {3, 70, 71, 7};  // segment, line, ray, circle
  for (const auto& [first, second, apart] : {std::tuple{a, b, false}, std::tuple{a, c, true}}) {
    SelectOnly({first, second});
    for (const int32_t command : commands) EXPECT_EQ(Of(command).enabled, apart ? 1 : 0) << command << apart;
  }
}

TEST_F(SelectionGrammarTest, ThreePointsOnALineDecideBisectorAndRatio) {
  struct Case {
    DPoint middle;
    int32_t bisector, ratioText, markRatio;
  };
  // The middle selected point between the others: a straight angle has no bisector, and the
  // ratio of the two distances can be marked. Beyond them: the angle is zero; not collinear:
  // a proper angle, and Mark Ratio has nothing to mark.
  for (const Case& c : {Case{{50, 0}, 0, 36, 1}, Case{{150, 0}, 1, 36, 1}, Case{{50, 40}, 1, 41, 0}}) {
    // The varied point is selected second and so is the vertex. At (50, 0) its arms run to
    // opposite sides, 180 degrees; at (150, 0) both run left, 0 degrees; at (50, 40) the three
    // points form a triangle.
    SelectOnly({Pt(0, 0), Pt(c.middle.x, c.middle.y), Pt(100, 0)});
    EXPECT_EQ(Of(6).enabled, c.bisector) << c.middle.x << "," << c.middle.y;
    const Look ratio = Of(78);
    EXPECT_EQ(ratio.text, c.ratioText);
    EXPECT_EQ(ratio.enabled, c.markRatio);
  }
}

TEST_F(SelectionGrammarTest, StyleCommandsCheckTheWeightsTheSelectionCarries) {
  const GObj s1 = Built(Segment_C, {Pt(0, 0), Pt(100, 0)});
  const GObj s2 = Built(Segment_C, {Pt(0, 50), Pt(100, 80)});
  // The widths are written straight into the objects. They match commands by command - 91, so
  // width 1 belongs to command 92 and width 3 to command 94.
  GObj_Deref(s1)->width = 1;
  GObj_Deref(s2)->width = 3;
  SelectOnly({s1});
  EXPECT_EQ(Of(92).embellishment, 10);  // one weight: checked
  EXPECT_EQ(Of(91).embellishment, 0);
  Select(s2);
  std::vector<int32_t> embellishments;
  // With both segments selected the check mark changes from 10 to 11 for the weights found,
  // because neither weight is shared by the whole selection. Commands 91 and 93 stay at 0, as no
  // selected segment has width 0 or 2.
  for (int32_t command = 91; command <= 94; ++command) {
    const Look look = Of(command);
    embellishments.push_back(look.embellishment);
    EXPECT_EQ(look.enabled, 1);
    EXPECT_EQ(look.action, 39);
    EXPECT_EQ(look.text, 183 + command - 91);
    // The low bits carry the weight and 0xC0 is added to each: command 94 gives 3 | 0xC0 = 0xC3.
    EXPECT_EQ(look.argument, (command - 91) | 0xC0);
  }
  EXPECT_EQ(embellishments, (std::vector<int32_t>{0, 11, 0, 11}));
  UIC_SetMenuContext(1);
  // Menu context 1 adds 0x100 to the same argument, so 0xC1 becomes 0x1C1.
  EXPECT_EQ(Of(92).argument, 1 | 0xC0 | 0x100);
  // A segment has no point size: the point-size items have nothing to set.
  EXPECT_EQ(Of(96).enabled, 0);
}

TEST_F(SelectionGrammarTest, CountBytesReadAtMostAndAtLeast) {
  // One program per count byte over the point pool: a pool condition, then "yes" (text 4),
  // else "no" (text 5).
  struct Case {
    uint8_t count;
    int32_t points;
    int32_t holds;
  };
  // The rows are copied so that command 1 can be changed without touching the real table. The copy
  // is declared outside the loop and stays valid for each lookup made through it.
  std::vector<UIC_CommandRow> rows(UIC_CommandTable, UIC_CommandTable + kUICCommandCount);
  // The cases pin the reading down from both sides. 192 + n allows at most n: 194 holds for 2
  // points and fails for 3. 2 and 130 both fail for 1 point, and 2 holds for 2. 128 holds for 0
  // points as well as 3.
  for (const Case c : {Case{192, 0, 1}, Case{192, 1, 0}, Case{128, 0, 1}, Case{128, 3, 1}, Case{130, 1, 0},
                       Case{194, 2, 1}, Case{194, 3, 0}, Case{2, 2, 1}, Case{2, 1, 0}}) {
    // The program is local to one pass of the loop, so the look must be taken in the same pass
    // that installs it. Between cases just the count byte differs, which ties a changed result to
    // that byte.
    const std::array<uint8_t, 20> program = {12, 1, 1, Point_Genus, c.count, 0, 4, 0, 1, 0, 0, 0,  //
                                             8,  0, 5, 0, 0, 0, 0, 0};
    rows[1].param = 0;
    UIC_Debug_UseCommandRows(rows.data());
    UIC_Debug_UseGrammarTable(program.data(), static_cast<int32_t>(program.size()));
    DeselectAll();
    // The points are 10 apart, so none of them coincide and the pool holds exactly c.points of
    // them.
    for (int32_t i = 0; i < c.points; ++i) Select(Pt(i * 10, 0));
    EXPECT_EQ(Of(1).text, c.holds ? 4 : 5) << int(c.count) << " " << c.points;
  }
}

TEST_F(SelectionGrammarTest, IntersectionsCountTheMeetingsOfTheTwoPaths) {
  const GObj centre = Pt(0, 0);
  const GObj circle = Built(Circle_C, {centre, Pt(100, 0)});
  const GObj once = Built(Segment_C, {Pt(0, 0), Pt(200, 0)});
  // The circle has radius 100 about the origin. This segment runs along y = 10 and meets it at x =
  // ±sqrt(100² - 10²), about ±99.5. The segment before it starts at the centre and leaves once, at
  // (100, 0); the next one begins at x = 300, outside the circle.
  const GObj twice = Built(Segment_C, {Pt(-200, 10), Pt(200, 10)});
  const GObj never = Built(Segment_C, {Pt(300, 0), Pt(400, 0)});
  struct Case {
    GObj straight;
    int32_t text, action, enabled;
  };
  // With no meeting the command keeps the singular text 19 but loses its action and is disabled,
  // so text alone does not tell the first case from the third.
  for (const Case& c : {Case{once, 19, 2, 1}, Case{twice, 20, 2, 1}, Case{never, 19, 0, 0}}) {
    SelectOnly({c.straight, circle});
    const Look look = Of(2);
    EXPECT_EQ((std::array<int32_t, 3>{look.text, look.action, look.enabled}),
              (std::array<int32_t, 3>{c.text, c.action, c.enabled}));
  }
}

TEST_F(SelectionGrammarTest, TraceShowsWhetherAllSomeOrNoneAreTraced) {
  const GObj traced = Pt(0, 0), plain = Pt(10, 0);
  GObj_Deref(traced)->traced = 1;
  struct Case {
    std::vector<GObj> selection;
    int32_t text, embellishment;
  };
  // Text, action and enabled state are the same in all three cases; just the embellishment tells
  // them apart: 4 for a mixed selection, 3 when all are traced, 1 when none is.
  for (const Case& c : {Case{{traced, plain}, 82, 4}, Case{{traced}, 82, 3}, Case{{plain}, 82, 1}}) {
    DeselectAll();
    for (GObj g : c.selection) Select(g);
    const Look look = Of(30);
    EXPECT_EQ((std::array<int32_t, 4>{look.text, look.embellishment, look.action, look.enabled}),
              (std::array<int32_t, 4>{c.text, c.embellishment, 19, 1}));
  }
}

TEST_F(SelectionGrammarTest, ContextFromTheArgumentMovesToTheHighBits) {
  SelectOnly({Pt(0, 0)});
  // The context bit sits in the low half of the grammar's argument and is moved up by 16 bits:
  // 0x4000 << 16 = 0x40000000.
  Look look = Of(29);
  EXPECT_EQ(look.text, 80);
  EXPECT_EQ(look.argument, 0x40000000);  // 0x4000: the object context
  DeselectAll();
  // With nothing selected, running motions give command 29 a different variant, text 159 in place
  // of 80.
  gModalStates |= MotionsRunning_Modality;
  look = Of(29);
  EXPECT_EQ(look.text, 159);
  // 0x8000 << 16 sets the sign bit of the 32-bit argument, so the value is compared as unsigned.
  EXPECT_EQ(static_cast<uint32_t>(look.argument), 0x80000000u);  // 0x8000: the sketch context
}

TEST_F(SelectionGrammarTest, TheColourMenuFollowsTheColourableSelection) {
  const GObj a = Pt(0, 0), b = Pt(10, 0);
  GObj_Deref(a)->color = GObj_Deref(b)->color = 0x123456;
  SelectOnly({a, b});
  // The colour menu's state is produced while the selection cache is rebuilt. A changed colour or
  // selection shows up in the menu after this call and not before, which is why it is repeated
  // after each change.
  ObjSelection_appProc_initialize();
  Port_ColorMenuState menu = Port_GetColorMenuState();
  EXPECT_TRUE(menu.enabled && menu.hasColor);
  EXPECT_EQ(menu.color, 0x123456u);
  GObj_Deref(b)->color = 0x654321;
  ObjSelection_appProc_initialize();
  menu = Port_GetColorMenuState();
  // Two selected points with different colours leave the menu enabled, but with no single colour
  // to show as current.
  EXPECT_TRUE(menu.enabled && !menu.hasColor);
  DeselectAll();
  ObjSelection_appProc_initialize();
  EXPECT_FALSE(Port_GetColorMenuState().enabled);
}

TEST_F(SelectionGrammarTest, PoolsCountWholeSubtreesOfGenera) {
  const GObj a = Pt(0, 0), b = Pt(100, 0);
  // The segment counts in its own genus and in each genus above it: once under Segment_Genus,
  // again under Straight_Genus, and together with the two points under Object_Genus, 2 + 1 = 3.
  SelectOnly({a, b, Built(Segment_C, {a, b})});
  ObjSelection_appProc_initialize();
  EXPECT_EQ(UIC_Debug_SelectionPool(Point_Genus), 2);
  EXPECT_EQ(UIC_Debug_SelectionPool(Segment_Genus), 1);
  EXPECT_EQ(UIC_Debug_SelectionPool(Straight_Genus), 1);
  EXPECT_EQ(UIC_Debug_SelectionPool(Object_Genus), 3);
  int32_t genus = 0, plural = 0;
  EXPECT_TRUE(UIC_GetCachedSelectionGenus(&genus, &plural));
  EXPECT_EQ(plural, 1);
  // Select is called without a rebuild here, unlike in Of, so the getter must refuse to answer
  // from the old counts.
  Select(Pt(5, 5));  // the cache is out of date until it is rebuilt
  EXPECT_FALSE(UIC_GetCachedSelectionGenus(&genus, &plural));
}

using GrammarCheckDeathTest = SelectionGrammarTest;

// The suite's name ends in DeathTest, so GoogleTest runs it before the ordinary suites.
TEST_F(GrammarCheckDeathTest, TheStartUpCheckRefusesAWronglyEncodedProgram) {
  struct Case {
    std::vector<uint8_t> program;
    // Matched as a regular expression against what the dying process writes to its error output,
    // so a case passes when the check stops for the expected reason, and not for just any.
    const char* message;
  };
  // Each program stands in for command 1, whose row shows text 4.
  const std::vector<Case> cases = {
      {{0}, "size 0"},
      {{5, 1, 1, 77, 1, 8, 0, 4, 0, 0, 0, 0, 0}, "pool"},
      {{4, 11, 1, 0, 8, 0, 4, 0, 0, 0, 0, 0}, "unknown condition code"},
      {{8, 0, 4, 0, 0, 96, 0, 0}, "unknown action"},
      {{8, 0, 5, 0, 0, 0, 0, 0}, "not its row's"},
      {{3, 9, 0}, "style terminal"},
      {{8, 0, 4, 0, 0, 0, 0}, "end of the table"},
      {{6, 3, 2, 0, 4, 0, 0, 0, 0, 0}, "size disagrees"},
  };
  std::vector<UIC_CommandRow> rows(UIC_CommandTable, UIC_CommandTable + kUICCommandCount);
  // The other grammar rows are turned into static ones, so the check has just command 1's program
  // to look at. Their params belong to the full table and would not fit the few bytes installed
  // here.
  for (UIC_CommandRow& row : rows) {
    if (row.appearance != kUICAppearance_ObjSelection || &row == &rows[1]) continue;
    row.appearance = kUICAppearance_Static;
    // A static row carries its text in param from bit 7 upwards: text 4 becomes 4 << 7 = 512.
    row.param = static_cast<uint16_t>(row.text << 7);
  }
  rows[1].param = 0;
  for (const Case& c : cases) {
    // The statement runs in a child process. The rows and the program are installed there, so this
    // process keeps the real tables and the next case starts clean.
    EXPECT_DEATH(
        {
          UIC_Debug_UseCommandRows(rows.data());
          UIC_Debug_UseGrammarTable(c.program.data(), static_cast<int32_t>(c.program.size()));
          UIC_CheckGrammarTable();
        },
        c.message);
  }
}

// --- The appearance procedures that do not run the grammar.

TEST_F(SelectionGrammarTest, LayerOrderNeedsSelectedAndUnselectedInteriorsToReorder) {
  const GObj a = Pt(0, 0), b = Pt(100, 0), c = Pt(0, 100);
  const GObj lower = Built(Polygon_C, {a, b, c, a});
  const GObj upper = Built(Polygon_C, {a, c, b, a});
  // The cases depend on the polygon built later lying above the earlier one, so the test stops
  // here if that does not hold.
  ASSERT_LT(GObj_Deref(lower)->layerOrder, GObj_Deref(upper)->layerOrder);
  struct Case {
    std::vector<GObj> selection;
    int32_t toFront, toBack;
  };
  // An interior can move when an unselected one lies on the side it would move to: lower can go to
  // the front, upper to the back. With both selected none is left to pass, and a point has no
  // layer to change.
  for (const Case& c : {Case{{lower}, 1, 0}, Case{{upper}, 0, 1}, Case{{lower, upper}, 0, 0}, Case{{a}, 0, 0}}) {
    DeselectAll();
    for (GObj g : c.selection) Select(g);
    const Look front = Of(129), back = Of(130);
    EXPECT_EQ(front.enabled, c.toFront) << c.selection.size();
    EXPECT_EQ(back.enabled, c.toBack) << c.selection.size();
    EXPECT_EQ((std::array<int32_t, 4>{front.text, front.action, back.text, back.argument}),
              (std::array<int32_t, 4>{250, 69, 263, 1}));
  }
}

TEST_F(SelectionGrammarTest, FileCommandsFollowTheFrontBook) {
  struct Case {
    int32_t modified;
    bool writable;
    int32_t saveText, saveEnabled, closeText;
  };
  // Save shows text 50 just for a modified book that cannot be written in place, and is disabled
  // when there is nothing to save. Close changes its text with the modified state alone: 213 when
  // modified, 214 when not.
  for (const Case& c : {Case{0, false, 51, 0, 214}, Case{1, false, 50, 1, 213}, Case{1, true, 51, 1, 213}}) {
    book->modified = c.modified;
    Port_SetFrontBookWritable(c.writable);
    const Look save = Of(19), close = Of(102), saveAs = Of(20);
    EXPECT_EQ((std::array<int32_t, 3>{save.text, save.enabled, close.text}),
              (std::array<int32_t, 3>{c.saveText, c.saveEnabled, c.closeText}))
        << c.modified << c.writable;
    EXPECT_EQ((std::array<int32_t, 4>{close.enabled, saveAs.enabled, saveAs.argument, save.action}),
              (std::array<int32_t, 4>{1, 1, 1, 9}));
  }
  Port_SetFrontBookWritable(false);
  gFrontmostBook = nullptr;
  // Each enabled value is 0 or 1, so a sum of 0 means that all three commands are disabled.
  EXPECT_EQ(Of(20).enabled + Of(102).enabled + Of(19).enabled, 0);
}

TEST_F(SelectionGrammarTest, BarItemsShowWhatTheyWouldDo) {
  for (const bool shown : {false, true}) {
    Port_SetBarVisible(Port_Bar::Toolbox, shown);
    Port_SetBarVisible(Port_Bar::TextPalette, shown);
    const Look toolbox = Of(83), palette = Of(100);
    // The argument is the visibility that choosing the item would bring about, so it is the
    // opposite of the present state: a shown toolbox gives text 195 with argument 0.
    EXPECT_EQ((std::array<int32_t, 4>{toolbox.text, toolbox.argument, palette.text, palette.argument}),
              (std::array<int32_t, 4>{shown ? 195 : 178, shown ? 0 : 1, shown ? 201 : 200, shown ? 0 : 1}));
  }
  // Bar visibility is kept outside the fixture, and the loop ends with both bars shown, so a
  // definite state is set for the tests that follow.
  Port_SetBarVisible(Port_Bar::Toolbox, true);
  Port_SetBarVisible(Port_Bar::TextPalette, false);
}

TEST_F(SelectionGrammarTest, ShiftOffersMergingForAFreePointOrAPointAndText) {
  const GObj p = Pt(0, 0);
  SelectOnly({p});
  EXPECT_EQ(Of(28).enabled, 0);  // a lone point without children has nothing to split
  UIC_SetMenuContext(1);
  // The flag is set directly on the point's data. Together with menu context 1 it gives the lone
  // point an enabled merge item, where the same selection was disabled above.
  Point_Data(p)->mergeDraggable = 1;
  const Look look = Of(28);
  EXPECT_EQ((std::array<int32_t, 4>{look.text, look.embellishment, look.action, look.enabled}),
            (std::array<int32_t, 4>{283, 10, 81, 1}));
  SelectOnly({p, Pt(5, 5)});
  const Look merge = Of(28);  // two free points merge, Shift or not
  EXPECT_EQ((std::array<int32_t, 3>{merge.text, merge.action, merge.enabled}), (std::array<int32_t, 3>{77, 16, 1}));
}

// --- Context menus.

TEST_F(SelectionGrammarTest, ContextMenusTakeEnabledItemsByFlagsOrArgument) {
  struct Case {
    const char* state;
    int32_t command;
    bool inSketchMenu, inObjectMenu;
  };
  const GObj a = Pt(0, 0);
  const auto belongs = [&](int32_t command, bool sketchMenu) {
    const uint16_t slot = SlotOf(command);
    // The look stored for the slot must be refreshed after the selection or the modal state
    // changes, since the membership question is then asked of the slot alone.
    UIC_RefreshAvailableCommand(slot);
    return UIC_CommandBelongsInContextMenu(slot, sketchMenu ? 1 : 0, sketchMenu ? 0 : 1);
  };
  for (const Case& c : {Case{"animatable point", 29, false, true}, Case{"animatable point", 96, false, true},
                        Case{"running, nothing selected", 29, true, false},
                        Case{"nothing selected", 29, false, false}, Case{"nothing selected", 96, false, false}}) {
    DeselectAll();
    gModalStates = 0;
    // The first letter of the state's name picks the set-up: 'a' selects the point, 'r' sets the
    // running modality, and 'n' leaves both empty.
    if (c.state[0] == 'a') Select(a);
    if (c.state[0] == 'r') gModalStates = MotionsRunning_Modality;
    EXPECT_EQ(belongs(c.command, true), c.inSketchMenu) << c.state << " " << c.command;
    EXPECT_EQ(belongs(c.command, false), c.inObjectMenu) << c.state << " " << c.command;
  }
  EXPECT_EQ(ContextMenu_GetCommandCount(), 14);
  EXPECT_EQ(ContextMenu_GetPrimaryCommandCount(), 8);
  EXPECT_EQ(ContextMenu_GetCommand(6), 129);
  // Indexes start at 0, so 13 is the last of the 14 commands, while index 6 above falls within the
  // 8 primary ones.
  EXPECT_EQ(ContextMenu_GetCommand(13), 146);
}

// --- The selection's status text.

class SelectionStatusTest : public SelectionGrammarTest {
 protected:
  // Fetching the message also uses up its "changed" flag, which is ignored here. No message at all
  // and an empty one both come back as an empty string.
  std::u16string StatusText() {
    MemRef text = kNullMemRef;
    Status_GetMessage(&text);
    std::u16string out;
    if (text)
      for (const char16_t* u = GMem_Ptr<char16_t>(text); *u; ++u) out.push_back(*u);
    return out;
  }
};

TEST_F(SelectionStatusTest, NamesTheCountOrTheOneNamedObject) {
  const GObj a = Pt(0, 0), b = Pt(10, 0), c = Pt(20, 0);
  SelectOnly({a, b, c});
  ObjSelection_appProc_initialize();
  Status_ShowSelectionStatus();
  EXPECT_EQ(StatusText(), u"Selected: 3 Points");
  LabelData_SetText(&GObj_Deref(a)->label, u"A", 1, "test label");
  GObj_Deref(a)->label.state = kLabelState_UserAssigned;
  SelectOnly({a});
  ObjSelection_appProc_initialize();
  Status_ShowSelectionStatus();
  EXPECT_EQ(StatusText(), u"Selected: Point A");
  // The same point again: one text, made once.
  int32_t made = 0;
  MemRef text = kNullMemRef;
  // StatusText has already fetched this message, so two more requests for the same selection must
  // each report 0, no new text.
  Status_ShowSelectionStatus();
  made += Status_GetMessage(&text);
  Status_ShowSelectionStatus();
  made += Status_GetMessage(&text);
  EXPECT_EQ(made, 0);
}

TEST_F(SelectionStatusTest, ANewSelectionOfTheSameShapeIsTextedAfresh) {
  const GObj a = Pt(0, 0), b = Pt(10, 0);
  for (auto [g, name] : {std::pair{a, u"A"}, std::pair{b, u"B"}}) {
    LabelData_SetText(&GObj_Deref(g)->label, name, 1, "test label");
    GObj_Deref(g)->label.state = kLabelState_UserAssigned;
  }
  // Both selections are a single point, so their counts are identical. A text reused on the
  // strength of the counts alone would still say Point A for the second one.
  for (auto [g, expected] : {std::pair{a, u"Selected: Point A"}, std::pair{b, u"Selected: Point B"}}) {
    SelectOnly({g});
    ObjSelection_appProc_initialize();
    Status_ShowSelectionStatus();
    EXPECT_EQ(StatusText(), expected);
  }
}

TEST_F(SelectionStatusTest, ThePlatformIsToldAndAsksAtIdle) {
  SelectOnly({Pt(0, 0), Pt(10, 0)});
  ObjSelection_appProc_initialize();
  Status_ShowSelectionStatus();
  UIC_UpdateStaleCommands();  // the menus' own recomputation comes first
  EXPECT_EQ(Port_GetStatusText(), u"");
  // The new text reaches the platform through the job queue, so it is still empty just before
  // these ticks and there after them.
  for (int32_t tick = 0; tick < 3; ++tick) Job_ProcessTick();
  EXPECT_EQ(Port_GetStatusText(), u"Selected: 2 Points");
  Status_NotifyChanged(1);  // at once
  EXPECT_EQ(Port_GetStatusText(), u"");
}

}  // namespace
