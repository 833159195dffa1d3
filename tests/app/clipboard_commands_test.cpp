// The clipboard commands over the system clipboard: copy, cut, paste and clear of sketch
// objects, the Paste item's appearance, and clipboard data that does not read.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <vector>

#include "app/clipboard_commands.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "port/input/port_clipboard.h"
#include "porvane/uicommnd/available_commands.h"
#include "scripts/paste.h"
#include "select/selection.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "support/mfs_measuring_double.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace {

// Drives the clipboard actions against the application's real clipboard and judges them by the
// formats left there, the number of objects in gSketch's list and the message boxes reported. The
// fixture adds the sketch to the book and resets the clipboard and the paste availability around
// each test. When a test offers data of its own, MainFrm_RefreshPasteAvailability follows, so that
// the availability describes the new contents. The test of the Paste item's appearance sets the
// availability directly instead.
const QString kScriptMime = QStringLiteral("application/x-fgx500-script");

// Walks the links from objectListHead, so an empty sketch gives 0, and objects that were built or
// deleted only as dependents are counted too.
int32_t ObjectCount() {
  int32_t n = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++n;
  return n;
}

class ClipboardCommandsTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    ASSERT_EQ(Book_AddComponent(book, sketch, 1, nullptr), 0);
    gSketch->header.windowFrame = {0, 0, 400, 300};
    QGuiApplication::clipboard()->clear();
    // The availability is kept apart from the clipboard, so it is worked out again after the
    // clear; otherwise contents from before could still count as on offer.
    MainFrm_RefreshPasteAvailability();
  }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    MainFrm_RefreshPasteAvailability();
    // The copy location and the menu context do not belong to the sketch that is torn down, so
    // both are reset here and cannot reach the next test.
    Paste_RememberCopyLocation(nullptr, 0, 0);
    UIC_SetMenuContext(0);
    // The active page is cleared before the sketch leaves the book, so that activePage does not go
    // on naming a removed component.
    book->activePage = nullptr;
    Book_RemoveComponent(book, sketch, 1, 0);
    PlaybackTest::TearDown();
  }
  // Replaces the selection, selecting in list order; an empty list just deselects everything.
  void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (const GObj g : objects) Select(g);
  }
  // Puts the bytes on the clipboard as a script.
  static void OfferScript(const QByteArray& bytes) {
    // The clipboard takes ownership of the object in setMimeData, so it is allocated here and
    // never deleted.
    auto* data = new QMimeData;
    data->setData(kScriptMime, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    MainFrm_RefreshPasteAvailability();
  }
};

TEST_F(ClipboardCommandsTest, CopyPutsAScriptThatPasteBuildsAgainBesideTheOriginal) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 150);
  const GObj s = Build(Segment_C, {a, b});
  // Only the segment is selected. Its endpoints have to enter the script as its parents, which is
  // why the paste adds three objects and not one.
  SelectOnly({s});
  UIC_ClipboardCopy_actionProc(0);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data && data->hasFormat(kScriptMime));
  EXPECT_GT(data->data(kScriptMime).size(), 8);
  // No refresh stands between the copy and this check, so the availability has to follow the copy
  // by itself.
  EXPECT_EQ(Clipboard_GetAvailability().script, 1);

  const int32_t before = ObjectCount();
  UIC_ClipboardPaste_actionProc(0);
  EXPECT_EQ(ObjectCount(), before + 3) << "the segment and its endpoints";
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

TEST_F(ClipboardCommandsTest, CutDeletesTheSelectionAndPasteBringsItBack) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 150);
  Build(Segment_C, {a, b});
  SelectOnly({a, b});
  UIC_ClipboardCut_actionProc(0);
  EXPECT_EQ(ObjectCount(), 0) << "the points and the segment that depends on them";
  UIC_ClipboardPaste_actionProc(0);
  // Two points were selected but three objects return, so the cut must also write the dependent
  // segment into the script before deleting it.
  EXPECT_EQ(ObjectCount(), 3);
  // The pasted objects are new and their handles are not known here, so the whole list is walked
  // to select them.
  SelectOnly({});
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) Select(g);
  UIC_ClipboardClear_actionProc(0);
  EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(ClipboardCommandsTest, ClipboardScriptsThatDoNotReadPasteNothingAndAreReported) {
  PointAt(10, 10);
  // The lengths are given because the bytes contain zeros, at which a QByteArray made from a bare
  // pointer would end.
  const QByteArray bounds = QByteArray("\x08\x00\x00\x00", 4) + QByteArray("\x0A\x00\x0A\x00\x20\x00\x20\x00", 8);
  struct Case {
    QByteArray bytes;
    size_t reported;  // the paste's report; a block that is no script only beeps
  };
  // The cases are 3, 12 + 64 = 76 and 12 + 8 = 20 bytes long, so the size printed on a failure
  // tells which one it was.
  const Case cases[] = {{QByteArray("\x01\x02\x03", 3), 0},
                        {bounds + QByteArray(64, '\x7F'), 1},
                        {bounds + QByteArray("\x10\x00\x00\x00\xEA\x03\x00\x00", 8), 1}};
  for (const Case& c : cases) {
    OfferScript(c.bytes);
    const int32_t before = ObjectCount();
    const MemRef undo = gSketch->undoHead;
    UIC_ClipboardPaste_actionProc(0);
    EXPECT_EQ(ObjectCount(), before);
    // An unchanged undo head shows that the failed paste recorded no step, which the object count
    // alone would not reveal.
    EXPECT_EQ(gSketch->undoHead, undo);
    EXPECT_EQ(TestReports_TakeMessageBoxes().size(), c.reported) << c.bytes.size();
    // Assertions raised by the bad bytes are taken and dropped, so that they do not carry over
    // into the next case.
    TestReports_TakeAssertions();
  }
}

