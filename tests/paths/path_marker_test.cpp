// Path markers: the outline of each style, the marker tool's construction and mark cycling
// with their undo steps and defaults, sliding a marker along its path, the style command, the
// look-alike search, the archive with its damaged forms, and what the platform draws.
#include "paths/path_marker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "graphing/style_metrics.h"
#include "porvane/byte_order.h"
#include "porvane/kind_renderers.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "select/selection.h"
#include "sketch/sketch_mouse.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"
#include "undo/undo_atoms.h"

namespace {

// The modifier bit for a held Shift key. With it, cycling changes the marker but leaves the
// defaults as they are.
constexpr uint16_t kShift = 0x0100;

// Works on a horizontal segment from x = 100 to 300, so parameter t is found at x = 100 + 200 t.
class PathMarkerTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The marker defaults are global and several tests change them, so they are reset both before
    // and after each test.
    PathMarker_DEBUG_ResetDefaults();
    a_ = PointAt(100, 100);
    b_ = PointAt(300, 100);
    segment_ = Build(Segment_C, {a_, b_});
  }
  void TearDown() override {
    PathMarker_DEBUG_ResetDefaults();
    KindsTest::TearDown();
  }
  // Builds from a full definition, so the marker does not depend on the current defaults.
  GObj Marker(double t, int32_t ticks, int32_t style, int32_t direction) {
    PathMarkerDefinition def{t, ticks, style, direction, 0};
    return BuildWith(PathMarker_C, &def, {segment_});
  }
  static uint32_t Mouse(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }
  // The segment is horizontal, so the tangent's x is the whole size of the marker. Its sign is the
  // direction: negative means pointing toward the segment's start.
  static double Size(GObj marker) { return PathMarker_Data(marker)->tangent.x; }

  GObj a_ = kNullMemRef, b_ = kNullMemRef, segment_ = kNullMemRef;
};

// The reach of a marker's outline along the path (ahead and behind, in sizes) and across it.
TEST_F(PathMarkerTest, TheOutlineReachesAsFarAsTheStyleAndMarkCountSay) {
  struct Case {
    int32_t ticks, style;
    double behind, ahead;
  };
  // A pen 1 wide gives size 1.5 + 6 = 7.5. A single crossbar then reaches 1.2 * 7.5 = 9 pixels to
  // each side, from x = 191 to 209. The tolerance of 0.5 allows for corners on whole pixels.
  for (const Case c : {Case{1, kPathMarkerStyle_Crossbar, -1.2, 1.2}, Case{2, kPathMarkerStyle_OpenArrow, -1.825, 1.325},
                       Case{3, kPathMarkerStyle_SolidArrow, -2.45, 1.95}}) {
    const GObj m = Marker(0.5, c.ticks, c.style, 1);
    const PathMarkerData* d = PathMarker_Data(m);
    const double size = Size(m);
    EXPECT_NEAR(size, 1.5 * LineWeightMetrics_Row(GObj_Deref(m)->width).penWidth + 6, 1e-6);
    EXPECT_DOUBLE_EQ(d->location.x, 200);
    // Corner 0 is behind and below the location, corner 1 ahead, corner 2 above.
    EXPECT_NEAR(d->outline[0].x, 200 + c.behind * size, 0.5) << c.style;
    EXPECT_NEAR(d->outline[1].x, 200 + c.ahead * size, 0.5) << c.style;
    EXPECT_NEAR(d->outline[0].y, 100 + 1.4 * size, 0.5);
    EXPECT_NEAR(d->outline[2].y, 100 - 1.4 * size, 0.5);
    // The bounds hold the outline and one pixel more for each further corner.
    const INT_Rect& r = GObj_Deref(m)->bounds;
    EXPECT_EQ(r.left, d->outline[0].x - 3);
    EXPECT_EQ(r.right, d->outline[1].x + 3);
  }
}

