// The current tool and the toolbox: activation ends a half-drawn construction, plays start only
// in the frontmost sketch, Select All follows the tool, the built-in toolbox installs with the
// arrow active and reports its groups, choosing a tool moves the groups' selections, damaged
// toolboxes are refused, and a segment chosen through the toolbox is drawn into a picture.
#include <QImage>

#include <string>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "port/system/port_seams.h"
#include "porvane/debug/debug_commands.h"
#include "porvane/kind_renderers.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_strings.h"
#include "scripts/arrow_tool.h"
#include "scripts/play.h"
#include "scripts/tool_commands.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "sketch/sketch_mouse.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace {

// Drives the tool and toolbox calls and reads the outcome from program-wide globals such as
// gCurrentToolKind, gModalStates and gToolbox. A test activates a tool directly, or installs a
// toolbox and selects by group and index, then may send mouse events at points packed by P. On the
// way out the fixture ends a running playback, takes the toolbox out and restores the arrow, since
// this state would otherwise carry over into the next test.
uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }

bool Playing() { return (gModalStates & PlayingTool_Modality) != 0; }

class ToolboxTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    // The sink captures this, so TearDown has to clear it before the fixture object goes away.
    Port_SetToolboxRefreshSink([this] { ++refreshes; });
  }
  void TearDown() override {
    // A test may finish with a tool still playing, so playback ends first, before the toolbox and
    // the base fixture are taken down.
    if (Playing()) Play_TerminatePlayback(1, 1, 0);
    MemRef previous = kNullMemRef;
    // Installing the null handle takes out the current toolbox and hands it back in previous,
    // which leaves this code to dispose of it; null comes back when none was installed.
    Toolbox_InstallToolbox(kNullMemRef, &previous, 0);
    if (previous) GMem_DisposeHandle(previous);
    Port_SetToolboxRefreshSink(nullptr);
    gCurrentToolKind = kTool_ArrowTranslate;
    PlaybackTest::TearDown();
  }
  // Needs no toolbox installed beforehand, as previous must come back null. A failing ASSERT_EQ
  // returns from this helper alone, and the calling test goes on.
  void InstallDefault() {
    MemRef previous = kNullMemRef;
    ASSERT_EQ(Toolbox_InstallToolbox(Toolbox_GetDefaultToolbox(), &previous, 0), 0);
    EXPECT_EQ(previous, kNullMemRef);
  }
  struct Info {
    int32_t kind, active, group, script;
  };
  // Group 0 addresses the root's own children and indexes start at 1: (0, 5) is the root's fifth
  // button, (5, 3) the third tool inside it. Info starts zeroed, so a field that is not written
  // reads 0.
  static Info InfoAt(uint16_t group, uint16_t index) {
    Info info{};
    GetToolInfo(group, index, &info.kind, &info.active, &info.group, &info.script);
    return info;
  }
  static std::pair<uint16_t, uint16_t> Active() {
    uint16_t group = 0, index = 0;
    Toolbox_GetActiveTool(&group, &index);
    return {group, index};
  }
  static void Click(int x, int y) {
    SketchMouseAt(0, P(x, y));
    SketchMouseDown(0, P(x, y));
    SketchMouseUp(0, P(x, y));
  }
  int refreshes = 0;
};

TEST_F(ToolboxTest, ActivatingTheTextToolEndsAHalfDrawnSegment) {
  ASSERT_EQ(Tool_ActivateNonScriptTool(kTool_Segment), 1);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(gSketchCursorId, kSketchCursor_Drawing);
  Click(100, 100);
  SketchMouseAt(0, P(150, 150));
  EXPECT_NE(sketch->objectListHead, kNullMemRef);
  EXPECT_EQ(Tool_ActivateNonScriptTool(kTool_Text), 1);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(sketch->objectListHead, kNullMemRef) << "the new first point went with the segment";
  EXPECT_EQ(gCurrentToolKind, kTool_Text);
  EXPECT_EQ(gSketchCursorId, kSketchCursor_Text);
  EXPECT_EQ(Tool_ActivateNonScriptTool(kTool_Information), 1);
  EXPECT_EQ(gSketchCursorId, kSketchCursor_Information);
  EXPECT_EQ(Tool_ActivateNonScriptTool(kTool_ArrowDilate), 1);
  EXPECT_EQ(Tool_GetArrowDragMode(), 2);
}

