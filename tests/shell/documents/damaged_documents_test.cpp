// Damaged documents opened as a person opens them, through File > Open of the running
// program: each opens as a copy with the notice its damage gives, and nothing of it is left
// behind at quit (no warning, no leak report).
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/file_util.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_stream.h"
#include "port/dialogs/core_dialogs.h"
#include "port/text/font_table.h"
#include "port/front_end/menu_set.h"
#include "port/system/port_seams.h"
#include "porvane/user_errors.h"
#include "porvane/web.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/child_frame.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"
#include "support/v3_writer.h"

namespace {

QString Folder() { return QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/damaged"); }

std::vector<std::u16string> TakeMessages() {
  std::vector<std::u16string> out;
  for (const Port_MessageBoxRequest& box : TestReports_TakeMessageBoxes()) out.push_back(box.message);
  return out;
}

// The core's message for the code, as a report shows it (with the frontmost page current,
// as every report is made).
std::u16string MessageOf(int32_t code) {
  ActiveFrontmostSketch frontmost;
  SoftError_ReportUserError(code, 0);
  const std::vector<std::u16string> messages = TakeMessages();
  return messages.empty() ? std::u16string() : messages.front();
}

std::vector<int32_t> KindsOf(Sketch* page) {
  std::vector<int32_t> kinds;
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) kinds.push_back(GObj_Deref(g)->kind);
  return kinds;
}

class DamagedDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-damaged");
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
    // The developers' inspection of notation must not open for a document's damage.
    inspector = Win_RegisterNotationTestMaker([this](MemRef, const char16_t*, QWidget*) -> std::unique_ptr<QDialog> {
      ++inspections;
      return nullptr;
    });
    Port_SetFileChooserHandler([this](Port_FileChooserRequest& request) {
      request.chosen = {chosen.toStdU16String()};
      request.selectedType = 0;
      return 1;
    });
  }
  void TearDown() override {
    EXPECT_EQ(inspections, 0);
    Win_RegisterNotationTestMaker(inspector);
    Port_SetFileChooserHandler(nullptr);
    CFGXApp::SetInstanceName({});
  }

  // File > Open of the path; the document it opened.
  CFGXAppDoc* Open(const QString& path) {
    chosen = path;
    const int32_t before = app.OpenDocumentCount();
    Win_SendMenuCommand(kID_FileOpen);
    return app.OpenDocumentCount() > before ? static_cast<CFGXAppDoc*>(app.OpenDocumentAt(before)) : nullptr;
  }
  // Quits the program: it must end without a report of any kind.
  void Quit() {
    TestReports_SetMessageBoxAnswer(8);  // No to saving the copies
    EXPECT_EQ(app.ExitInstance(), 0);
    TakeMessages();
    std::vector<std::string> reports;
    for (const RecordedAssertion& a : TestReports_TakeAssertions()) reports.push_back(a.message);
    EXPECT_EQ(reports, std::vector<std::string>{});
  }

  CFGXApp app;
  QString chosen;
  Win_NotationTestMaker inspector;
  int inspections = 0;
};