TEST_F(PathMarkerTest, ABackwardArrowPointsTowardTheStartAndACrossbarHasNoDirection) {
  EXPECT_LT(Size(Marker(0.5, 1, kPathMarkerStyle_OpenArrow, 0)), 0);
  EXPECT_GT(Size(Marker(0.5, 1, kPathMarkerStyle_OpenArrow, 1)), 0);
  // Direction 0 is given here as well, yet the size stays positive, because a crossbar looks the
  // same both ways.
  EXPECT_GT(Size(Marker(0.5, 1, kPathMarkerStyle_Crossbar, 0)), 0);
}

// The point 30 pixels below and the rectangle starting 40 below lie beyond the outline. The first
// rectangle misses the centre at y = 100 but still cuts through the bars.
TEST_F(PathMarkerTest, HitTestsUseTheOutline) {
  const GObj m = Marker(0.5, 1, kPathMarkerStyle_Crossbar, 1);
  EXPECT_TRUE(PathMarkerKind_isHit(INT_Point{200, 100}, m));
  EXPECT_FALSE(PathMarkerKind_isHit(INT_Point{200, 130}, m));
  const INT_Rect through{150, 95, 250, 97}, away{150, 140, 250, 150};
  EXPECT_TRUE(PathMarkerKind_isRectHit(&through, m));
  EXPECT_FALSE(PathMarkerKind_isRectHit(&away, m));
}

TEST_F(PathMarkerTest, AMarkerWherePathHasNoPointIsUndefined) {
  // A segment's parameter ends at 1, so 1.5 has no point. The marker is still created, only
  // undefined.
  const GObj m = Marker(1.5, 1, kPathMarkerStyle_Crossbar, 1);
  EXPECT_EQ(GObj_Deref(m)->defined, 0);
}

// The click is projected onto the path: x = 150 gives (150 - 100) / 200 = 0.25, and the 4 pixels
// beside the segment do not count. A click on the other side gives the same parameter and so
// returns the existing marker instead of a duplicate.
TEST_F(PathMarkerTest, AClickMakesAMarkerAsOneUndoStep) {
  const GObj m = PathMarkTool_ConstructOnPath(segment_, Mouse(150, 104), 0);
  ASSERT_NE(m, kNullMemRef);
  EXPECT_DOUBLE_EQ(PathMarker_Data(m)->def.pathParam, 0.25);
  EXPECT_TRUE(GObj_IsSelected(m));
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(m)));
  ASSERT_EQ(UndoRedoStep(1), 0);
  // Undo takes the marker out of the sketch's list, but the handle stays usable, and redo brings
  // back the same object with its selection.
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(m)));
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(m)));
  EXPECT_TRUE(GObj_IsSelected(m));
  // A second click at the same place finds the same marker.
  EXPECT_EQ(PathMarkTool_ConstructOnPath(segment_, Mouse(150, 96), 0), m);
}

// The count runs 4 to 1 to 2, with the default following. The last click, with Shift, gives 3
// while the default stays at 2.
TEST_F(PathMarkerTest, CyclingWrapsAtFourAndSetsTheDefaultUnlessShiftIsHeld) {
  const GObj m = Marker(0.5, 4, kPathMarkerStyle_Crossbar, 1);
  PathMarker_CycleMarkCount(m, Mouse(200, 100), 0);
  EXPECT_EQ(PathMarker_Data(m)->def.numTicks, 1);
  EXPECT_EQ(PathMarker_GetDefaults().numTicks, 1);
  // Made by the tool rather than by Marker(), so its mark count shows that the new default is
  // taken up.
  const GObj next = PathMarkTool_ConstructOnPath(segment_, Mouse(120, 100), 0);
  EXPECT_EQ(PathMarker_Data(next)->def.numTicks, 1);

  PathMarker_CycleMarkCount(m, Mouse(200, 100), 0);
  EXPECT_EQ(PathMarker_GetDefaults().numTicks, 2);
  PathMarker_CycleMarkCount(m, Mouse(200, 100), kShift);
  EXPECT_EQ(PathMarker_Data(m)->def.numTicks, 3);
  EXPECT_EQ(PathMarker_GetDefaults().numTicks, 2);
  // The count lives in the step: undoing gives the marker its two marks back.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(PathMarker_Data(m)->def.numTicks, 2);
}

