// The coordinate-system commands as the menus run them: each item's appearance
// decides its action and argument, the registry runs it, and the sketch is
// drawn after every step.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graphing/coord_sys.h"
#include "graphing/grid_form.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_procs.h"
#include "porvane/uicommnd/command_table.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// These command numbers go into a single data byte and also index slots_, so each must fit in a
// byte and stay below kUICCommandCount.
constexpr int32_t kDefine = 58, kShowGrid = 60, kPolar = 66, kSquare = 67, kRectangular = 68, kUndo = 26;
// The first two texts are expected in menu context 0 and the last two in context 1, both for the
// same kShowGrid command.
constexpr uint16_t kShowGridText = 135, kHideGridText = 136, kShowSystemText = 137, kHideSystemText = 157;
constexpr int16_t kChecked = 10;

struct Appearance {
  uint16_t text;
  int16_t embellishment;
  int32_t enabled, argument;
};

// Runs real menu commands against the sketch with the geometry renderers installed. The command
// tables and renderers it changes outlive a single test, so whatever SetUp installs, TearDown must
// put back.
class GridMenusTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The 400 by 300 frame puts the window's centre at (200, 150), which the pixel probes take as
    // the origin.
    sketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
    Sketch_RegisterFrontmost();
    // Must be saved before the geometry renderers are installed, or TearDown would restore the
    // wrong set.
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    // The registry is given a pointer to this copy, so the array is a member and lives until
    // TearDown withdraws the pointer.
    for (size_t i = 0; i < appearances_.size(); ++i) appearances_[i] = gUIC_AppearanceProcTable[i];
    UIC_Debug_SubstituteProcTables(nullptr, appearances_.data());
    const int32_t commands[] = {kDefine, kShowGrid, kPolar, kSquare, kRectangular, kUndo};
    ASSERT_EQ(UIC_PreallocNewAvailableCommands(std::size(commands)), 1);
    uint8_t data[kUICMenuItemDataSize] = {};
    for (const int32_t command : commands) {
      data[0] = static_cast<uint8_t>(command);
      // Slots are looked up by command number from here on. A command absent from the list above
      // keeps slot 0, so add a new one there before calling Shown or Choose with it.
      slots_[command] = UIC_AddAvailableCommand(data, command);
    }
  }
  void TearDown() override {
    UIC_DisposeAvailableCommands();
    UIC_Debug_SubstituteProcTables(nullptr, nullptr);
    // A test that ends while context 1 is set would otherwise pass it on to the next one.
    UIC_SetMenuContext(0);
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }
  // What the menu shows for the command once stale appearances are remade.
  Appearance Shown(int32_t command) {
    // Selection, context and sketch changes only show up after this refresh, so it comes before
    // the read.
    UIC_UpdateStaleCommands();
    Appearance a{};
    UIC_GetAvailableCommandCurrentAppearance(slots_[command], &a.text, &a.embellishment, &a.enabled, &a.argument);
    return a;
  }
  // Chooses the command as the menu would.
  void Choose(int32_t command) {
    // Shown also refreshes the appearance, so the command runs with its current argument. A failed
    // ASSERT leaves only this helper: the command is not run, but the calling test goes on.
    ASSERT_TRUE(Shown(command).enabled) << command;
    UIC_ExecuteCommand(slots_[command]);
  }
  // Each call draws into a new window, so nothing from an earlier step can remain in the picture.
  // The common pixel format lets two results be compared directly.
  QImage Render(const char* name) {
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch, &window);
    Win_Draw_RebuildOffscreenBuffers(&window, 400, 300);
    EXPECT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{0, 0, 399, 299}));
    QImage image = window.offWorld.convertToFormat(QImage::Format_RGB32);
    // To look at the pictures: DRAFTON_TEST_PICTURES=folder.
    if (const char* folder = std::getenv("DRAFTON_TEST_PICTURES")) image.save(QString(folder) + "/" + name + ".png");
    return image;
  }
  static GObj Marked() {
    // holderOrCount is taken as an object only in the marked state; any other state gives
    // kNullMemRef.
    const RoleSlot& slot = gSketch->roles[kRole_CoordSys];
    return slot.state == kRoleState_Marked ? static_cast<GObj>(slot.holderOrCount) : kNullMemRef;
  }

 private:
  std::array<UIC_AppearanceProc, kUICAppearanceProcCount> appearances_{};
  std::array<uint16_t, kUICCommandCount> slots_{};
  OS_KindRenderers previous_{};
};