TEST_F(ToolboxTest, ADrawingToolStartsPlayingOnlyInTheFrontmostSketch) {
  Sketch* other = Sketch_New(0, nullptr);
  ASSERT_NE(other, nullptr);
  Sketch_activate(other, nullptr);
  EXPECT_EQ(Tool_ActivateNonScriptTool(kTool_Point), 1);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(gCurrentToolKind, kTool_Point);
  Sketch_activate(sketch, nullptr);
  Sketch_Dispose(other);
  // The kind is still kTool_Point from the earlier call, so playback starts here without the tool
  // being chosen again.
  EXPECT_EQ(Tool_ReactivateDrawingTool(), 1);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(SketchGetMouseAction(nullptr, false), kMouseAction_ToolPlayback);
  // The custom-tool button has nothing to play.
  Modal_TerminateState(PlayingTool_Modality);
  gCurrentToolKind = kTool_Custom;
  EXPECT_EQ(Tool_ReactivateDrawingTool(), 0);
  EXPECT_FALSE(Playing());
}

TEST_F(ToolboxTest, SelectAllNamesTheToolsGenus) {
  struct Case {
    int32_t tool;
    const char16_t* text;
    int32_t genus;
  };
  const Case cases[] = {
      {kTool_ArrowTranslate, u"Select &All", Object_Genus},   {kTool_ArrowRotate, u"Select &All", Object_Genus},
      {kTool_Point, u"Select &All Points", Point_Genus},      {kTool_Compass, u"Select &All Circles", Circle_Genus},
      {PolygonEdges_Tool, u"Select &All Polygons", Polygon_Genus},
      {kTool_PolygonWithEdges, u"Select &All Polygons", Polygon_Genus},
      {kTool_PolygonInterior, u"Select &All Polygons", Polygon_Genus},
      {kTool_Text, u"Select &All Text", Text_Genus},          {kTool_Marker, u"Select &All Markers", OrnamentalMarker_Genus},
      {kTool_Information, u"Select &All", Object_Genus},
  };
  for (const Case& c : cases) {
    gCurrentToolKind = c.tool;
    uint16_t textID = 0, embellishment = 9, action = 0;
    int32_t argument = 0;
    EXPECT_EQ(SelectAllByTool_appProc(0, 0, &textID, &embellishment, &action, &argument), 1) << c.tool;
    char16_t text[64] = {};
    OS_GetStringAsUTF16(1, textID, text, 64);
    EXPECT_EQ(std::u16string(text), c.text) << c.tool;
    EXPECT_EQ(argument, c.genus) << c.tool;
    EXPECT_EQ(action, 23);
    EXPECT_EQ(embellishment, 0);
  }
}