TEST_F(ClipboardCommandsTest, ASingleTableIsCopiedWithItsTextAndATableWithAPointWithout) {
  MFSMeasuringDouble fonts;
  const GObj value = TestParameter(64, 1.5);
  uint16_t flags = 0;
  const GObj table = GObj_CreateFromRelation(UserTabulation_C, nullptr, TestThread({value}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(table, kNullMemRef);
  GObj_constrain(table, nullptr, 0);
  SelectOnly({table});
  UIC_ClipboardCopy_actionProc(0);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat(kScriptMime));
  EXPECT_TRUE(data->text().contains(QStringLiteral("1.5"))) << data->text().toStdString();
  // The point is created while the argument is built, before the old selection is cleared. With a
  // second object selected, the copy keeps the script but offers no text.
  SelectOnly({table, PointAt(5, 5)});
  UIC_ClipboardCopy_actionProc(0);
  // The second copy replaced the clipboard's contents, so the earlier pointer may be stale and is
  // fetched again.
  data = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(data->hasFormat(kScriptMime));
  EXPECT_FALSE(data->hasText());
}

TEST_F(ClipboardCommandsTest, APastedPictureCopiedAloneGoesAsItselfWithoutAScript) {
  QImage red(12, 8, QImage::Format_ARGB32);
  red.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(red);
  MainFrm_RefreshPasteAvailability();
  ASSERT_EQ(Clipboard_GetAvailability().picture, 1);
  UIC_ClipboardPaste_actionProc(0);
  // Stops the test if the paste built nothing, since the list head is dereferenced next.
  ASSERT_EQ(ObjectCount(), 1);
  const GObj picture = gSketch->objectListHead;
  EXPECT_EQ(GObj_Deref(picture)->kind, PictureKind);
  SelectOnly({picture});
  UIC_ClipboardCopy_actionProc(0);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_FALSE(data->hasFormat(kScriptMime));
  EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-fgx500-picture-genus")));
  ASSERT_TRUE(data->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(12, 8));
  EXPECT_EQ(Clipboard_GetAvailability().script, 0);
  EXPECT_EQ(Clipboard_GetAvailability().picture, 1);
}

TEST_F(ClipboardCommandsTest, PasteShowsWhatTheClipboardOffersAndShiftDropsThePictureOption) {
  uint16_t text = 0, embellishment = 0, action = 0;
  int32_t argument = 0;
  // The fixture left the clipboard empty, so the item reports 0 for disabled; the later calls,
  // with something on offer, report 1.
  EXPECT_EQ(UIC_ClipboardPaste_appProc(0, 0, &text, &embellishment, &action, &argument), 0);
  EXPECT_EQ(action, 55);

  Clipboard_SetPasteAvailability(1, 0, 0, 0, 0, 78);
  EXPECT_EQ(UIC_ClipboardPaste_appProc(0, 0, &text, &embellishment, &action, &argument), 1);
  EXPECT_EQ(text, 219);

  struct Case {
    int32_t universalGenus;
    int32_t shift;
    uint16_t text;
    int32_t argument;
  };
  // The text follows the genus alone, 78 giving 241 and 98 giving 242. Shift changes only the
  // argument: genus 78 passes kPaste_PictureImportOption without it and 0 with it.
  for (const Case c : {Case{78, 0, 241, kPaste_PictureImportOption}, Case{78, 1, 241, 0},
                       Case{98, 0, 242, kPaste_PictureImportOption}}) {
    Clipboard_SetPasteAvailability(0, 0, 0, 0, 1, c.universalGenus);
    UIC_SetMenuContext(c.shift);
    EXPECT_EQ(UIC_ClipboardPaste_appProc(0, 0, &text, &embellishment, &action, &argument), 1);
    EXPECT_EQ(text, c.text) << c.universalGenus;
    EXPECT_EQ(argument, c.argument) << c.shift;
  }
}

}  // namespace