TEST_F(PathMarkerTest, DraggingSlidesTheMarkerAndStopsAtTheSegmentsEnd) {
  const GObj m = Marker(0.5, 1, kPathMarkerStyle_Crossbar, 1);
  PathMarkUI_PathMarkerDragHandler(m, Mouse(200, 100), 0, MOUSE_DOWN_verb);
  // Only the projection counts: x = 250 gives 0.75 although the mouse is 30 pixels off the
  // segment.
  PathMarkUI_PathMarkerDragHandler(m, Mouse(250, 130), 0, MOUSE_DRAG_verb);
  EXPECT_DOUBLE_EQ(PathMarker_Data(m)->def.pathParam, 0.75);
  EXPECT_DOUBLE_EQ(PathMarker_Data(m)->location.x, 250);
  // x = 400 would be parameter 1.5, where the marker would be undefined, so the drag holds it at
  // 1.
  PathMarkUI_PathMarkerDragHandler(m, Mouse(400, 100), 0, MOUSE_DRAG_verb);
  EXPECT_DOUBLE_EQ(PathMarker_Data(m)->def.pathParam, 1.0);
  PathMarkUI_PathMarkerDragHandler(m, Mouse(400, 100), 0, MOUSE_UP_verb);
  // Both moves belong to one step that ends with the mouse release, so one undo goes all the way
  // back to 0.5.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(PathMarker_Data(m)->def.pathParam, 0.5);
  EXPECT_DOUBLE_EQ(PathMarker_Data(m)->location.x, 200);
}

TEST_F(PathMarkerTest, TheStyleCommandChangesSelectedMarkersAndTheDefaults) {
  const GObj cross = Marker(0.25, 1, kPathMarkerStyle_Crossbar, 1);
  const GObj arrow = Marker(0.75, 1, kPathMarkerStyle_OpenArrow, 1);
  Select(cross);
  Select(arrow);
  // Applies to both selected markers and also becomes the default style.
  PathMarker_SetStyleOrDirection(kPathMarkerStyle_HollowArrow);
  EXPECT_EQ(PathMarker_Data(cross)->def.style, kPathMarkerStyle_HollowArrow);
  EXPECT_EQ(PathMarker_GetDefaults().style, kPathMarkerStyle_HollowArrow);
  PathMarker_SetStyleOrDirection(5 | 0x100);  // backward, the default kept
  EXPECT_EQ(PathMarker_Data(arrow)->def.direction, 0);
  EXPECT_LT(Size(arrow), 0);
  EXPECT_EQ(PathMarker_GetDefaults().direction, 1);
  const PathMarkerStyle look = PathMarker_GetStyle(arrow);
  EXPECT_EQ(look.cap, kPathMarkerStyle_HollowArrow);
  // Each changed marker is its own step.
  ASSERT_EQ(UndoRedoStep(1), 0);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(PathMarker_Data(arrow)->def.direction, 1);
  EXPECT_EQ(PathMarker_Data(arrow)->def.style, kPathMarkerStyle_HollowArrow);
}

TEST_F(PathMarkerTest, LookAlikesIgnoreTheDirectionOfACrossbarOnly) {
  const GObj cross = Marker(0.5, 2, kPathMarkerStyle_Crossbar, 1);
  // Differs from the crossbar only in direction, which must not matter. For the arrow below,
  // direction and mark count are changed one at a time, and either difference must prevent the
  // match.
  PathMarkerDefinition want{0.5, 2, kPathMarkerStyle_Crossbar, 0, 0};
  EXPECT_TRUE(PathMarker_MatchesDefinition(cross, &want));
  EXPECT_FALSE(PathMarker_MatchesDefinition(cross, nullptr));
  const GObj arrow = Marker(0.5, 2, kPathMarkerStyle_SolidArrow, 1);
  want.style = kPathMarkerStyle_SolidArrow;
  EXPECT_FALSE(PathMarker_MatchesDefinition(arrow, &want));
  want.direction = 1;
  EXPECT_TRUE(PathMarker_MatchesDefinition(arrow, &want));
  want.numTicks = 3;
  EXPECT_FALSE(PathMarker_MatchesDefinition(arrow, &want));
}

