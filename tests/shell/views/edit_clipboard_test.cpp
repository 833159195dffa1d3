// Edit > Copy, Paste, Cut and Clear in the program's own window: the menu items run the
// clipboard commands on the frontmost page's selection, and the pasted copy shows in the view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "support/core_fixture.h"

namespace {

// Builds two points and a segment straight in the frontmost sketch, then runs Copy, Paste, Cut and
// Clear through the Edit menu's own actions. ObjectCount walks the sketch's linked list after each
// step that changes it, and the expected totals go 3, 6, 3, 1. Code that edits or selects directly
// first makes the sketch active and afterwards restores the one before, while EditItem updates
// stale commands before it looks an item up.
int32_t ObjectCount() {
  int32_t n = 0;
  for (GObj g = gFrontmostSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++n;
  return n;
}

// Takes no sketch argument: the point goes to the active sketch, so call it between the
// Sketch_activate calls. The point has no parents, and its position is set before it is
// constrained.
GObj PointAt(double x, double y) {
  uint16_t flags = 0;
  const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
  GObj_constrain(p, nullptr, 0);
  return p;
}

// The Edit menu's item whose text begins with the text.
QAction* EditItem(CFGXApp& app, const QString& text) {
  while (UIC_GetStaleFamilies()) UIC_UpdateStaleCommands();
  // The menu title must match exactly, mnemonic ampersand included, but an item need only begin
  // with the text.
  for (QAction* menu : app.MainFrame()->menuBar()->actions()) {
    if (!menu->menu() || menu->text() != QStringLiteral("&Edit")) continue;
    for (QAction* item : menu->menu()->actions())
      if (item->text().startsWith(text)) return item;
  }
  return nullptr;
}

class EditClipboardTest : public ::testing::Test {
 protected:
  // The name is set before the test body constructs its application, and cleared after that local
  // has been destroyed.
  void SetUp() override { CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-edit"); }
  void TearDown() override { CFGXApp::SetInstanceName({}); }
};

TEST_F(EditClipboardTest, TheEditMenuCopiesPastesCutsAndClearsTheSelection) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  app.MainFrame()->show();
  QApplication::clipboard()->clear();
  ASSERT_NE(gFrontmostSketch, nullptr);
  Sketch* previous = nullptr;
  // Keeps the formerly active sketch in previous, for the matching call after the selection is
  // made.
  Sketch_activate(gFrontmostSketch, &previous);
  const GObj a = PointAt(60, 60), b = PointAt(160, 110);
  WebThread parents = kEmptyThread;
  Web_AddCellToThread(&parents, a);
  Web_AddCellToThread(&parents, b);
  uint16_t flags = 0;
  const GObj s = GObj_CreateFromRelation(Segment_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
  GObj_constrain(s, nullptr, 0);
  Select(s);
  Sketch_InvalidateGObj(s);
  Sketch_activate(previous, nullptr);

  QAction* copy = EditItem(app, QStringLiteral("&Copy"));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isEnabled());
  QAction* paste = EditItem(app, QStringLiteral("&Paste"));
  ASSERT_NE(paste, nullptr);
  EXPECT_FALSE(paste->isEnabled()) << "nothing to paste yet";
  copy->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-fgx500-script")));
  // Fetched again because EditItem refreshes the commands, which lets Paste's enabled state follow
  // the new clipboard contents.
  paste = EditItem(app, QStringLiteral("&Paste"));
  ASSERT_NE(paste, nullptr);
  EXPECT_TRUE(paste->isEnabled());
  paste->trigger();
  QCoreApplication::processEvents();
  // Copying the segment takes its two parent points along: 3 + 3 = 6.
  EXPECT_EQ(ObjectCount(), 6) << "the copy beside the original";
  // Setting DRAFTON_SHOT to a file path saves a picture of the window at this stage; unset,
  // nothing is written.
  if (const char* out = getenv("DRAFTON_SHOT")) app.MainFrame()->grab().save(QString::fromUtf8(out));

  EditItem(app, QStringLiteral("Cu&t"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(ObjectCount(), 3) << "the pasted copy was selected and is cut";
  Sketch_activate(gFrontmostSketch, &previous);
  // Only the first point is selected, yet its dependent segment goes too, so 3 - 2 leaves the
  // second point.
  Select(a);
  Sketch_activate(previous, nullptr);
  EditItem(app, QStringLiteral("Cl&ear"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(ObjectCount(), 1) << "a point and its segment cleared";
  QApplication::clipboard()->clear();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
