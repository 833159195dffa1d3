// Saving documents: every save goes through a temporary file beside the target that then
// replaces it, a failure of any kind reports once and leaves the old file byte for byte and
// the document modified, the save kinds decide what is written and what the document
// becomes, the file prompts set the kind from the chosen type, and a modified document asks
// before it closes. A web page exported from the File menu loads the viewer's three scripts
// from the viewer's folder on its host.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "labels/label.h"
#include "port/front_end/menu_set.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_links.h"
#include "porvane/porv_init.h"
#include "porvane/stream.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "porvane/web.h"
#include "select/selection.h"
#include "sketch/sketch_render.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/child_frame.h"
#include "shell/documents/doc_template.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Scratch folder of the DocSaveTest tests. SetUp removes it and makes it anew, so a test can
// compare the folder's whole listing with the exact names it expects.
QString Folder() { return QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/saves"); }

// A file that does not open gives the text "<missing>" and an empty file gives no bytes, so the
// two stay apart. A comparison before and after a failed save therefore also shows that a target
// which did not exist has not come into being.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces what the file held and hands the path back, so that a call can stand where the path is
// needed. The bytes are on disk when the caller goes on, because the QFile closes as it goes out
// of scope.
QString WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

// The names in the folder, so that a temporary file left behind shows.
QStringList Entries(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden); }

// Permission bits only, with the file type masked off; 0 when the path cannot be examined. A
// symbolic link is followed, so the mode is that of the file it points at.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Taking empties the record of shown boxes, so a later call returns only the messages that came
// after this one.
std::vector<std::u16string> TakeMessages() {
  std::vector<std::u16string> out;
  for (const Port_MessageBoxRequest& box : TestReports_TakeMessageBoxes()) out.push_back(box.message);
  return out;
}

// The core's message for the code, as a report shows it.
std::u16string MessageOf(int32_t code) {
  // Makes a real report and takes it back, which also drains whatever was recorded before. A test
  // must therefore take the messages it wants to examine before it calls this for the expected
  // text.
  SoftError_ReportUserError(code, 0);
  const std::vector<std::u16string> messages = TakeMessages();
  return messages.empty() ? std::u16string() : messages.front();
}

// The file prompt as a user answers it: the type to choose (-1 keeps the preselected one) and
// the path to give, or cancel; it keeps the requests it saw.
struct Chooser {
  std::vector<Port_FileChooserRequest> seen;
  std::vector<std::u16string> answer;
  int32_t type = -1;
  bool cancel = false;
};
// The prompt handler set in SetUp captures nothing and reaches the running test's chooser through
// this pointer. SetUp points it at the fixture's member; TearDown clears it after the handler is
// gone.
Chooser* gChooser = nullptr;

int32_t gSaverCalls = 0;
// A writer that fails as a full disk does, halfway through.
int32_t FailingSaver(StreamID stream, Book*, int32_t) {
  // The 11 bytes reach the stream before the failure, so a save that wrote straight into its
  // target would damage the old file here. The returned 24 is the code whose message the tests
  // expect to see reported.
  ++gSaverCalls;
  StreamWriteBytes(stream, "half a book", 11);
  return 24;
}

// Creates the point in the active sketch, so the caller activates a page first. Creation takes no
// position: the point is made from the hand-filled spec with no parents and then driven to its
// place.
GObj FreePoint(double x, double y) {
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = PointKind;
  spec.genus = Point_Genus;
  spec.opacity = 1.0f;
  spec.width = 1;
  spec.stroke = 2;
  spec.pointStyle = 1;
  uint16_t flags = 0;
  const GObj g = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  EXPECT_NE(g, kNullMemRef);
  Point_DriveGeometryTo(g, x, y, 1, nullptr, 0);
  return g;
}

// Builds an object of the relation in the active sketch from parents in the order given:
// Make(Segment_C, {a, b}) is the segment from a to b. The parents must already exist in that
// sketch.
GObj Make(int32_t relation, std::initializer_list<GObj> parents) {
  WebThread thread = kEmptyThread;
  for (GObj p : parents) Web_AddCellToThread(&thread, p);
  uint16_t flags = 0;
  return GObj_CreateFromRelation(relation, nullptr, thread, kEmptyThread, 1, 0, &flags);
}