TEST_F(PathMarkerTest, ReversingTurnsTheParameterAndAnArrowAround) {
  // The procedure works on a bare definition in a memory block, so no marker or path is needed.
  // Parameter 0.25 becomes 1 - 0.25 = 0.75, and the direction flips with it.
  const MemRef block = GMem_NewHandle(sizeof(PathMarkerDefinition), kGMemFlag_Clear, "test", 0);
  *GMem_Ptr<PathMarkerDefinition>(block) = PathMarkerDefinition{0.25, 1, kPathMarkerStyle_OpenArrow, 1, 0};
  PathMarker_ReverseDirection(block);
  EXPECT_DOUBLE_EQ(GMem_Ptr<PathMarkerDefinition>(block)->pathParam, 0.75);
  EXPECT_EQ(GMem_Ptr<PathMarkerDefinition>(block)->direction, 0);
  GMem_DisposeHandle(block);
}

class PathMarkerArchiveTest : public PathMarkerTest {
 protected:
  // The spec points into the vector and copies nothing, so the vector must outlive the request and
  // must not be resized meanwhile.
  static ArchiveSpec Image(int32_t form, std::vector<uint8_t>& bytes) {
    ArchiveSpec s{};
    s.archiveType = form;
    s.size = static_cast<int32_t>(bytes.size());
    s.data.address = bytes.data();
    s.info.version = ArchiveVersionInfo{1, 9, 4, 5};
    return s;
  }
  // External bytes read into a definition: the result and what was read.
  static int32_t Read(std::vector<uint8_t> external, PathMarkerDefinition* out) {
    std::vector<uint8_t> internal(external.size());
    ArchiveRequest in = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_External, external),
                                            Image(kArchive_Internal, internal));
    int32_t result = PathMarker_NGArchive(&in, kNullMemRef);
    // After a fatal error the internal bytes cannot be used, and out is left as it was. Lesser
    // errors are collected, and reading goes on.
    if (File_ErrorIsFatal(result)) return result;
    const MemRef block = GMem_NewHandle(sizeof(PathMarkerDefinition), kGMemFlag_Clear, "test", 0);
    ArchiveSpec live{};
    live.archiveType = kArchive_Intrinsic;
    live.size = sizeof(PathMarkerDefinition);
    live.data.intrinsicType = kIntrinsic_NGArchive;
    live.info.reference = block;
    ArchiveRequest toLive = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_Internal, internal), live);
    File_AccumulateError(&result, PathMarker_NGArchive(&toLive, kNullMemRef));
    *out = *GMem_Ptr<PathMarkerDefinition>(block);
    // The definition has been copied out by now, so the block can go.
    GMem_DisposeHandle(block);
    return result;
  }
  // The 16-byte layout: the parameter at 0, the mark count at 8, the style at 10 and the flags at
  // 12. The last two bytes stay zero.
  static std::vector<uint8_t> Record(double t, uint16_t ticks, uint16_t style, uint16_t flags) {
    std::vector<uint8_t> bytes(16, 0);
    Archive_ConvertDoubles(bytes.data(), &t, 1, 0);
    LE_Put16(bytes.data() + 8, ticks);
    LE_Put16(bytes.data() + 10, style);
    LE_Put16(bytes.data() + 12, flags);
    return bytes;
  }
};

TEST_F(PathMarkerArchiveTest, AMarkerWrittenIsReadBack) {
  const GObj m = Marker(0.375, 3, kPathMarkerStyle_SolidArrow, 0);
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = m;
  std::vector<uint8_t> internal(16);
  ArchiveRequest out = Test_ArchiveRequest(kArchiveOp_Convert, live, Image(kArchive_Internal, internal));
  ASSERT_EQ(PathMarker_NGArchive(&out, kNullMemRef), 0);
  // Compares every byte with the hand-made record, so a change of layout is noticed even if writer
  // and reader change together.
  EXPECT_EQ(internal, Record(0.375, 3, 3, 0));
  PathMarkerDefinition def{};
  ASSERT_EQ(Read(internal, &def), 0);
  EXPECT_DOUBLE_EQ(def.pathParam, 0.375);
  EXPECT_EQ(def.numTicks, 3);
  EXPECT_EQ(def.style, kPathMarkerStyle_SolidArrow);
  EXPECT_EQ(def.direction, 0);
}

