// The Translate, Rotate, Dilate and Reflect commands end to end through the scripted dialogs:
// the relation and request the marked roles choose, the centre or mirror that is its own
// image, the previews that leave the undo and redo lists alone, clicks that mark objects
// while the dialog is open, and the user errors that construct nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "books/prefs.h"
#include "calc/value_kinds.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/transform_dialog.h"
#include "gobjdefs/constraint_table.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "support/kinds_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"
#include "ui/back_track.h"
#include "undo/undo_command.h"

namespace {

// Fixture for commands that act on the current selection. A test marks roles, selects objects,
// scripts the dialog's answer and then runs UIC_Transform_actionProc; the scripted callback plays
// the user and returns 1 to confirm or 0 to cancel. Expected coordinates follow from the two
// points every test starts with, the origin and (100, 0).
class TransformDialogTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    centre = PointAt(0, 0);
    p = PointAt(100, 0);
  }
  // Walks the sketch's own list, previews included. New objects join at the end, so the tests take
  // back() as the latest image and compare sizes to count what a command made.
  std::vector<GObj> Objects() const {
    std::vector<GObj> found;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) found.push_back(g);
    return found;
  }
  static void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (const GObj g : objects) Select(g);
  }
  // True when the click is taken by the marking code; the value written to out is not looked at.
  static bool Click(GObj g) {
    int32_t out = 0;
    return BackTrack_ClickObject(g, &out) != 0;
  }
  // Takes the recorded boxes rather than peeking at them, so each call returns only what was
  // reported since the last one. Loops depend on this to expect exactly one title per round.
  static std::vector<std::u16string> Titles() {
    std::vector<std::u16string> titles;
    for (const auto& box : TestReports_TakeMessageBoxes()) titles.push_back(box.title);
    return titles;
  }
  // A live reference into the sketch, not a copy: a value written through it is still there when
  // the next dialog opens.
  TransformDialogValues& Values() const { return sketch->transformDialog; }

  ScriptedDialogs dialogs;
  GObj centre = kNullMemRef;
  GObj p = kNullMemRef;
};

TEST_F(TransformDialogTest, ANewPageOffersARightAngleOneUnitAndOneHalf) {
  TransformDialogValues v{};
  TransformDialogInit(&v, kDistanceUnit_Pixels);
  EXPECT_NEAR(v.control[kTransformCtl_RotationAngle].value.number, M_PI / 2, 1e-12);
  EXPECT_NEAR(v.control[kTransformCtl_PolarAngle].value.number, M_PI / 2, 1e-12);
  EXPECT_DOUBLE_EQ(v.control[kTransformCtl_Distance].value.number, 100.0);
  EXPECT_DOUBLE_EQ(v.control[kTransformCtl_Numerator].value.number, 1.0);
  EXPECT_DOUBLE_EQ(v.control[kTransformCtl_Denominator].value.number, 2.0);
  // The same struct is initialised again, so the values for pixels must be overwritten. Lengths
  // are kept in pixels whatever the unit, hence one centimetre appears as its pixel count.
  TransformDialogInit(&v, kDistanceUnit_Centimeters);
  EXPECT_DOUBLE_EQ(v.control[kTransformCtl_Vertical].value.number, gPrefs.pixelsPerUnit[kDistanceUnit_Centimeters]);
}

TEST_F(TransformDialogTest, RotatingOnlyTheMarkedCentreReportsAndMakesNothing) {
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  SelectOnly({centre});
  const size_t before = Objects().size();
  // The dialog is confirmed, so the refusal comes from the command and not from a cancel.
  dialogs.Answer(kDialogKind_Rotate, kTransformDialogControls, [](ScriptedDialogCall&) { return 1; });
  UIC_Transform_actionProc(kTransform_Rotate);
  EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Transforming Center Only"});
  EXPECT_EQ(Objects().size(), before);
  EXPECT_EQ(sketch->undoHead, kNullMemRef);
}

TEST_F(TransformDialogTest, TheMarkedCentreInTheSelectionIsItsOwnImage) {
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  SelectOnly({centre, p});
  const size_t before = Objects().size();
  dialogs.Answer(kDialogKind_Rotate, kTransformDialogControls, [](ScriptedDialogCall& call) {
    // The callback sees the dialog's control array in degrees, while the sketch's values hold the
    // same angle in radians: 90 here, M_PI / 2 after the command.
    EXPECT_DOUBLE_EQ(call.Array(0)[kTransformCtl_RotationAngle].value.number, 90.0) << "shown in degrees";
    return 1;
  });
  UIC_Transform_actionProc(kTransform_Rotate);
  const std::vector<GObj> objects = Objects();
  ASSERT_EQ(objects.size(), before + 1) << "only the other point gets a new image";
  const GObj image = objects.back();
  EXPECT_EQ(GObj_Deref(image)->relation, RotatefA_C);
  EXPECT_NEAR(At(image).x, 0.0, 1e-9);
  // A quarter turn takes (100, 0) to (0, 100) or (0, -100); the absolute value leaves the
  // direction of the turn open.
  EXPECT_NEAR(std::fabs(At(image).y), 100.0, 1e-9);
  EXPECT_TRUE(GObj_IsSelected(centre) && GObj_IsSelected(image)) << "the images become the selection";
  EXPECT_FALSE(GObj_IsSelected(p));
  EXPECT_NEAR(Values().control[kTransformCtl_RotationAngle].value.number, M_PI / 2, 1e-12) << "kept in radians";
  EXPECT_NE(sketch->undoHead, kNullMemRef);
}