TEST_F(ToolboxTest, TheBuiltInToolboxInstallsWithTheArrowActive) {
  // At 8 bytes a unit this is 20 units: the header, the root, its nine children and nine tools in
  // three groups of three.
  EXPECT_EQ(Toolbox_GetDefaultToolboxSize(), 160);
  InstallDefault();
  EXPECT_EQ(Active(), (std::pair<uint16_t, uint16_t>{1, 1}));
  EXPECT_EQ(gCurrentToolKind, kTool_ArrowTranslate);
  EXPECT_GT(refreshes, 0);
  const Info arrows = InfoAt(0, 1);
  EXPECT_EQ(arrows.kind, kTool_ArrowTranslate);
  EXPECT_EQ(arrows.group, 1);
  EXPECT_EQ(arrows.active, 1);
  EXPECT_EQ(Toolbox_NumToolsInGroup(0), 9);
  EXPECT_EQ(Toolbox_NumToolsInGroup(4), 3);
  uint16_t group = 0, index = 0;
  ASSERT_EQ(Toolbox_FindToolOfKind(kTool_Custom, &group, &index), 1);
  EXPECT_EQ((std::pair<uint16_t, uint16_t>{group, index}), (std::pair<uint16_t, uint16_t>{0, 9}));
  ASSERT_EQ(Toolbox_FindToolOfKind(PolygonEdges_Tool, &group, &index), 1);
  EXPECT_EQ((std::pair<uint16_t, uint16_t>{group, index}), (std::pair<uint16_t, uint16_t>{5, 3}));
  EXPECT_EQ(Toolbox_FindToolOfKind(Script_Tool, &group, &index), 0);
  // The walk over visible entries: the root, the arrow group, its three arrows, the point.
  std::vector<int32_t> units;
  for (int32_t e = 1; e && units.size() < 6; e = Toolbox_NextEntry(e, 0)) units.push_back(e);
  EXPECT_EQ(units, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // A second argument of 1 passes over the entry's children: from the arrow group at 2 the walk
  // skips 3, 4 and 5.
  EXPECT_EQ(Toolbox_NextEntry(2, 1), 6);
}

TEST_F(ToolboxTest, ChoosingAToolInAGroupSelectsItThere) {
  InstallDefault();
  Toolbox_SelectTool(5, 3);
  EXPECT_EQ(gCurrentToolKind, PolygonEdges_Tool);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Active(), (std::pair<uint16_t, uint16_t>{5, 3}));
  // Entries are numbered depth first: root 1, arrow group 2 with tools 3 to 5, single tools 6 and
  // 7, a group at 8 with 9 to 11, then this one at 12. selectedChild counts from 1 among an
  // entry's own children.
  EXPECT_EQ(Toolbox_Entry(12)->selectedChild, 3) << "the polygon group";
  EXPECT_EQ(Toolbox_Entry(1)->selectedChild, 5) << "the root";
  const Info polygons = InfoAt(0, 5);
  EXPECT_EQ(polygons.kind, PolygonEdges_Tool);
  EXPECT_EQ(polygons.active, 1);
  EXPECT_EQ(InfoAt(0, 1).active, 0);
  // Choosing the group chooses its selected tool; the custom-tool button gives way.
  Toolbox_SelectTool(0, 9);
  EXPECT_EQ(gCurrentToolKind, kTool_Custom);
  EXPECT_FALSE(Playing());
  Toolbox_DeactivateCustomTool();
  EXPECT_EQ(gCurrentToolKind, kTool_ArrowTranslate);
  // The polygon group kept its selected child 3 while the custom tool and the arrow were active,
  // so its button brings back PolygonEdges_Tool.
  Toolbox_SelectTool(0, 5);
  EXPECT_EQ(gCurrentToolKind, PolygonEdges_Tool);
}

TEST_F(ToolboxTest, TheDebugTransformCommandsChooseTheArrowsDragMode) {
  InstallDefault();
  // The order makes each step change the tool, so none passes on a leftover kind. Argument 7,
  // outside 0 to 2, falls back to translate, and dilate is set just before to make that visible.
  const struct {
    int32_t argument, tool;
  } cases[] = {{1, kTool_ArrowRotate}, {2, kTool_ArrowDilate}, {0, kTool_ArrowTranslate}, {2, kTool_ArrowDilate},
               {7, kTool_ArrowTranslate}};
  for (const auto& c : cases) {
    DEBUG_SelectTransformTool(c.argument);
    EXPECT_EQ(gCurrentToolKind, c.tool) << c.argument;
  }
}

// A toolbox of the units {type, value, available, selected}, header first.
MemRef MakeToolbox(const std::vector<std::vector<uint16_t>>& units) {
  // A unit is four 16-bit fields, hence 8 bytes, and each row must supply four values because the
  // copy below reads that many. The caller owns the handle until an install accepts it.
  const MemRef toolbox = GMem_NewHandle(static_cast<uint32_t>(8 * units.size()), 0, "test", 0);
  auto* fields = GMem_Ptr<uint16_t>(toolbox);
  for (size_t u = 0; u < units.size(); ++u)
    for (size_t f = 0; f < 4; ++f) fields[4 * u + f] = units[u][f];
  return toolbox;
}