// Captions whose markup does not read: each opens without that caption, as a copy with
// notice 12, and leaves no block behind.
TEST_F(DamagedDocumentTest, ACaptionWhoseMarkupDoesNotReadOpensAsACopyWithoutIt) {
  CFGXAppDoc* made = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(made, nullptr);
  Sketch_activate(made->GetFrontSketch(), nullptr);
  TextIntrinsic text{};
  MFS_StreamInOptions options{nullptr, nullptr, 9, 0, 0};
  ASSERT_EQ(MFS_StreamIn(&text.root, "<H<T'Damaged caption'><T'!'>>", &options), 0);
  TextType_GetStyle(&text.style, 1, gSketch);
  text.left = 40;
  text.top = 30;
  GObjAllocSpec spec{};
  spec.kind = TextKind;
  spec.genus = Caption_Genus;
  spec.opacity = 1.0f;
  uint16_t flags = 0;
  ASSERT_NE(GObj_CreateWithStyle(&spec, &text, kEmptyThread, kEmptyThread, nullptr, &flags, 0), kNullMemRef);
  spec = GObjAllocSpec{};
  spec.kind = PointKind;
  spec.genus = Point_Genus;
  spec.opacity = 1.0f;
  const GObj point = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  ASSERT_NE(point, kNullMemRef);
  Point_DriveGeometryTo(point, 100, 80, 1, nullptr, 0);
  Sketch_activate(nullptr, nullptr);
  chosen = Folder() + "/caption.fgx";
  Win_SendMenuCommand(kID_FileSaveAs);
  ASSERT_FALSE(made->IsModified());
  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  file.close();
  // The caption's last text element, as the archive holds it.
  const qsizetype element = saved.indexOf("<T1x!>>");
  ASSERT_GT(saved.indexOf("Damaged caption"), 0);
  ASSERT_GT(element, 0);

  const struct {
    const char* what;
    int at;  // the place in "<T1x!>>" damaged
    char by;
  } cases[] = {
      {"an unknown element", 1, 'Z'},
      {"a count beyond the text", 2, '9'},
      {"an element without its end", 6, ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray damaged = saved;
    damaged[element + c.at] = c.by;
    const QString path = Folder() + "/" + QString::fromUtf8(c.what).replace(' ', '_') + ".fgx";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damaged);
    out.close();
    const std::u16string notice = MessageOf(kFileErr_UnknownObject);
    CFGXAppDoc* opened = Open(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<std::u16string>{notice});
    EXPECT_EQ(KindsOf(opened->GetFrontSketch()), std::vector<int32_t>{PointKind});
    EXPECT_TRUE(opened->IsModified()) << "a copy";
  }
  Quit();
}

// A version-3 measurement whose name names more parents than it has: its template does not
// read, and the document opens as the copy every version-3 document opens as, without a
// warning.
TEST_F(DamagedDocumentTest, AVersion3MeasurementShortOfParentsOpensWithoutAWarning) {
  V3Writer w(true);
  const uint16_t a = w.Point(10, 10);
  V3Writer::Object angle;  // an angle's name names three points; it has one
  angle.kind = 6;
  angle.genus = 14;
  angle.relation = 1;
  angle.data = w.MeasureData(4, "");
  angle.parents = {a};
  w.Add(angle);
  const std::vector<uint8_t> bytes = w.Bytes();
  const QString path = Folder() + "/version3.fgx";
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  out.close();
  const std::u16string notice = MessageOf(kFileErr_Imported);
  CFGXAppDoc* opened = Open(path);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::u16string>{notice});
  EXPECT_EQ(KindsOf(opened->GetFrontSketch()), (std::vector<int32_t>{PointKind, MeasureKind}));
  Quit();
}