// Each change previews the images; cancelling leaves the history, redo list included, and
// the sketch as they were. Confirming records one step only.
TEST_F(TransformDialogTest, PreviewsStayOutOfTheHistory) {
  // Making a segment and undoing it leaves something on the redo list. Without that, a preview
  // that cleared the redo list would go unnoticed.
  Make(Segment_C, {centre, p}, nullptr, 1);
  Undo_UndoRedoCommand(0);
  const MemRef undo = sketch->undoHead, redo = sketch->redoHead;
  ASSERT_NE(redo, kNullMemRef);
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  SelectOnly({p});
  const size_t before = Objects().size();
  // Cancelling comes first because it must restore the sketch exactly, which keeps the count and
  // the two list heads valid for the confirmed round.
  for (const int confirm : {0, 1}) {
    dialogs.Answer(kDialogKind_Rotate, kTransformDialogControls, [&](ScriptedDialogCall& call) {
      // Each change must replace the previous preview: after three changes the count is still
      // before + 1, not before + 3.
      for (const double degrees : {30.0, 45.0, 60.0}) {
        call.Change(0, kTransformCtl_RotationAngle, [&](DialogControl& c) { c.value.number = degrees; });
        EXPECT_EQ(Objects().size(), before + 1) << "one preview image at " << degrees;
        EXPECT_EQ(sketch->undoHead, undo);
        EXPECT_EQ(sketch->redoHead, redo);
      }
      return confirm;
    });
    UIC_Transform_actionProc(kTransform_Rotate);
    if (!confirm) {
      EXPECT_EQ(Objects().size(), before);
      EXPECT_EQ(sketch->undoHead, undo);
      EXPECT_EQ(sketch->redoHead, redo);
    }
  }
  ASSERT_EQ(Objects().size(), before + 1);
  const GObj image = Objects().back();
  EXPECT_EQ(GObj_Deref(image)->appearance & 4, 0) << "the final image is no preview";
  // The last angle entered wins: 100 * cos(60 degrees) = 50.
  EXPECT_NEAR(At(image).x, 50.0, 1e-9);
  Undo_UndoRedoCommand(0);
  EXPECT_EQ(Objects().size(), before) << "one undo takes the final construction back";
  EXPECT_EQ(sketch->undoHead, undo);
}

TEST_F(TransformDialogTest, MarkingAnAngleWhileRectangularSwitchesToPolar) {
  const GObj angle = Build(Angle3PointsMeasure_C, {p, centre, PointAt(0, 100)});
  SelectOnly({p});
  // Kind 1 is rectangular; the click on the angle has to turn it into 0, polar, because a
  // rectangular translation has no angle to take from a mark.
  TransformDlg_SetTranslationKind(1);
  dialogs.Answer(kDialogKind_Translate, kTransformDialogControls, [&](ScriptedDialogCall&) {
    EXPECT_TRUE(Click(angle));
    EXPECT_EQ(Values().control[kTransformCtl_TranslationKind].value.index, 0);
    EXPECT_EQ(Values().control[kTransformCtl_PolarAngleSource].value.index, 1);
    EXPECT_EQ(FindConstraint(&Values()), TranslateFixedDistanceMarkedAngleMeasure_C);
    return 0;
  });
  UIC_Transform_actionProc(kTransform_Translate);
  // Shows that the dialog really ran; otherwise the expectations inside the callback would be
  // skipped without a failure.
  EXPECT_EQ(dialogs.invoked, std::vector<int32_t>{kDialogKind_Translate});
}

TEST_F(TransformDialogTest, AMarkedVectorMapsItsFirstPointToTheSecond) {
  const GObj to = PointAt(30, 40), other = PointAt(200, 200);
  SelectOnly({p, other});
  dialogs.Answer(kDialogKind_Translate, kTransformDialogControls, [&](ScriptedDialogCall&) {
    // Two clicks build the vector, p as its start and then its end, and only the second makes it
    // complete. From (100, 0) to (30, 40) it is (-70, 40).
    EXPECT_TRUE(Click(p));
    EXPECT_TRUE(Click(to));
    EXPECT_EQ(TransformDlg_GetTranslationKind(), 2) << "a complete vector";
    return 1;
  });
  const size_t before = Objects().size();
  UIC_Transform_actionProc(kTransform_Translate);
  // Two objects are selected but one is made: p would land on the existing point at (30, 40),
  // which is used and selected as its image. The other goes from (200, 200) to (130, 240).
  ASSERT_EQ(Objects().size(), before + 1) << "the first point's image is the second";
  EXPECT_TRUE(GObj_IsSelected(to));
  const GObj image = Objects().back();
  EXPECT_EQ(GObj_Deref(image)->relation, TranslateVector_C);
  EXPECT_NEAR(At(image).x, 200 - 70.0, 1e-9);
  EXPECT_NEAR(At(image).y, 200 + 40.0, 1e-9);
}