// What a page holds, in list order: kinds, labels and the points' places.
struct PageContents {
  // Kinds and labels have one entry for each object, while points has entries for points alone:
  // two points and their segment give 3, 3 and 2. The defaulted comparison is exact, coordinates
  // included, so a reopened page must give back the very same doubles.
  std::vector<int32_t> kinds;
  std::vector<std::u16string> labels;
  std::vector<std::pair<double, double>> points;
  bool operator==(const PageContents&) const = default;
};

// Makes the page current while its labels are read and then restores the page that was current
// before, so a caller's activation survives the call.
PageContents ContentsOf(Sketch* page) {
  PageContents out;
  Sketch* previous = nullptr;
  Sketch_activate(page, &previous);
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    out.kinds.push_back(GObj_Deref(g)->kind);
    char16_t text[64] = {};
    Label_GetLabelString(g, 0, text, 64, 1);
    out.labels.push_back(text);
    if (GObj_Deref(g)->kind == PointKind) out.points.emplace_back(Point_Data(g)->location.x, Point_Data(g)->location.y);
  }
  Sketch_activate(previous, nullptr);
  return out;
}

// Runs documents from a template of its own, without the application object. Each test starts with
// an untitled, modified document whose first page holds two free points and the segment between
// them. The doc pointer is borrowed: once a test has closed the document it must not be used
// again.
class DocSaveTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    gChooser = &chooser;
    gSaverCalls = 0;
    Port_SetFileChooserHandler([](Port_FileChooserRequest& request) {
      // The request is copied before it is answered, so the chooser's record shows the prompt as
      // the program composed it: title, types, suggested name and suffix. A return of 0 stands for
      // a cancelled prompt, 1 for an accepted one.
      gChooser->seen.push_back(request);
      if (gChooser->cancel) return 0;
      if (gChooser->type >= 0) request.selectedType = gChooser->type;
      request.chosen = gChooser->answer;
      return 1;
    });
    docs = std::make_unique<CFGXDocTemplate>();
    doc = docs->OpenDocumentFile(QString(), true);
    ASSERT_NE(doc, nullptr);
    // New objects go into the active sketch, so the page is active only while the three objects
    // are made. The book is then marked modified explicitly, which lets the tests tell a save that
    // clears the mark from one that keeps it.
    Sketch_activate(doc->GetFrontSketch(), nullptr);
    a = FreePoint(10, 20);
    b = FreePoint(110, 60);
    Make(Segment_C, {a, b});
    Sketch_activate(nullptr, nullptr);
    Book_MarkModified(doc->GetBook(), 1);
  }
  void TearDown() override {
    // The documents go first, while the core and the hooks are still in place. No event loop runs
    // between tests, so deletions that were only scheduled are carried out here by hand, before
    // the core is torn down.
    docs.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Port_SetFileChooserHandler(nullptr);
    Win_SetBookSaver(nullptr);
    // A folder without write bits would keep its files from being removed, and the next SetUp
    // could not empty the scratch folder. In tests that made no such folder the call changes
    // nothing.
    QFile::setPermissions(Folder() + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    gChooser = nullptr;
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    CoreTest::TearDown();
  }

  // Save As to the path through the prompt.
  bool SaveAs(const QString& path, int32_t type = -1) {
    // The type is set on each call, so one chosen for an earlier save does not carry over; the
    // default -1 leaves the prompt's preselected type alone. The cancel flag is left as the test
    // set it.
    chooser.answer = {path.toStdU16String()};
    chooser.type = type;
    return doc->OnFileSaveAs();
  }

  Chooser chooser;
  std::unique_ptr<CFGXDocTemplate> docs;
  CFGXAppDoc* doc = nullptr;
  GObj a = kNullMemRef;
  GObj b = kNullMemRef;
};