// A channel at 240 or below counts as ink, so very faint shading still passes as blank.
bool White(QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; }
// Whether anything is drawn within a pixel of the point.
bool InkNear(const QImage& image, double x, double y) {
  // Rounds to the nearest pixel and searches the 3 by 3 block around it: x = 200.6 gives 201 and
  // covers 200 to 202. The point must lie at least one pixel inside the image.
  const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (!White(image.pixel(cx + dx, cy + dy))) return true;
  return false;
}
int InkedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += !White(image.pixel(x, y));
  return n;
}

TEST_F(GridMenusTest, DefineThenPolarThenUndoBothRedrawsEachState) {
  // Ink is measured as anything not white, so the counts and probes need a white background.
  sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
  const QImage empty = Render("menus_empty");
  EXPECT_EQ(InkedPixels(empty), 0);

  Choose(kDefine);
  const GObj system = Marked();
  ASSERT_NE(system, kNullMemRef);
  ASSERT_EQ(CoordSys_Data(system)->gridForm, kGridForm_Square);
  const double s = CoordSys_Data(system)->horizontalSpacing;
  // Wide spacing keeps the probes clear of neighbouring lines: half a unit is more than 10 pixels,
  // while a probe reaches one pixel beyond its rounded centre.
  ASSERT_GT(s, 20);
  // Grid points relative to the origin at the window's centre, in grid units (y
  // up).
  const auto at = [&](const QImage& image, double u, double v) { return InkNear(image, 200 + u * s, 150 - v * s); };
  // This point, about (1.22, 1.59), lies on the circle of radius 2. Its nearest square grid line
  // is x = 1, about 0.22 units or over 4 pixels away, so it is inked in the polar picture but
  // blank in the square one.
  const double ringX = 2 * std::cos(52.5 * M_PI / 180), ringY = 2 * std::sin(52.5 * M_PI / 180);
  const QImage square = Render("menus_square");
  EXPECT_TRUE(at(square, 1, 0.5)) << "a vertical grid line";
  EXPECT_TRUE(at(square, -0.5, -1)) << "a horizontal grid line";
  EXPECT_FALSE(at(square, ringX, ringY)) << "between grid lines";
  // Halfway between x = -1 and x = -2, so no vertical line can supply the ink.
  EXPECT_TRUE(at(square, -1.5, 0)) << "the horizontal axis";

  Choose(kPolar);
  ASSERT_EQ(CoordSys_Data(system)->gridForm, kGridForm_Polar);
  const QImage polar = Render("menus_polar");
  EXPECT_TRUE(at(polar, ringX, ringY)) << "a ring between rays";
  // The point is about 1.118 units from the origin, so it misses the ring of radius 1 as well.
  EXPECT_FALSE(at(polar, 1, 0.5)) << "no vertical lines";
  EXPECT_TRUE(at(polar, -1.5, 0)) << "the axis stays";

  Choose(kUndo);
  EXPECT_EQ(CoordSys_Data(system)->gridForm, kGridForm_Square);
  // The pictures are compared whole, so a single differing pixel fails.
  EXPECT_EQ(Render("menus_undone_polar"), square) << "undoing the change draws the square grid again";

  // This undo removes the system itself, so the reference held in system must not be dereferenced
  // afterwards.
  Choose(kUndo);
  EXPECT_EQ(sketch->objectListHead, kNullMemRef);
  EXPECT_EQ(InkedPixels(Render("menus_undone_define")), 0) << "undoing the definition leaves a blank sketch";
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

// The grid items' texts, checks and arguments with and without a marked system,
// in both menu contexts; choosing Hide and then Show Grid does what each item
// says.
TEST_F(GridMenusTest, GridItemsFollowTheMarkedSystem) {
  struct Row {
    int32_t command;
    uint16_t text;
    int16_t embellishment;
    int32_t argument;
  };
  // Every listed item is also expected to be enabled; the state label tells failures apart.
  const auto expect = [&](std::initializer_list<Row> rows, const char* state) {
    for (const Row& r : rows) {
      const Appearance a = Shown(r.command);
      EXPECT_TRUE(a.enabled) << state << " " << r.command;
      EXPECT_EQ(a.text, r.text) << state << " " << r.command;
      EXPECT_EQ(a.embellishment, r.embellishment) << state << " " << r.command;
      EXPECT_EQ(a.argument, r.argument) << state << " " << r.command;
    }
  };
  // The form items keep arguments 0, 1 and 2 in every state below; only their check mark moves.
  expect({{kShowGrid, kShowGridText, 0, 0}, {kPolar, 144, 0, 0}, {kSquare, 145, 0, 1}, {kRectangular, 146, 0, 2}},
         "no system");
  UIC_SetMenuContext(1);
  // Context 1 switches the same item from the grid to the whole system: arguments 0 and 1 become 2
  // and 3.
  expect({{kShowGrid, kShowSystemText, 0, 2}}, "no system, Shift");
  UIC_SetMenuContext(0);

  Choose(kDefine);
  expect(
      {{kShowGrid, kHideGridText, 0, 1}, {kPolar, 144, 0, 0}, {kSquare, 145, kChecked, 1}, {kRectangular, 146, 0, 2}},
      "square");
  UIC_SetMenuContext(1);
  expect({{kShowGrid, kHideSystemText, 0, 3}}, "square, Shift");
  UIC_SetMenuContext(0);

  // Back in context 0 the item carries argument 1, which hides the marked object; the next choice
  // carries 0 and shows it again.
  Choose(kShowGrid);
  EXPECT_NE(GObj_Deref(Marked())->hidden, 0);
  expect({{kShowGrid, kShowGridText, 0, 0}}, "hidden grid");
  Choose(kShowGrid);
  EXPECT_EQ(GObj_Deref(Marked())->hidden, 0);

  Choose(kPolar);
  expect({{kShowGrid, kHideGridText, 0, 1}, {kPolar, 144, kChecked, 0}, {kSquare, 145, 0, 1}}, "polar");
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

// The Define item reads the selection: its text and argument name what the
// selection will define, and the bare item is offered only while no system is
// marked.
TEST_F(GridMenusTest, TheDefineItemNamesWhatTheSelectionDefines) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10), c = PointAt(10, 80), d = PointAt(90, 80);
  const GObj first = Build(Segment_C, {a, b}), second = Build(Segment_C, {c, d}), circle = Build(Circle_C, {a, b});
  // Adding a point to one or two segments keeps the text but raises the argument by one, 2 to 3
  // and 6 to 7. Two points alone match no special case and give the bare item, text 132 with
  // argument 0.
  const struct {
    std::vector<GObj> selection;
    uint16_t text;
    int32_t argument;
  } rows[] = {
      {{}, 132, 0},
      {{a}, 149, 1},
      {{circle}, 150, 8},
      {{first}, 151, 2},
      {{first, c}, 151, 3},
      {{first, second}, 152, 6},
      {{first, second, c}, 152, 7},
      {{a, b}, 132, 0},
  };
  for (const auto& r : rows) {
    // Without this, each row would add to the previous row's selection.
    DeselectAll();
    for (const GObj g : r.selection) Select(g);
    const Appearance shown = Shown(kDefine);
    EXPECT_TRUE(shown.enabled) << r.selection.size() << " " << r.text;
    EXPECT_EQ(shown.text, r.text) << r.selection.size();
    EXPECT_EQ(shown.argument, r.argument) << r.selection.size() << " " << r.text;
  }
  DeselectAll();
  Choose(kDefine);
  ASSERT_NE(Marked(), kNullMemRef);
  const Appearance marked = Shown(kDefine);
  EXPECT_FALSE(marked.enabled) << "a marked system leaves the bare item disabled";
  EXPECT_EQ(marked.text, 132);
  Select(a);
  EXPECT_EQ(Shown(kDefine).text, 149) << "a new origin can still be defined";
}

}  // namespace
