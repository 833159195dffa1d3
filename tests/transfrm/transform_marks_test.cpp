// Marking transformations from the selection, and the dialog that renames, reorders and
// removes custom transforms, answered through the dialog seam as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/dlg_item.h"
#include "dialogs/transform_dialog.h"
#include "dialogs/user_string_list.h"
#include "gobjdefs/constraint_table.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "transfrm/custom_transforms.h"
#include "transfrm/transform_commands.h"

namespace {

class TransformMarksTest : public KindsTest {
 protected:
  void TearDown() override {
    Port_SetDialogHandler(nullptr);
    KindsTest::TearDown();
  }
  void SelectInOrder(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (GObj g : objects) Select(g);
  }
};

TEST_F(TransformMarksTest, TheRolesFillFromTheNewestSelectedObject) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(10, 10);
  const GObj seg = Build(Segment_C, {a, b});
  // The segment is no point: it is skipped and stays selected. The last point chosen takes
  // the group's first role, so the group read from its last role gives A, B, C.
  SelectInOrder({seg, a, b, c});
  UIC_MarkTransform(kRole_AngleFirstPoint);
  EXPECT_TRUE(Role_IsMarked(kRole_AngleLastPoint, a));
  EXPECT_TRUE(Role_IsMarked(kRole_AngleVertex, b));
  EXPECT_TRUE(Role_IsMarked(kRole_AngleFirstPoint, c));
  EXPECT_EQ(Selection_Count(), 1);
  EXPECT_TRUE(GObj_IsSelected(seg));

  // A single-object role takes the newest object it accepts and leaves the rest selected.
  SelectInOrder({seg, c, a});
  UIC_MarkTransform(kRole_Center);
  EXPECT_TRUE(Role_IsMarked(kRole_Center, a));
  EXPECT_TRUE(GObj_IsSelected(c));
  EXPECT_FALSE(GObj_IsSelected(a));

  // Two segments that meet at an end mark the three points of their angle, from the first
  // segment chosen to the second.
  const GObj seg2 = Build(Segment_C, {b, c});
  Role_UnmarkAll(kRole_AngleFirstPoint);
  SelectInOrder({seg, seg2});
  UIC_MarkTransform(kRole_AngleFirstStraight);
  EXPECT_TRUE(Role_IsMarked(kRole_AngleLastPoint, a));
  EXPECT_TRUE(Role_IsMarked(kRole_AngleVertex, b));
  EXPECT_TRUE(Role_IsMarked(kRole_AngleFirstPoint, c));
  EXPECT_EQ(Selection_Count(), 0);
}

TEST_F(TransformMarksTest, TooFewObjectsForTheMarkTakeItBackQuietly) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  SelectInOrder({a, b});
  UIC_MarkTransform(kRole_AngleFirstPoint);
  EXPECT_FALSE(Role_IsMarked(kRole_AngleFirstPoint, a));
  EXPECT_FALSE(Role_IsMarked(kRole_AngleVertex, b));
  EXPECT_EQ(Selection_Count(), 2);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(TransformMarksTest, ADistanceMarkedByTheNextDistanceSetsThePolarForm) {
  const GObj d = TestParameter(65, 30);
  TransformDlg_SetTranslationKind(2);
  SelectInOrder({d});
  UIC_MarkTransform(kRole_NextDistance);
  EXPECT_EQ(TransformDlg_GetTranslationKind(), 0) << "a marked vector gives way to polar amounts";
  EXPECT_TRUE(Role_IsMarked(kRole_FirstDistance, d));
  EXPECT_EQ(Selection_Count(), 0);

  // A first distance marked alone is a rectangular amount.
  const GObj e = TestParameter(65, 40);
  SelectInOrder({e});
  UIC_MarkTransform(kRole_FirstDistance);
  EXPECT_TRUE(Role_IsMarked(kRole_FirstDistance, e));
  EXPECT_EQ(TransformDlg_GetTranslationKind(), 1);
}