TEST_F(DocSaveTest, SaveAsWritesTheBookThroughATemporaryFileAndTheFileBecomesTheDocuments) {
  const QString path = Folder() + "/shape.fgx";
  ASSERT_TRUE(SaveAs(path));
  EXPECT_EQ(Entries(Folder()), QStringList{"shape.fgx"}) << "no temporary file is left";
  EXPECT_TRUE(Bytes(path).size() > 100);
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->GetTitleText(), QStringLiteral("shape.fgx"));
  EXPECT_TRUE(doc->IsWritable());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->m_saveKind, kSaveKind_Book);
  ASSERT_EQ(chooser.seen.size(), 1u);
  const Port_FileChooserRequest& prompt = chooser.seen.front();
  EXPECT_EQ(prompt.title, u"Save As");
  EXPECT_FALSE(prompt.open);
  ASSERT_EQ(prompt.types.size(), 3u);
  EXPECT_EQ(prompt.types[0].first, u"Drafton Document (*.fgx)");
  EXPECT_EQ(prompt.types[1].first, u"FGX4 Document (compatibility version) (*.fgx)");
  EXPECT_EQ(prompt.types[2].first, u"Scalable Vector Graphics (*.svg)");
  EXPECT_EQ(prompt.defaultSuffix, u"fgx");
  EXPECT_TRUE(QString::fromStdU16String(prompt.name).endsWith(".fgx")) << "the title with the extension";

  // The next Save goes to the same file without asking; another inode, the same mode.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  // Writing in place would keep the inode, while renaming a finished file over the old one brings
  // a new one. Both files exist until the rename, so the numbers cannot coincide. A file made anew
  // would have a default mode, hence the 0640 set beforehand: finding it afterwards shows that the
  // old file's mode was carried over.
  struct stat before {};
  ::stat(QFile::encodeName(path).constData(), &before);
  Book_MarkModified(doc->GetBook(), 1);
  ASSERT_TRUE(doc->DoFileSave());
  EXPECT_EQ(chooser.seen.size(), 1u);
  struct stat after {};
  ::stat(QFile::encodeName(path).constData(), &after);
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old one";
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Entries(Folder()), QStringList{"shape.fgx"});
}

TEST_F(DocSaveTest, AFailedSaveReportsLeavesTheOldFileAndKeepsTheDocumentModified) {
  const QByteArray old("the old document");
  QDir().mkpath(Folder() + "/locked");
  struct Case {
    const char* what;
    QString target;
    int32_t code;
    bool failingWriter;
  };
  const QString existing = WriteFile(Folder() + "/existing.fgx", old);
  // Renaming over a file needs write permission on its folder, not on the file. This target would
  // be replaced in spite of its 0444 unless the save looks at the file's own bits, which is what
  // the first case checks.
  const QString readOnly = WriteFile(Folder() + "/readonly.fgx", old);
  ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
  // The file has to be written before its folder loses the write bits; afterwards an ordinary user
  // could not create it.
  WriteFile(Folder() + "/locked/inside.fgx", old);
  ASSERT_EQ(::chmod(QFile::encodeName(Folder() + "/locked").constData(), 0555), 0);
  // Each case gives the target, the code whose message must appear, and whether the failing writer
  // takes part. The long name has 300 letters and ".fgx", 304 bytes in all, more than the 255 that
  // common Linux file systems allow for one name.
  const std::vector<Case> cases = {
      {"no write bits, also for the superuser", readOnly, 19, false},
      {"a folder without write bits", Folder() + "/locked/inside.fgx", 19, false},
      {"a missing folder", Folder() + "/nowhere/new.fgx", 19, false},
      {"a name the file system refuses", Folder() + "/" + QString(300, QLatin1Char('n')) + ".fgx", 29, false},
      {"a full disk while writing", existing, 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Win_SetBookSaver(c.failingWriter ? FailingSaver : nullptr);
    // The listing and the bytes are taken anew for each target's own folder. For the missing
    // folder the listing is empty and the bytes read "<missing>", both before and after, so the
    // same checks also show that the save did not create the folder.
    const QStringList before = Entries(QFileInfo(c.target).absolutePath());
    const QByteArray bytesBefore = Bytes(c.target);
    EXPECT_FALSE(SaveAs(c.target));
    const std::vector<std::u16string> reported = TakeMessages();
    EXPECT_EQ(reported, std::vector<std::u16string>{MessageOf(c.code)});
    EXPECT_TRUE(TestReports_TakeAssertions().empty()) << "the message says it all: no internal-error box";
    TestReports_TakeLoggedAssertions();
    EXPECT_EQ(Bytes(c.target), bytesBefore);
    EXPECT_EQ(Entries(QFileInfo(c.target).absolutePath()), before) << "no temporary file is left";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().isEmpty()) << "the path changes only with a save that worked";
    EXPECT_EQ(doc->m_saveKind, kSaveKind_Book);
  }
}

