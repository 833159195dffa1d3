// The sketch record: creation and disposal, the current and frontmost sketches with their
// web, and the per-sketch services.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gobjdefs/gobj_create.h"
#include "porvane/memory/gmem.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Follows a sketch record through creation, activation, registration as frontmost, naming,
// preference lookup and disposal. Activation and registration work through shared globals (the
// current sketch, its book, the active web and the frontmost pair), so a test that makes another
// sketch or none current ends by activating the fixture's sketch again, or by clearing `sketch`
// once it is disposed. Refused allocations are forced with gMemStressCountdown and judged by
// return values and block counts.
class SketchRecordTest : public SketchTest {};

// Reads the file afresh at each call, so a search also covers older lines; a match does not tell
// when the line was written.
std::string LogText() { return Test_ReadFile(std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT"); }

TEST_F(SketchRecordTest, NewSketchIsWhollyDirtyAndStartsFromTheGlobalPreferences) {
  const INT_Rect& r = sketch->updateRegion;
  // These bounds stay 128 inside each end of the signed 16-bit range: -32768 + 128 = -32640 and
  // 32767 - 128 = 32639.
  EXPECT_EQ(r.left, -32640);
  EXPECT_EQ(r.top, -32640);
  EXPECT_EQ(r.right, 32639);
  EXPECT_EQ(r.bottom, 32639);
  // A bytewise comparison includes any padding, so the preferences have to match as a whole block.
  EXPECT_EQ(std::memcmp(&sketch->header.prefs, &gPrefs.sketch, sizeof(SketchPrefs)), 0);
  EXPECT_EQ(sketch->pastePlacement[0], kPastePlacementUnset);
  EXPECT_EQ(sketch->magnetismScale, 1.0);
  EXPECT_EQ(sketch->book, book);
  EXPECT_TRUE(EmptyRect_UTIL(&sketch->traceExtent));
  EXPECT_EQ(sketch->printSetup.scalePercent, 100.0);
  // Classes with one letter or none number their labels from the start.
  EXPECT_EQ(sketch->labelPool.entry[PointKind].cycle, 0);
  EXPECT_EQ(sketch->labelPool.entry[CircleKind].cycle, 1);
  EXPECT_EQ(sketch->labelPool.entry[ActionKind].cycle, 1);
  EXPECT_EQ(sketch->labelPool.entry[20].nextNumber, 1);
  EXPECT_TRUE(GMem_IsLocked(sketch->idler.sketch));
}

TEST_F(SketchRecordTest, ActivationSwapsTheGlobalsAndStoresTheWebBack) {
  Book* other = nullptr;
  ASSERT_EQ(Book_New(&other, nullptr), 0);
  Sketch* second = Sketch_New(0, other);
  ASSERT_NE(second, nullptr);
  const MemRef firstWeb = ActiveWeb;
  const MemRef secondWeb = second->web;
  Sketch* previous = nullptr;
  Sketch_activate(second, &previous);
  EXPECT_EQ(previous, sketch);
  EXPECT_EQ(gSketch, second);
  EXPECT_EQ(gBook, other);
  EXPECT_EQ(ActiveWeb, secondWeb);
  EXPECT_EQ(sketch->web, firstWeb);
  // The flag compares the current sketch with the registered one: `second` is current here but not
  // yet registered.
  EXPECT_EQ(gSketchIsFrontmost, 0);

  Sketch_RegisterFrontmost();
  EXPECT_EQ(gFrontmostSketch, second);
  EXPECT_EQ(gFrontmostBook, other);
  EXPECT_EQ(gSketchIsFrontmost, 1);
  Sketch_activate(sketch, nullptr);
  EXPECT_EQ(gSketchIsFrontmost, 0);
  EXPECT_EQ(ActiveWeb, firstWeb);
  EXPECT_EQ(second->web, secondWeb);
  Sketch_activate(nullptr, &previous);
  EXPECT_EQ(previous, sketch);
  EXPECT_EQ(ActiveWeb, kNullMemRef);
  EXPECT_EQ(gBook, nullptr);
  // Activation alone raises the flag again, because `second` is still the registered frontmost
  // sketch.
  Sketch_activate(second, nullptr);
  EXPECT_EQ(gSketchIsFrontmost, 1);

  // Detached first because the book is disposed separately, after the sketch.
  second->book = nullptr;
  Sketch_Dispose(second);
  Book_Dispose(other);
  EXPECT_EQ(gSketch, nullptr);  // the disposed sketch was current
  Sketch_activate(sketch, nullptr);
}

TEST_F(SketchRecordTest, DisposingTheFrontmostSketchRegistersNoneAndKeepsThePreviousCurrent) {
  Sketch* second = Sketch_New(0, nullptr);
  // The name must be set before registering, since the log line carries it.
  ASSERT_EQ(Sketch_SetName(second, u"Page 2"), 0);
  Sketch_activate(second, nullptr);
  Sketch_RegisterFrontmost();
  EXPECT_NE(LogText().find("SKETCH\t RegisterFrontmost\t Page 2\t"), std::string::npos);
  Sketch_activate(sketch, nullptr);
  Sketch_Dispose(second);
  EXPECT_EQ(gSketch, sketch);
  EXPECT_EQ(gFrontmostSketch, nullptr);
  EXPECT_EQ(gFrontmostBook, nullptr);
  EXPECT_NE(LogText().find("SKETCH\t RegisterFrontmost\t (no active sketch)\t"), std::string::npos);
}

TEST_F(SketchRecordTest, DisposalTakesEveryObjectAndStepWithIt) {
  sketch->book = nullptr;
  Sketch_Dispose(sketch);
  // Counted with the fixture's sketch already gone, so a block left behind by the new sketch or
  // its objects shows up as a difference.
  const int32_t baseline = GMem_GetBlockCount();
  sketch = Sketch_New(0, nullptr);
  Sketch_activate(sketch, nullptr);
  const GObj a = FreePoint(), b = FreePoint();
  // Builds a chain of dependence, points to segment to midpoint, so that the order of disposal
  // matters.
  Make(Midpoint_C, {Make(Segment_C, {a, b}, nullptr, 1)}, nullptr, 1);
  Sketch_Dispose(sketch);
  sketch = nullptr;
  EXPECT_EQ(GMem_GetBlockCount(), baseline);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());  // children went before their parents
}

TEST_F(SketchRecordTest, RefusedMemoryMakesNoSketch) {
  // With 1 the first allocation is refused; with 2 the first succeeds and must be given back,
  // which the block count checks.
  for (int32_t n = 1; n <= 2; ++n) {
    const int32_t blocks = GMem_GetBlockCount();
    gMemStressCountdown = n;
    EXPECT_EQ(Sketch_New(0, nullptr), nullptr) << n;
    gMemStressCountdown = 0;
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
  }
}

TEST_F(SketchRecordTest, NameIsACopyAndARefusedCopyLeavesNone) {
  char16_t text[] = u"Proof";
  EXPECT_EQ(Sketch_SetName(sketch, text), 0);
  text[0] = u'X';
  EXPECT_EQ(std::u16string(Sketch_GetName(sketch)), u"Proof");
  gMemStressCountdown = 1;
  // The earlier name is not kept on failure: "Proof" is gone as well, and the name reads as null.
  EXPECT_EQ(Sketch_SetName(sketch, u"Other"), 100);
  gMemStressCountdown = 0;
  EXPECT_EQ(Sketch_GetName(sketch), nullptr);
  EXPECT_EQ(Sketch_SetName(sketch, nullptr), 0);
}

TEST_F(SketchRecordTest, PreferencesAndUnitsAreTheCurrentSketchsOrGlobalForAToolBody) {
  EXPECT_EQ(Sketch_GetCurrentPrefs(), &sketch->header.prefs);
  Sketch_SetAngleUnit(kAngleUnit_Radians);
  EXPECT_EQ(sketch->header.prefs.angleUnit, kAngleUnit_Radians);
  EXPECT_EQ(gPrefs.sketch.angleUnit, kAngleUnit_Degrees);
  // A nonzero count is what makes the lookup treat the sketch as a tool body; the global unit is
  // still degrees because the setter changed only the sketch's own.
  sketch->sobjCount = 1;
  EXPECT_EQ(Sketch_GetCurrentPrefs(), &gPrefs.sketch);
  EXPECT_EQ(Sketch_GetAngleUnit(), kAngleUnit_Degrees);
  sketch->sobjCount = 0;
  Sketch_activate(nullptr, nullptr);
  EXPECT_EQ(Sketch_GetCurrentPrefs(), nullptr);
  EXPECT_EQ(Sketch_GetDistanceUnit(), gPrefs.sketch.distanceUnit);
  // The exit happens in a child process, so the test carries on with no current sketch.
  EXPECT_EXIT(Sketch_GetSelectionMagnetism(), ::testing::ExitedWithCode(1), "found null gSketch");
  Sketch_activate(sketch, nullptr);
}

TEST_F(SketchRecordTest, VisibleObjectsAreDefinedAndShown) {
  EXPECT_FALSE(Sketch_HasVisibleObjects(sketch));
  const GObj a = FreePoint();
  EXPECT_FALSE(Sketch_HasVisibleObjects(sketch));  // not computed yet
  GObj_Deref(a)->defined = 1;
  EXPECT_TRUE(Sketch_HasVisibleObjects(sketch));
  // The object stays defined, so only its being hidden can change the answer.
  GObj_alterVisibility(a, 1, 0);
  EXPECT_FALSE(Sketch_HasVisibleObjects(sketch));
}

}  // namespace