TEST_F(PathMarkerArchiveTest, DamagedRecordsAreRefusedOrBroughtIntoRange) {
  PathMarkerDefinition def{};
  std::vector<uint8_t> shortRecord = Record(0.5, 1, 0, 0);
  // Ends after the mark count, before the style.
  shortRecord.resize(10);
  EXPECT_EQ(Read(shortRecord, &def), kFileErr_Malformed);
  // Both low bits of the flags are set, but the direction must come out as 1, not 3.
  ASSERT_EQ(Read(Record(0.5, 1, 1, 3), &def), 0);
  EXPECT_EQ(def.direction, 1);
  // The count is read as unsigned: 65535 is brought down to 4, whereas a signed -1 would have
  // ended at 1. An unknown style becomes a crossbar.
  ASSERT_EQ(Read(Record(0.5, 0xFFFF, 9, 0), &def), 0);
  EXPECT_EQ(def.numTicks, 4);
  EXPECT_EQ(def.style, kPathMarkerStyle_Crossbar);
  ASSERT_EQ(Read(Record(0.5, 0, 2, 0), &def), 0);
  EXPECT_EQ(def.numTicks, 1);
}

class MarkerPictureTest : public PathMarkerTest {
 protected:
  void SetUp() override {
    PathMarkerTest::SetUp();
    // The renderers are global, so the previous set is kept and put back before the base TearDown.
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    // On a white background the green and blue of untouched pixels are high, so Red() does not
    // count them.
    sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    PathMarkerTest::TearDown();
  }
  QImage Picture() {
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch, &window);
    Win_Draw_RebuildOffscreenBuffers(&window, 400, 300);
    EXPECT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{0, 0, 399, 299}));
    return window.offWorld.convertToFormat(QImage::Format_RGB32);
  }
  // How many pixels of the box are mostly red.
  static int Red(const QImage& image, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        const QRgb p = image.pixel(x, y);
        // Strict enough to leave out faint edges: an even mix of red and white has green and blue
        // near 128 and is not counted.
        n += qRed(p) > 180 && qGreen(p) < 120 && qBlue(p) < 120;
      }
    return n;
  }

 private:
  OS_KindRenderers previous_{};
};

TEST_F(MarkerPictureTest, TickMarksAndAngleMarksAreDrawnWhereTheyAre) {
  // Hiding keeps the segment's own pixels out of the counts. The segment stays defined, so the
  // markers on it do too.
  GObj_Deref(segment_)->hidden = 1;
  const GObj tick = Marker(0.5, 2, kPathMarkerStyle_Crossbar, 1);
  // Parameter 0.85 is x = 270, the middle of the box counted below.
  const GObj arrow = Marker(0.85, 1, kPathMarkerStyle_SolidArrow, 1);
  // The middle point (100, 250) is the vertex. Its arms run right and up, so the square lies above
  // and to the right of it.
  const GObj angle = Build(AngleMarker_Simple_C, {PointAt(200, 250), PointAt(100, 250), PointAt(100, 150)});
  for (GObj g : {tick, arrow, angle}) {
    ASSERT_EQ(GObj_Deref(g)->defined, 1);
    GObj_Deref(g)->color = 0x0000FF;  // red
  }
  const QImage picture = Picture();
  // Saves the picture for viewing only if the variable is set; the checks do not depend on it.
  if (const char* dir = std::getenv("DRAFTON_PICTURES")) picture.save(QString(dir) + "/markers.png");
  EXPECT_GT(Red(picture, 190, 85, 210, 115), 10) << "the crossbars";
  EXPECT_GT(Red(picture, 260, 90, 280, 110), 10) << "the arrowhead";
  EXPECT_GT(Red(picture, 100, 228, 122, 250), 10) << "the square of the right angle";
  // An empty corner must show no red, so the counts above come from the markers and not from a
  // tint over the whole picture.
  EXPECT_EQ(Red(picture, 20, 20, 60, 60), 0);
}

}  // namespace