TEST_F(DocSaveTest, AFailedSaveAfterYesCancelsTheCloseAndTheFileStays) {
  const QString path = Folder() + "/kept.fgx";
  ASSERT_TRUE(SaveAs(path));
  const QByteArray saved = Bytes(path);
  Book_MarkModified(doc->GetBook(), 1);
  Win_SetBookSaver(FailingSaver);
  TestReports_SetMessageBoxAnswer(1);  // Yes, save
  // The question is answered Yes and the save then fails, so two boxes appear in that order. The
  // failure has to stop the close, or the changes would be lost with the document.
  doc->Frames().front()->CloseByCommand();
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].message, (QStringLiteral("Save changes to ") + path + "?").toStdU16String());
  // The values are flags: 4 is Yes, 8 is No and 2 is Cancel. Answers have their own numbers, 1 for
  // Yes and 8 for No in this test.
  EXPECT_EQ(boxes[0].buttons, 4 | 8 | 2);
  EXPECT_EQ(boxes[1].message, MessageOf(24));
  TakeMessages();
  EXPECT_TRUE(TestReports_TakeAssertions().empty()) << "a full disk has its own message";
  // The first save used the real writer, so this counts only the attempt made by the close: one
  // try and no silent retry.
  EXPECT_EQ(gSaverCalls, 1);
  EXPECT_EQ(docs->DocumentCount(), 1) << "the document stays open";
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Bytes(path), saved);
  EXPECT_EQ(Entries(Folder()), QStringList{"kept.fgx"});

  // No: the document closes unsaved; an unmodified one closes without asking.
  TestReports_SetMessageBoxAnswer(8);
  doc->Frames().front()->CloseByCommand();
  TakeMessages();
  EXPECT_EQ(docs->DocumentCount(), 0);
  EXPECT_EQ(Bytes(path), saved);
}

TEST_F(DocSaveTest, ASaveThroughALinkReplacesTheFileItPointsAt) {
  // Renaming the temporary file over the link's own name would turn the link into a plain file and
  // leave the old bytes in the real one. The save has to find the link's target and replace that,
  // while the document goes on showing the path the user chose.
  const QString real = WriteFile(Folder() + "/real.fgx", "old");
  const QString link = Folder() + "/link.fgx";
  ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);
  ASSERT_TRUE(SaveAs(link));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
  EXPECT_NE(Bytes(real), QByteArray("old"));
  EXPECT_EQ(doc->GetPathName(), link);
}

TEST_F(DocSaveTest, TheChosenTypeDecidesTheKindAndOnlyTheCurrentFormatTakesThePath) {
  // A compatibility version is a copy: the document keeps its title and path, and is saved.
  const QString mine = Folder() + "/mine.fgx";
  ASSERT_TRUE(SaveAs(mine));
  const QString title = doc->GetTitleText();
  Book_MarkModified(doc->GetBook(), 1);
  const QString old = Folder() + "/old.fgx";
  ASSERT_TRUE(SaveAs(old, 1));
  EXPECT_EQ(doc->GetPathName(), mine);
  EXPECT_EQ(doc->GetTitleText(), title);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->m_saveKind, kSaveKind_Book);
  // Both formats begin with the same four bytes, so that prefix only shows that a book was
  // written. It takes the comparison of the whole files to tell the compatibility copy from the
  // current format.
  EXPECT_EQ(Bytes(old).left(4), Bytes(mine).left(4));
  EXPECT_NE(Bytes(old), Bytes(mine)) << "the previous format";

  // A name that holds no type's extension is what the chosen type says.
  const QString named = Folder() + "/named.json";
  ASSERT_TRUE(SaveAs(named, 0));
  EXPECT_EQ(doc->GetPathName(), named);
  EXPECT_EQ(Bytes(named).left(4), Bytes(mine).left(4));

  // A cancelled prompt saves nothing and leaves the kind at 2.
  chooser.cancel = true;
  // Starting from another kind makes the check below meaningful: the kind has to be reset by the
  // cancelled prompt, not merely left alone.
  doc->m_saveKind = kSaveKind_Compatibility;
  EXPECT_FALSE(doc->OnFileSaveAs());
  EXPECT_EQ(doc->m_saveKind, kSaveKind_Book);
}

