// Text-tool presses on objects: a click shows or hides a label, a double click opens the
// object's dialog or says why its text cannot be edited, and coordinate text explains itself
// only when the user presses it a second time.
#include <gtest/gtest.h>

#include <string>

#include "calc/parameter.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/text_styles.h"
#include "graphing/coord_sys.h"
#include "porvane/interactions.h"
#include "scripts/tools.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_text_clicks.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

const std::u16string kUneditable =
    u"Coordinate and equation text is determined by the measured object, and cannot be edited.";

class TextToolTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    sketch->header.windowFrame = INT_Rect{0, 0, 900, 600};
    gCurrentToolKind = kTool_Text;
    Dlg_Debug_TakePropertiesRequests(nullptr, nullptr);
  }
  void TearDown() override {
    SketchAbortCurrentMouseTracking();
    if (sketch->editSession) SketchMFS_TerminateSession(1);
    Porvane_FlushInteractions();
    TestReports_TakeMessageBoxes();
    KindsTest::TearDown();
  }
  static uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }
  static void Click(int x, int y) {
    SketchMouseAt(0, P(x, y));
    SketchMouseDown(0, P(x, y));
    SketchMouseUp(0, P(x, y));
  }
  static void DoubleClick(int x, int y) {
    Click(x, y);
    SketchMouseDoubleClick(0, P(x, y));
    SketchMouseUp(0, P(x, y));
  }
  // Whether the error was shown since the last call.
  static bool Reported(const std::u16string& message) {
    while (Porvane_AnyInteractionPending()) Porvane_ProcessNextInteraction();
    bool seen = false;
    for (const auto& box : TestReports_TakeMessageBoxes()) seen = seen || box.message == message;
    return seen;
  }
  // A point inside the text near its left end (a parameter's name, not its value).
  static INT_Point NearLeft(GObj g) {
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return INT_Point{static_cast<INT_Coord>(b.left + 3), static_cast<INT_Coord>((b.top + b.bottom) / 2)};
  }
  // A text object of the relation over the parents, its text measured.
  GObj Text(int32_t relation, std::initializer_list<GObj> parents) {
    const GObj g = Build(relation, parents);
    GObj_UpdateTextDimensions(g, 0);
    return g;
  }

  MFSMeasuringDouble fonts;
  FakeClock clock;
};

TEST_F(TextToolTest, AClickTogglesALabelAndADoubleClickShowsItWithTheLabelPage) {
  const GObj p = PointAt(200, 200);
  ASSERT_FALSE(GObj_Deref(p)->label.shown);
  Click(200, 200);
  EXPECT_TRUE(GObj_Deref(p)->label.shown);
  EXPECT_EQ(sketch->editSession, kNullMemRef) << "a point's press opens no caption";
  const GObj q = PointAt(300, 200);
  Click(300, 200);
  Click(300, 200);
  EXPECT_FALSE(GObj_Deref(q)->label.shown) << "the second click hides it again";
  EXPECT_EQ(Dlg_Debug_TakePropertiesRequests(nullptr, nullptr), 0);

  DoubleClick(300, 200);  // the first click shows it, the second opens the dialog
  GObj asked = kNullMemRef;
  int32_t page = -1;
  EXPECT_EQ(Dlg_Debug_TakePropertiesRequests(&asked, &page), 1);
  EXPECT_EQ(asked, q);
  EXPECT_EQ(page, 1);
  EXPECT_TRUE(GObj_Deref(q)->label.shown);
  EXPECT_EQ(SketchMouse_State().action, kMouseAction_None);
}

TEST_F(TextToolTest, CoordinateTextExplainsItselfOnlyAtTheSecondPress) {
  const TestCoordSys cs = CoordSysAt(DPoint{450, 300}, 20, 20, kGridForm_Square);
  const GObj coordinates = Text(RectCoordinateM_C, {PointAt(470, 280), cs.system});
  const INT_Point at = NearLeft(coordinates);
  Click(at.x, at.y);
  EXPECT_FALSE(Reported(kUneditable)) << "the first press only notes the problem";
  EXPECT_EQ(sketch->editSession, kNullMemRef);
  Click(at.x, at.y);
  EXPECT_TRUE(Reported(kUneditable));

  // A press elsewhere between the two starts the count again, and a double click's second
  // press is no repeat of its first.
  Click(600, 500);
  DoubleClick(at.x, at.y);
  EXPECT_FALSE(Reported(kUneditable));
  Click(at.x, at.y);
  EXPECT_TRUE(Reported(kUneditable));
  EXPECT_EQ(sketch->editSession, kNullMemRef);
}

TEST_F(TextToolTest, ADoubleClickedValueOpensItsDialogAndNoSession) {
  const GObj distance = Text(DistanceM_C, {PointAt(100, 400), PointAt(200, 400)});
  const GObj parameter = TestParameter(ScalarParameter_Genus, 2);
  GObj_UpdateTextDimensions(parameter, 0);
  for (const GObj value : {distance, parameter}) {
    const INT_Point at = NearLeft(value);
    SCOPED_TRACE(GObj_Deref(value)->genus);
    Click(at.x, at.y);
    EXPECT_EQ(Dlg_Debug_TakePropertiesRequests(nullptr, nullptr), 0);
    SketchMouseDoubleClick(0, P(at.x, at.y));
    SketchMouseUp(0, P(at.x, at.y));
    GObj asked = kNullMemRef;
    EXPECT_EQ(Dlg_Debug_TakePropertiesRequests(&asked, nullptr), 1);
    EXPECT_EQ(asked, value);
    EXPECT_FALSE(Reported(kUneditable));
    EXPECT_EQ(sketch->editSession, kNullMemRef);
  }
}

}  // namespace