// User errors construct nothing and leave no preview behind.
TEST_F(TransformDialogTest, RefusedTransformationsConstructNothing) {
  struct Case {
    const char* what;
    int32_t transformation;
    int32_t control;
    double value;
    std::u16string title;
  };
  const Case cases[] = {
      {"zero rotation", kTransform_Rotate, kTransformCtl_RotationAngle, 0.0, u"Cannot Rotate"},
      {"zero ratio", kTransform_Dilate, kTransformCtl_Numerator, 0.0, u"Cannot Dilate"},
      {"infinite ratio", kTransform_Dilate, kTransformCtl_Denominator, 0.0, u"Cannot Dilate"},
  };
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  SelectOnly({p});
  const size_t before = Objects().size();
  for (const Case& c : cases) {
    // The transformation number serves both as the dialog kind to answer and as the command to
    // run.
    dialogs.Answer(c.transformation, kTransformDialogControls, [&](ScriptedDialogCall& call) {
      call.Change(0, c.control, [&](DialogControl& control) { control.value.number = c.value; });
      return 1;
    });
    UIC_Transform_actionProc(c.transformation);
    EXPECT_EQ(Titles(), std::vector<std::u16string>{c.title}) << c.what;
    EXPECT_EQ(Objects().size(), before) << c.what;
    // Values outlive the dialog, so the zero is replaced before the next case. A numerator left at
    // 0 would turn the infinite ratio into 0 / 0.
    Values().control[c.control].value.number = 1.0;
  }
  EXPECT_EQ(sketch->undoHead, kNullMemRef);
}

// An undefined marked angle is asked about: declining constructs nothing, accepting
// constructs an image that exists once the angle does; the preview never asks.
TEST_F(TransformDialogTest, AnUndefinedMarkedAngleIsAskedAbout) {
  const GObj angle = Build(Angle3PointsMeasure_C, {p, centre, PointAt(0, 0)});
  double value = 0;
  // The && stops at an undefined angle, so a value is asked for only when the object claims to
  // have one.
  ASSERT_FALSE(GObj_Deref(angle)->defined && Value_GetValue(angle, &value)) << "an angle at a doubled vertex has no value";
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleMeasure, angle, kNullMemRef, 0);
  ASSERT_EQ(Values().control[kTransformCtl_RotationSource].value.index, 1) << "marking chose the marked angle";
  SelectOnly({p});
  const size_t before = Objects().size();
  // Declining first keeps the count valid for the second round: before + 0, then before + 1.
  for (const int yes : {0, 1}) {
    TestReports_SetMessageBoxAnswer(yes);
    dialogs.Answer(kDialogKind_Rotate, kTransformDialogControls, [&](ScriptedDialogCall&) {
      // Runs while the dialog is still open. The question may come only after confirming, where
      // Titles() finds it as the single box.
      EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "the preview asks nothing";
      return 1;
    });
    UIC_Transform_actionProc(kTransform_Rotate);
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Undefined Angle"});
    EXPECT_EQ(Objects().size(), before + static_cast<size_t>(yes));
  }
  EXPECT_EQ(GObj_Deref(Objects().back())->relation, RotateByMarkedAngleMeasure_C);
}

TEST_F(TransformDialogTest, ReflectionNeedsAMirrorThatIsNotAlone) {
  SelectOnly({p});
  UIC_Transform_actionProc(kTransform_Reflect);
  TestReports_TakeAssertions();  // the test sketch has no window to look for a mirror in
  EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Reflect"}) << "no mirror to mark";
  // The mirror lies on the y axis, so the image of (100, 0) is (-100, 0).
  const GObj mirror = Build(Segment_C, {centre, PointAt(0, 100)});
  Role_MarkObject(kRole_Mirror, mirror, kNullMemRef, 0);
  SelectOnly({mirror});
  UIC_Transform_actionProc(kTransform_Reflect);
  EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Reflecting Mirror Only"});
  // The mirror is selected too but gets no new image, since it is its own reflection; one object
  // is added, for p.
  SelectOnly({p, mirror});
  const size_t before = Objects().size();
  UIC_Transform_actionProc(kTransform_Reflect);
  ASSERT_EQ(Objects().size(), before + 1);
  EXPECT_NEAR(At(Objects().back()).x, -100.0, 1e-9);
  EXPECT_TRUE(dialogs.invoked.empty()) << "reflection has no dialog";
}

}  // namespace