TEST_F(DocSaveTest, AWebPageKeepsTheDocumentModifiedAndAConstructionSpecClearsIt) {
  // With no type set, the chooser keeps the preselected one, which is the web page. The answer 0
  // then declines the preview, so no link is opened.
  chooser.answer = {(Folder() + "/page.html").toStdU16String()};
  TestReports_SetMessageBoxAnswer(0);  // no preview
  doc->OnSaveAsWebPage();
  ASSERT_EQ(chooser.seen.size(), 1u);
  const Port_FileChooserRequest& prompt = chooser.seen.back();
  ASSERT_EQ(prompt.types.size(), 2u);
  EXPECT_EQ(prompt.types[0].first, u"Nimbrel Web Page (.html)");
  EXPECT_EQ(prompt.types[1].first, u"Nimbrel Construction Spec (.json)");
  EXPECT_EQ(prompt.defaultSuffix, u"html");
  EXPECT_TRUE(QString::fromStdU16String(prompt.name).endsWith(".html"));
  const std::vector<std::u16string> asked = TakeMessages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], MessageOf(16)) << "the preview is offered";
  const QByteArray page = Bytes(Folder() + "/page.html");
  EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
  // The page carries the sketch as JSON assigned to a script variable. The next check makes sure
  // that no placeholder of the page's template is left unfilled.
  EXPECT_TRUE(page.contains("var sketch = {\n  \"metadata\" : {"));
  EXPECT_FALSE(page.contains("{{NMB_"));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().isEmpty());

  chooser.answer = {(Folder() + "/spec.json").toStdU16String()};
  chooser.type = 1;
  doc->OnSaveAsWebPage();
  EXPECT_TRUE(TakeMessages().empty()) << "no preview of a bare spec";
  const QByteArray json = Bytes(Folder() + "/spec.json");
  const QJsonDocument spec = QJsonDocument::fromJson(json);
  ASSERT_TRUE(spec.isObject()) << json.toStdString();
  EXPECT_TRUE(spec.object().value("metadata").isObject());
  EXPECT_EQ(spec.object().value("pages").toArray().size(), 1);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().isEmpty());
  EXPECT_EQ(doc->m_saveKind, kSaveKind_Book);
  EXPECT_EQ(Entries(Folder()), (QStringList{"page.html", "spec.json"}));
}

TEST_F(DocSaveTest, APictureSaveWritesEveryObjectOfThePageAndKeepsTheSelection) {
  Sketch* page = doc->GetFrontSketch();
  gFrontmostSketch = page;
  Sketch_activate(page, nullptr);
  Sketch_ReconstrainAndRedrawAll(0);
  // One object of three is selected before the picture is written. Three groups in the file then
  // prove that the page is drawn and not the selection, and the checks at the end prove that the
  // selection is restored to this object alone.
  Select(a);
  Sketch_activate(nullptr, nullptr);
  const QString path = Folder() + "/page.svg";
  doc->m_saveKind = kSaveKind_Picture;
  ASSERT_TRUE(doc->OnSaveDocument(path));
  EXPECT_TRUE(TakeMessages().empty());
  const QByteArray svg = Bytes(path);
  EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
  // The bounds looked for below follow from the origin (0, 10): the first point at (10, 20) lands
  // at (10 - 0, 20 - 10) = (10, 10). A point has no extent, so both corners of its bounds are the
  // same.
  EXPECT_EQ(svg.count("<g data-bounds="), 3) << "the two points and the segment";
  // The picture starts 10 units outside the objects, at the sketch point (0, 10): the first
  // point's group lies where the picture draws it.
  EXPECT_TRUE(svg.contains("<g data-bounds=\"10 10 10 10\">")) << svg.toStdString();
  EXPECT_EQ(Entries(Folder()), QStringList{"page.svg"}) << "no temporary file is left";
  EXPECT_EQ(page->selectionHead, a);
  EXPECT_EQ(GObj_Deref(a)->nextSelected, kNullMemRef) << "only what was selected before";
  // Cleared before TearDown destroys the document, so that the global does not point at a page
  // that is gone.
  gFrontmostSketch = nullptr;
}