// A measurement whose own name (as a document may give it) is a style with no text of its
// own, in a face that no text style uses: File > Save As names that face in the font table
// (the text shown drops the style, the name saved keeps it), without a report, and the
// reopened name is in the same face.
TEST_F(DamagedDocumentTest, AMeasurementsOwnNameInAnotherFaceSavesAndReopens) {
  ASSERT_GE(FontTable_GetSize(), 2);
  CFGXAppDoc* made = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(made, nullptr);
  Sketch_activate(made->GetFrontSketch(), nullptr);
  WebThread ends = kEmptyThread;
  uint16_t flags = 0;
  for (int i = 0; i < 2; ++i) {
    const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    ASSERT_NE(p, kNullMemRef);
    Point_DriveGeometryTo(p, 40 + 90 * i, 60, 1, nullptr, 0);
    ASSERT_TRUE(Web_AddCellToThread(&ends, p));
  }
  const GObj segment = GObj_CreateFromRelation(Segment_C, nullptr, ends, kEmptyThread, 1, 0, &flags);
  ASSERT_NE(segment, kNullMemRef);
  WebThread measured = kEmptyThread;
  ASSERT_TRUE(Web_AddCellToThread(&measured, segment));
  const GObj length = GObj_CreateFromRelation(LengthM_C, nullptr, measured, kEmptyThread, 1, 0, &flags);
  ASSERT_NE(length, kNullMemRef);
  // A face other than the value's.
  const int32_t face = MetaText_Data(length)->style.attr[kMFSStyle_Font] == 1 ? 2 : 1;
  const std::string markup = "<SP" + std::to_string(face) + "<0>>";
  MFS_StreamInOptions options{nullptr, nullptr, 9, 0, 0};
  MemRef name = kNullMemRef;
  ASSERT_EQ(MFS_StreamIn(&name, markup.c_str(), &options), 0);
  ResetAppearance(length, kNameOrigin_Custom, name);
  GObj_constrain(length, nullptr, 0);
  const auto nameOf = [](GObj g) {
    MFS_StreamOutOptions out{nullptr, nullptr, 0, 9};
    const MemRef custom = Value_Data(g)->customName;
    std::vector<char> bytes(static_cast<size_t>(custom ? MFS_StreamOut(custom, nullptr, &out) : 0) + 1, 0);
    if (custom) MFS_StreamOut(custom, bytes.data(), &out);
    return std::string(bytes.data());
  };
  ASSERT_EQ(nameOf(length), markup);
  Sketch_activate(nullptr, nullptr);
  chosen = Folder() + "/named.fgx";
  Win_SendMenuCommand(kID_FileSaveAs);
  EXPECT_FALSE(made->IsModified());
  EXPECT_EQ(TestReports_TakeAssertions().size(), 0u);

  CFGXAppDoc* opened = Open(chosen);
  ASSERT_NE(opened, nullptr);
  GObj read = kNullMemRef;
  for (GObj g = opened->GetFrontSketch()->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind == MeasureKind) read = g;
  ASSERT_NE(read, kNullMemRef);
  EXPECT_EQ(nameOrigin(read), kNameOrigin_Custom);
  EXPECT_EQ(nameOf(read), markup);
  Quit();
}

// Documents cut short anywhere, of the current format and of version 3: each either opens
// as a copy with what was read or is refused with a message of its own ("appears to be
// damaged" for a body that stops), never with the internal-error box of a code that has no
// message.
TEST_F(DamagedDocumentTest, DocumentsCutShortAnywhereOpenAsACopyOrAreRefusedWithTheirOwnMessage) {
  QFile lesson(DRAFTON_FIXTURES_DIR "/reports/lesson.fgx");
  ASSERT_TRUE(lesson.open(QIODevice::ReadOnly));
  const QByteArray current = lesson.readAll();
  V3Writer w(true);
  const uint16_t a = w.Point(10, 10), b = w.Point(60, 20), c = w.Point(30, 70);
  w.Segment(a, b);
  w.Circle(a, c);
  w.Polygon({a, b, c});
  const std::vector<uint8_t> v3 = w.Bytes();
  const std::u16string damaged = MessageOf(kFileErr_Malformed);
  TestReports_TakeAssertions();
  const struct {
    const char* what;
    QByteArray bytes;
  } documents[] = {
      {"current", current},
      {"version 3", QByteArray(reinterpret_cast<const char*>(v3.data()), static_cast<qsizetype>(v3.size()))},
  };
  for (const auto& d : documents) {
    int refusedAsDamaged = 0;
    for (qsizetype cut = 8; cut < d.bytes.size(); cut += 5) {
      SCOPED_TRACE(std::string(d.what) + " cut at " + std::to_string(cut));
      const QString path = Folder() + "/cut.fgx";
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(d.bytes.left(cut));
      out.close();
      CFGXAppDoc* opened = Open(path);
      const std::vector<std::u16string> messages = TakeMessages();
      std::vector<std::string> reports;
      for (const RecordedAssertion& r : TestReports_TakeAssertions()) reports.push_back(r.message);
      EXPECT_EQ(reports, std::vector<std::string>{});
      if (!opened) {
        ASSERT_EQ(messages.size(), 1u);
        if (messages[0] == damaged) ++refusedAsDamaged;
        continue;
      }
      // Only the book's own end may be missing from a document that opens without a notice.
      EXPECT_LE(messages.size(), 1u);
      EXPECT_EQ(opened->IsModified(), !messages.empty()) << "a copy";
      TestReports_SetMessageBoxAnswer(8);  // No to saving the copy
      opened->OnCloseDocument();
      TakeMessages();
    }
    EXPECT_GT(refusedAsDamaged, 0) << d.what;
  }
  Quit();
}