TEST_F(TransformMarksTest, TheCoordinateSystemOfTheSelectionIsMarked) {
  const TestCoordSys system = CoordSysAt(DPoint{100, 100}, 50, 50, 0);
  SelectInOrder({system.origin});
  UIC_MarkTransform(kRole_CoordSys);
  EXPECT_TRUE(Role_IsMarked(kRole_CoordSys, system.system));
  EXPECT_EQ(Selection_Count(), 0);
}

// Plays the edit dialog: the script gets the list as the dialog shows it and edits it as the
// user would; its answer is OK or Cancel.
class EditDialogTest : public TransformMarksTest {
 protected:
  void SetUp() override {
    TransformMarksTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      const GObj pre = PointAt(10 * i, 0);
      points.push_back(pre);
      points.push_back(Build(TranslateVector_C, {pre, PointAt(0, 0), PointAt(5, 0)}));
      const std::u16string name = u"T" + std::u16string(1, static_cast<char16_t>(u'1' + i));
      const MemRef d = CustomTransform_New(points[2 * i], points[2 * i + 1], name.c_str());
      ASSERT_NE(d, kNullMemRef);
      CustomTransform_AddToSketchList(d);
    }
  }
  void Script(std::function<int(UserStringList*)> edit) {
    Port_SetDialogHandler([this, edit](int32_t type, void* data, int32_t) {
      EXPECT_EQ(type, 21);
      ++shown;
      return edit(static_cast<UserStringList*>(static_cast<DlgItem*>(data)->Address()));
    });
  }
  static std::vector<std::u16string> Names() {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < CustomTransform_Count(gSketch); ++i) {
      char16_t name[kCustomTransformNameUnits];
      CustomTransform_GetName(i, name);
      out.push_back(name);
    }
    return out;
  }
  static bool Lit(GObj g) { return (GObj_Deref(g)->appearance & 1) != 0; }
  std::vector<GObj> points;
  int shown = 0;
};

TEST_F(EditDialogTest, RenamedReorderedAndRemovedEntriesRebuildTheList) {
  Script([this](UserStringList* list) {
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(std::u16string(list->strings[1]), u"T2");
    EXPECT_TRUE(list->canEdit && list->canReorder && list->platformCanDeleteEntries);
    // Selecting an entry lights its two points, and only those.
    list->selectionChanged(2, list->clientData);
    EXPECT_TRUE(Lit(points[2]) && Lit(points[3]));
    EXPECT_FALSE(Lit(points[0]));
    list->selectionChanged(1, list->clientData);
    EXPECT_FALSE(Lit(points[2]));
    EXPECT_TRUE(Lit(points[0]));
    // A name typed blank keeps the old one.
    char16_t blank[kUserStringUnits] = u"  ";
    EXPECT_EQ(list->nameChanged(3, blank, list->clientData), 0);
    EXPECT_EQ(std::u16string(blank), u"T3");
    // T3 first, then T1 renamed; T2 deleted.
    list->count = 2;
    list->tags[0] = 3;
    list->tags[1] = 1;
    std::u16string(u"T3").copy(list->strings[0], 3);
    std::u16string(u"Spin").copy(list->strings[1], 5);
    list->strings[1][4] = 0;
    return 1;
  });
  UIC_EditCustomTransforms_actionProc(0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"T3", u"Spin"}));
  for (const GObj g : points) EXPECT_FALSE(Lit(g)) << "the highlight goes with the dialog";
}

TEST_F(EditDialogTest, CancelAndListsTheDialogMadeNoSenseOfChangeNothing) {
  Script([](UserStringList* list) {
    list->count = 1;
    list->selectionChanged(3, list->clientData);
    return 0;
  });
  UIC_EditCustomTransforms_actionProc(0);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"T1", u"T2", u"T3"}));
  EXPECT_FALSE(Lit(points[4]));

  Script([](UserStringList* list) {
    list->tags[1] = 1;  // the first definition twice
    return 1;
  });
  UIC_EditCustomTransforms_actionProc(0);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"T1", u"T2", u"T3"}));
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);

  // Without definitions there is no dialog.
  while (CustomTransform_Count(gSketch)) DeleteCustomTransform(GetTransformByIndex(0), 1);
  shown = 0;
  UIC_EditCustomTransforms_actionProc(0);
  EXPECT_EQ(shown, 0);
}

}  // namespace