TEST_F(DocSaveTest, YesToThePreviewOpensThePageButNoLocalProgram) {
  std::vector<std::u16string> opened;
  // Takes the place of the system's opener and records the address instead; returning 0 reports
  // success. The handler refers to a local list, so it is removed before the test ends.
  Port_SetLinkHandler([&opened](const std::u16string& url) {
    opened.push_back(url);
    return 0;
  });
  const QString page = Folder() + "/preview.html";
  chooser.answer = {page.toStdU16String()};
  TestReports_SetMessageBoxAnswer(1);
  doc->OnSaveAsWebPage();
  TakeMessages();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(QString::fromStdU16String(opened[0]), QUrl::fromLocalFile(page).toString());

  // A local file that would run, or a launcher, is never handed on.
  const QString script = WriteFile(Folder() + "/run.sh", "#!/bin/sh\n");
  ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0755), 0);
  const QString launcher = WriteFile(Folder() + "/app.desktop", "[Desktop Entry]\n");
  // Each of the three must be refused with a nonzero result: an executable script, a launcher
  // file, and a page that does not exist. The count below stays at 1, the preview page, because
  // none of them reached the handler.
  for (const QString& path : {script, launcher, Folder() + "/missing.html"})
    EXPECT_NE(OS_OpenLink(path.toStdU16String().c_str(), nullptr, 0), 0) << path.toStdString();
  EXPECT_EQ(opened.size(), 1u);
  Port_SetLinkHandler(nullptr);
}

// The objects of the book in the file, or -1 when it does not open whole.
int ObjectsOnDisk(const QString& path) {
  StreamID stream = 0;
  if (StreamOpenFile(path.toStdU16String().c_str(), &stream) != 0) return -1;
  Book* book = nullptr;
  int32_t copy = 0;
  MemRef message = kNullMemRef;
  // A load can hand back a book together with an error or the copy flag, which means that
  // something was lost. Such a book is not counted and gives -1, but it is still disposed of
  // below, as is the message handle when there is one.
  const int32_t result = Book_LoadFromFile(stream, &book, &copy, nullptr, &message, 0);
  StreamClose(stream, nullptr);
  if (message) GMem_DisposeHandle(message);
  int objects = -1;
  if (book && result == 0 && !copy) {
    objects = 0;
    for (GObj g = Book_Sketch(book, 0)->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++objects;
  }
  if (book) Book_Dispose(book);
  Sketch_activate(nullptr, nullptr);
  return objects;
}

// A save killed at any moment leaves the document whole on disk: the book before the save,
// or the one the save wrote. Each save runs in a child process of its own, which is killed
// after a random time within the length of a save.
TEST_F(DocSaveTest, ASaveKilledAtAnyMomentLeavesTheOldBookOrTheNewOne) {
  Sketch_activate(doc->GetFrontSketch(), nullptr);
  // Fills a grid of 400 columns and 5 rows, from (0, 0) to (399, 4). With the fixture's two points
  // and segment the page holds 2003 objects, the number read back from disk below.
  for (int i = 0; i < 2000; ++i) FreePoint(i % 400, i / 400);  // a save that takes a while
  Sketch_activate(nullptr, nullptr);
  const QString path = Folder() + "/killed.fgx";
  ASSERT_TRUE(SaveAs(path));
  const int saved = ObjectsOnDisk(path);
  ASSERT_EQ(saved, 2003);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(doc->OnSaveDocument(path));
  // Times one complete save to scale the delays. The floor of one millisecond keeps the divisor of
  // the modulo below well above zero, however short the measured time is.
  const qint64 saveNanoseconds = std::max<qint64>(clock.nsecsElapsed(), 1000000);
  std::mt19937 random(134);
  int killed = 0;
  for (int run = 0; run < 100; ++run) {
    // The child gets its own copy of the document, and the point it adds never reaches the parent.
    // Each run therefore tries to write the same 2004 objects, and the file can hold only 2003 or
    // 2004 however many runs succeeded before.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Sketch_activate(doc->GetFrontSketch(), nullptr);
      FreePoint(1, 1);
      Sketch_activate(nullptr, nullptr);
      // Leaves at once without running destructors or exit handlers, which belong to the parent's
      // test run. Status 3 marks a save that returned false, and the parent accepts only 0 from a
      // child that finished.
      std::_Exit(doc->OnSaveDocument(path) ? 0 : 3);
    }
    // Delays reach up to one and a half times a save, so some kills come after the end: a save of
    // 20 ms gives delays from 0 to just under 30 ms. The seed is fixed, but the moments still vary
    // with the measured time.
    std::this_thread::sleep_for(std::chrono::nanoseconds(random() % (saveNanoseconds * 3 / 2)));
    ::kill(child, SIGKILL);
    int status = 0;
    // The file is read only after the child is gone. A child that finished before the signal stays
    // a zombie until this wait, so the kill cannot hit a stranger's process, and its status shows
    // a normal exit.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) ++killed;
    else EXPECT_EQ(WEXITSTATUS(status), 0) << run;
    const int objects = ObjectsOnDisk(path);
    EXPECT_TRUE(objects == saved || objects == saved + 1) << "run " << run << ": " << objects;
  }
  EXPECT_GT(killed, 0) << "some saves were killed on their way";
}