// The place of the nth object header (key 2000) of a saved document.
qsizetype ObjectHeaderAt(const QByteArray& bytes, int nth) {
  const QByteArray key("\xD0\x07\x00\x00", 4);
  for (qsizetype at = bytes.indexOf(key); at >= 4; at = bytes.indexOf(key, at + 1)) {
    const auto size = static_cast<uint8_t>(bytes[at - 4]);
    if (size >= 16 && size <= 64 && nth-- == 0) return at + 4;
  }
  return -1;
}

// A free point whose record calls it a segment, and a midpoint that names it as its
// segment: the genus fits the midpoint's template, the kind fits nothing that computes a
// midpoint. The point is left out as a record its kind cannot be, its segment and the
// midpoint with it, and the document opens as a copy with notice 12.
TEST_F(DamagedDocumentTest, AnObjectWhoseGenusItsKindCannotCarryIsLeftOutWithItsDescendants) {
  CFGXAppDoc* made = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(made, nullptr);
  Sketch_activate(made->GetFrontSketch(), nullptr);
  uint16_t flags = 0;
  WebThread ends = kEmptyThread;
  for (int i = 0; i < 2; ++i) {
    const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    ASSERT_NE(p, kNullMemRef);
    Point_DriveGeometryTo(p, 40 + 90 * i, 60, 1, nullptr, 0);
    ASSERT_TRUE(Web_AddCellToThread(&ends, p));
  }
  const GObj segment = GObj_CreateFromRelation(Segment_C, nullptr, ends, kEmptyThread, 1, 0, &flags);
  ASSERT_NE(segment, kNullMemRef);
  WebThread halved = kEmptyThread;
  ASSERT_TRUE(Web_AddCellToThread(&halved, segment));
  ASSERT_NE(GObj_CreateFromRelation(Midpoint_C, nullptr, halved, kEmptyThread, 1, 0, &flags), kNullMemRef);
  Sketch_activate(nullptr, nullptr);
  chosen = Folder() + "/midpoint.fgx";
  Win_SendMenuCommand(kID_FileSaveAs);
  ASSERT_FALSE(made->IsModified());
  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray damaged = file.readAll();
  file.close();
  const qsizetype point = ObjectHeaderAt(damaged, 0);
  const qsizetype midpoint = ObjectHeaderAt(damaged, 3);
  ASSERT_GT(point, 0);
  ASSERT_GT(midpoint, 0);
  ASSERT_EQ(damaged[point + 6], PointKind);
  damaged[point + 8] = static_cast<char>(gGenusTable[Segment_Genus].universalId);
  // The midpoint's parents triple follows its header: the count 1, then the save index.
  const qsizetype parents = midpoint + 28 + 8;
  ASSERT_EQ(damaged[parents - 4], '\xD2');
  ASSERT_EQ(damaged[parents + 4], 3);
  damaged[parents + 4] = 1;
  const QString path = Folder() + "/point_as_segment.fgx";
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(damaged);
  out.close();
  const std::u16string notice = MessageOf(kFileErr_UnknownObject);
  CFGXAppDoc* opened = Open(path);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::u16string>{notice});
  EXPECT_EQ(KindsOf(opened->GetFrontSketch()), std::vector<int32_t>{PointKind});
  EXPECT_TRUE(opened->IsModified()) << "a copy";
  Quit();
}

}  // namespace