TEST_F(ToolboxTest, DamagedToolboxesAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::vector<uint16_t>> units;
    int32_t result;
  };
  // After the header, whose first field is the format, type 2 is a group whose value counts its
  // children, type 1 a tool whose value is its kind, and type 3 a script tool. In the fourth case
  // the root claims three children but two units follow. The one accepted toolbox must stay last:
  // it remains installed, and a refused case expects gToolbox to be null.
  const Case cases[] = {
      {"a root with one child", {{0, 2, 0, 0}, {2, 1, 0, 0}, {1, 4, 0, 0}}, kToolboxErr_Corrupt},
      {"only kind-15 tools", {{0, 2, 0, 0}, {2, 2, 0, 0}, {1, 15, 0, 0}, {1, 15, 0, 0}}, kToolboxErr_NoTools},
      {"a format other than 0", {{1, 2, 0, 0}, {2, 2, 0, 0}, {1, 4, 0, 0}, {1, 5, 0, 0}}, kToolboxErr_Corrupt},
      {"children past the end", {{0, 2, 0, 0}, {2, 3, 0, 0}, {1, 4, 0, 0}, {1, 5, 0, 0}}, kToolboxErr_Corrupt},
      {"an unknown type", {{0, 2, 0, 0}, {2, 2, 0, 0}, {7, 4, 0, 0}, {1, 5, 0, 0}}, kToolboxErr_Corrupt},
      {"a group inside a group",
       {{0, 2, 0, 0}, {2, 2, 0, 0}, {2, 2, 0, 0}, {2, 2, 0, 0}, {1, 4, 0, 0}, {1, 5, 0, 0}, {1, 6, 0, 0}},
       kToolboxErr_Corrupt},
      {"a script tool among tools", {{0, 2, 0, 0}, {2, 2, 0, 0}, {3, 0, 0, 0}, {1, 6, 0, 0}}, kToolboxErr_SomeUnavailable},
  };
  for (const Case& c : cases) {
    const MemRef toolbox = MakeToolbox(c.units);
    MemRef previous = 7;
    EXPECT_EQ(Toolbox_InstallToolbox(toolbox, &previous, 0), c.result) << c.what;
    EXPECT_EQ(previous, kNullMemRef) << c.what;
    if (c.result == kToolboxErr_SomeUnavailable) {
      EXPECT_EQ(gToolbox, toolbox);
      EXPECT_EQ(gCurrentToolKind, kTool_Segment) << "the first available tool";
      // The segment is the root's second unit yet has index 1: the unavailable script tool takes
      // no place in the numbering.
      EXPECT_EQ(Active(), (std::pair<uint16_t, uint16_t>{0, 1}));
    } else {
      EXPECT_EQ(gToolbox, kNullMemRef) << c.what;
      // A refused toolbox still belongs to the caller; the accepted one is left for TearDown to
      // take out and dispose of.
      GMem_DisposeHandle(toolbox);
    }
  }
}

TEST_F(ToolboxTest, ASegmentChosenThroughTheToolboxIsDrawnIntoThePicture) {
  const OS_KindRenderers renderers = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  // Black for everything but a white background makes ink a plain measure, 255 for a fully drawn
  // pixel and 0 for none. The colours have to be set before OS_ComputeViewColors runs.
  for (OS_Color& color : sketch->header.prefs.colors) color = 0x000000;
  sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
  InstallDefault();
  uint16_t group = 0, index = 0;
  ASSERT_EQ(Toolbox_FindToolOfKind(kTool_Segment, &group, &index), 1);
  Toolbox_SelectTool(group, index);
  ASSERT_EQ(gCurrentToolKind, kTool_Segment);
  SketchMouseAt(0, P(30, 60));
  SketchMouseDown(0, P(30, 60));
  // x runs 60, 90, 120, 150 and stops short of 180, so a separate move brings the pointer to 170
  // before the release.
  for (int x = 60; x <= 170; x += 30) SketchMouseAt(0, P(x, 60));
  SketchMouseAt(0, P(170, 60));
  SketchMouseUp(0, P(170, 60));
  EXPECT_FALSE(Playing());
  OS_DrawingWindow window;
  OS_ComputeViewColors(sketch, &window);
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 120);
  EXPECT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{0, 0, 199, 119}));
  const QImage picture = window.offWorld.convertToFormat(QImage::Format_RGB32);
  const auto ink = [&](int x, int y) { return 255 - qGray(picture.pixel(x, y)); };
  // Three rows are checked because rounding or smoothing may put the line at y = 60 one row off;
  // about half of full black is enough.
  EXPECT_GT(std::max({ink(100, 59), ink(100, 60), ink(100, 61)}), 128) << "the segment's middle";
  EXPECT_EQ(ink(100, 100), 0);
  OS_InstallKindRenderers(&renderers);
}

}  // namespace