TEST_F(DocSaveTest, TheStoredBytesAreTheBookAndLeaveTheDocumentModified) {
  // Serializing gives the book's bytes to the caller without counting as a save, so the modified
  // mark stays. Only the first four bytes are compared with the file saved afterwards.
  const QByteArray bytes = doc->SerializeBook();
  EXPECT_TRUE(bytes.size() > 100);
  EXPECT_TRUE(doc->IsModified());
  const QString path = Folder() + "/same.fgx";
  ASSERT_TRUE(SaveAs(path));
  EXPECT_EQ(Bytes(path).left(4), bytes.left(4));
}

// The program: the question names the title of an untitled document, and while the core
// quits without cancellation it has Yes and No only.
class AppSaveTest : public ::testing::Test {
 protected:
  // The application is a local of each test body, so the instance name is set before it exists and
  // cleared after it has been destroyed.
  void SetUp() override { CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-save"); }
  void TearDown() override { CFGXApp::SetInstanceName({}); }
};

TEST_F(AppSaveTest, TheQuestionOnQuitWithoutCancelHasYesAndNoOnly) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  CFGXAppDoc* doc = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(doc, nullptr);
  Book_MarkModified(doc->GetBook(), 1);
  TestReports_SetMessageBoxAnswer(8);  // No
  EXPECT_TRUE(doc->SaveModified());
  std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, (QStringLiteral("Save changes to ") + doc->GetTitleText() + "?").toStdU16String());
  EXPECT_EQ(boxes[0].buttons, 4 | 8 | 2);
  // Without a cancel button the question offers only flags 4 and 8, that is 12 instead of 14.
  // SaveModified still returns true for No, which lets the close go on without a save.
  app.m_bQuitWithoutCancel = 1;
  TestReports_SetMessageBoxAnswer(0);  // No, the only other answer
  EXPECT_TRUE(doc->SaveModified());
  boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, 4 | 8);
  app.m_bQuitWithoutCancel = 0;

  // The core's quit that allows saves but no cancellation asks the same way, then closes
  // every document.
  Porvane_RequestApplicationQuit(1, 0);
  // The request only notes that the program should quit; the idle call carries it out. The answer
  // is still 0, so the one modified document is asked about once and closed unsaved.
  app.OnIdle(0);
  boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, 4 | 8);
  EXPECT_EQ(app.OpenDocumentCount(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(AppSaveTest, TheFileCommandsSaveABookAndOpenItAgain) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  CFGXAppDoc* doc = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(doc, nullptr);
  Sketch* page = doc->GetFrontSketch();
  Sketch_activate(page, nullptr);
  const GObj a = FreePoint(10, 20);
  const GObj b = FreePoint(110, 60);
  Make(Segment_C, {a, b});
  Label_SetUserLabelString(a, u"A", 0);
  Label_SetUserLabelString(b, u"B", 0);
  Sketch_activate(nullptr, nullptr);
  // Taken after the labels are set and before the save, so that the comparison at the end covers
  // labels as well as kinds and positions.
  const PageContents built = ContentsOf(page);
  ASSERT_EQ(built.kinds.size(), 3u);
  EXPECT_EQ(built.labels[0], u"A");

  const QString folder = QString::fromUtf8(Test_PrivateFolder()) + "/commands";
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString path = folder + "/built.fgx";
  std::vector<std::u16string> titles;
  // One handler answers both prompts with the same path, so Open reads the file that Save As
  // wrote. The recorded titles prove which prompts appeared and in what order.
  Port_SetFileChooserHandler([&](Port_FileChooserRequest& request) {
    titles.push_back(request.title);
    request.chosen = {path.toStdU16String()};
    request.selectedType = 0;
    return 1;
  });
  Win_SendMenuCommand(kID_FileSaveAs);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), path);
  auto* frame = qobject_cast<CChildFrame*>(app.MainFrame()->MdiArea()->activeSubWindow());
  ASSERT_NE(frame, nullptr);
  frame->CloseByCommand();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "a saved document closes without asking";
  EXPECT_EQ(app.OpenDocumentCount(), 0);

  Win_SendMenuCommand(kID_FileOpen);
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Save As", u"Open"}));
  ASSERT_EQ(app.OpenDocumentCount(), 1);
  auto* reopened = static_cast<CFGXAppDoc*>(app.OpenDocumentAt(0));
  EXPECT_EQ(reopened->GetPathName(), path);
  EXPECT_EQ(ContentsOf(reopened->GetFrontSketch()), built);
  Port_SetFileChooserHandler(nullptr);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(AppSaveTest, AnExportedWebPageLoadsTheViewersScriptsFromItsRemoteFolder) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  const QString folder = QString::fromUtf8(Test_PrivateFolder()) + "/web-export";
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString path = folder + "/lesson.html";
  Port_SetFileChooserHandler([&](Port_FileChooserRequest& request) {
    request.chosen = {path.toStdU16String()};
    request.selectedType = 0;
    return 1;
  });
  TestReports_SetMessageBoxAnswer(0);  // no preview
  while (UIC_GetStaleFamilies()) UIC_UpdateStaleCommands();
  // The item is found by the start of its text in the menus of the menu bar, with the mnemonic
  // ampersands removed. Triggering it runs the command as a click would, provided the stale
  // commands were refreshed just before.
  QAction* exportItem = nullptr;
  for (QAction* title : app.MainFrame()->menuBar()->actions())
    if (QMenu* menu = title->menu())
      for (QAction* item : menu->actions())
        if (item->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Export Web Sketch"))) exportItem = item;
  ASSERT_NE(exportItem, nullptr);
  exportItem->trigger();
  QCoreApplication::processEvents();
  Port_SetFileChooserHandler(nullptr);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "the preview is offered";
  const QString page = QString::fromUtf8(Bytes(path));
  QStringList scripts;
  // Matches script tags that have a src attribute and captures its value; scripts written inside
  // the page are passed over. The matches come in page order, so the comparison below fixes the
  // loading order as well as the addresses.
  const QRegularExpression source(QStringLiteral("<script[^>]* src=\"([^\"]*)\""));
  for (auto match = source.globalMatch(page); match.hasNext();) scripts << match.next().captured(1);
  const QString folderOfScripts = QStringLiteral("https://nimbrel.drafton.example.org/nmb/fgxhost_v1/js/");
  EXPECT_EQ(scripts, (QStringList{folderOfScripts + "jquery-2.1.0.min.js", folderOfScripts + "nmb-min.js",
                                  folderOfScripts + "nmb-runner.js"}))
      << page.left(600).toStdString();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
