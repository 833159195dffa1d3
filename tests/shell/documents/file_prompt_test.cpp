// The document manager's prompts as the user answers them: which types each prompt offers
// and in which order, what the chosen name and type make of the next save, which folder
// the next prompt starts in, several files opened at once in order, and the template's
// titles and stream documents.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_seams.h"
#include "porvane/stream.h"
#include "shell/documents/fgx_doc.h"
#include "shell/documents/doc_template.h"
#include "shell/documents/fgx_file_dialog.h"
#include "shell/app/resource_strings.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// The path carries no trailing slash, so callers add "/" before a name, and comparisons with a
// remembered folder add one at the end too.
QString Folder() { return QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/prompts"); }
QString U(const std::u16string& text) { return QString::fromStdU16String(text); }

// The prompt as the user answers it: the type chosen (-1 keeps the preselected one) and the
// paths given, or Cancel; it keeps the requests it saw.
struct Answer {
  // Each request is copied before the answer is written into it, so selectedType here is the type
  // the prompt preselected, not the one the user picked.
  std::vector<Port_FileChooserRequest> seen;
  std::vector<std::u16string> paths;
  int32_t type = -1;
  bool cancel = false;
};

class FilePromptTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    // The remembered folders are globals that outlive a test. Emptying them makes each test start
    // as if no prompt had yet been answered.
    gLastDocumentFolder[0] = 0;
    gLastWebExportFolder[0] = 0;
    // Returning 0 stands for Cancel and leaves the request untouched; returning 1 accepts it with
    // the paths and type filled in. The handler captures the fixture, so TearDown has to remove it
    // before the fixture goes.
    Port_SetFileChooserHandler([this](Port_FileChooserRequest& request) {
      answer.seen.push_back(request);
      if (answer.cancel) return 0;
      if (answer.type >= 0) request.selectedType = answer.type;
      request.chosen = answer.paths;
      return 1;
    });
    docs = std::make_unique<CFGXDocTemplate>();
    // An empty path asks for a new untitled document. The template keeps it, and doc is only a
    // plain pointer that must not be used once the template is gone.
    doc = docs->OpenDocumentFile(QString(), true);
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    docs.reset();
    // No event loop runs here, so deletions that Qt deferred while the template was destroyed are
    // carried out by hand, before the globals are cleared. In a test that moved docs away, the
    // reset above does nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Port_SetFileChooserHandler(nullptr);
    gLastDocumentFolder[0] = 0;
    gLastWebExportFolder[0] = 0;
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    CoreTest::TearDown();
  }

  // One save prompt answered with the path and type; the kind it leaves on the document.
  bool Save(const QString& path, int32_t type, int32_t kindBefore = kSaveKind_Book) {
    // Only the prompt is run and no save follows it, so the paths may lie in folders that do not
    // exist. The kind set beforehand decides whether the document or the web prompt appears. The
    // cancel flag is left as the test set it, and the chosen name stays in a local, so callers
    // judge by the result, the document and the remembered folders.
    answer.paths = {path.toStdU16String()};
    answer.type = type;
    doc->m_saveKind = kindBefore;
    QString name = QStringLiteral("proposed.fgx");
    return CFgxDocManager::DoPromptFileName(name, kIDS_SaveAsTitle, false, docs.get(), doc);
  }

  Answer answer;
  std::unique_ptr<CFGXDocTemplate> docs;
  CFGXAppDoc* doc = nullptr;
};

TEST_F(FilePromptTest, EachPromptOffersItsTypesInOrderWithItsDefaultExtension) {
  using Types = std::vector<std::pair<std::u16string, std::u16string>>;
  struct Case {
    const char* what;
    bool open;
    int32_t kind;
    // Pairs of label and file pattern, compared as a whole list, so a changed order fails as
    // surely as a missing type.
    Types types;
    std::u16string suffix;
    std::u16string title;
  };
  const std::vector<Case> cases = {
      {"Open", true, kSaveKind_Book,
       {{u"Drafton Document (*.fgx;*.fg4)", u"*.fgz;*.fgx;*.fg4"}, {u"All Files (*.*)", u"*"}}, u"", u"Open"},
      {"a document save", false, kSaveKind_Book,
       {{u"Drafton Document (*.fgx)", u"*.fgx"},
        {u"FGX4 Document (compatibility version) (*.fgx)", u"*.fgx"},
        {u"Scalable Vector Graphics (*.svg)", u"*.svg"}},
       u"fgx", u"Save As"},
      {"a web save", false, kSaveKind_WebPage,
       {{u"Nimbrel Web Page (.html)", u"*.html"}, {u"Nimbrel Construction Spec (.json)", u"*.json"}}, u"html",
       u"Save As"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer.seen.clear();
    // This stays set to the end of the test, so the last prompt, for the older format, is
    // cancelled as well.
    answer.cancel = true;
    doc->m_saveKind = c.kind;
    QString name = QStringLiteral("shape.fgx");
    EXPECT_FALSE(CFgxDocManager::DoPromptFileName(name, c.open ? kIDS_OpenTitle : kIDS_SaveAsTitle, c.open,
                                                  docs.get(), doc));
    ASSERT_EQ(answer.seen.size(), 1u);
    const Port_FileChooserRequest& prompt = answer.seen.front();
    EXPECT_EQ(prompt.types, c.types);
    EXPECT_EQ(prompt.defaultSuffix, c.suffix);
    EXPECT_EQ(prompt.title, c.title);
    EXPECT_EQ(prompt.open, c.open);
    EXPECT_EQ(prompt.mustExist, c.open);
    EXPECT_EQ(prompt.selectedType, 0);
    EXPECT_EQ(name, QStringLiteral("shape.fgx")) << "Cancel leaves the name";
    EXPECT_EQ(doc->m_saveKind, c.kind) << "Cancel leaves the kind";
  }
  // This reads the prompt of the last row in the table, so the web save has to stay last. The name
  // passed in was "shape.fgx", and only the proposal changed to "shape.html".
  EXPECT_EQ(answer.seen.back().name, u"shape.html") << "a web page is proposed under its own extension";

  // A document read from the previous major format is offered that format again.
  answer.seen.clear();
  doc->m_saveKind = kSaveKind_Book;
  // Type 1 is the compatibility entry in the list of document types. Its pattern is *.fgx, which
  // is why "circle.fg4" is proposed as "circle.fgx" although the older format is kept.
  doc->m_loadedFormat = kDocFormat_Previous;
  QString old = QStringLiteral("circle.fg4");
  EXPECT_FALSE(CFgxDocManager::DoPromptFileName(old, kIDS_SaveAsTitle, false, docs.get(), doc));
  ASSERT_EQ(answer.seen.size(), 1u);
  EXPECT_EQ(answer.seen[0].selectedType, 1);
  EXPECT_EQ(answer.seen[0].name, u"circle.fgx");
}

// The rows show the name outranking the type where its extension is plain: "shape.fgx" with the
// picture type is still a book. The type decides when the name does not, as with "plain" or
// "page.htm", and also settles "a.svg.fgx", which is a book with type 0 and a picture with type 2.
TEST_F(FilePromptTest, TheChosenFileNameAndTypeDecideTheSaveKind) {
  struct Case {
    const char* path;
    // For documents 0 is the book, 1 the compatibility version and 2 the picture; for the web
    // prompt 0 is the page and 1 the construction spec.
    int32_t type;  // selected, 0-based
    // Both the web page and the construction spec lead to the web prompt, so a row can start from
    // either.
    int32_t kindBefore;
    int32_t kind;
  };
  const Case cases[] = {
      {"shape.svg", 0, kSaveKind_Book, kSaveKind_Picture},
      {"SHAPE.SVG", 0, kSaveKind_Book, kSaveKind_Picture},
      {"shape.fgx", 1, kSaveKind_Book, kSaveKind_Compatibility},
      {"shape.fgx", 2, kSaveKind_Book, kSaveKind_Book},
      {"a.svg.fgx", 0, kSaveKind_Book, kSaveKind_Book},
      {"a.svg.fgx", 2, kSaveKind_Book, kSaveKind_Picture},
      {"plain", 1, kSaveKind_Book, kSaveKind_Compatibility},
      // Only the file name counts, never the folders it is in.
      {"x.svg/shape.fgx", 0, kSaveKind_Book, kSaveKind_Book},
      {"x.svg/shape", 1, kSaveKind_Book, kSaveKind_Compatibility},
      {"x.fgx/shape.svg", 0, kSaveKind_Book, kSaveKind_Picture},
      // The web prompt.
      {"page.htm", 0, kSaveKind_WebPage, kSaveKind_WebPage},
      {"page.htm", 1, kSaveKind_WebPage, kSaveKind_ConstructionSpec},
      {"page.json", 0, kSaveKind_WebPage, kSaveKind_ConstructionSpec},
      {"spec.html", 1, kSaveKind_ConstructionSpec, kSaveKind_WebPage},
      {"x.json/page.html", 0, kSaveKind_WebPage, kSaveKind_WebPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with type " + std::to_string(c.type));
    // Set again for each row, because a row that ends as a book turns it to the current format and
    // the next row would then start from that.
    doc->m_loadedFormat = kDocFormat_Previous;
    ASSERT_TRUE(Save(Folder() + "/" + c.path, c.type, c.kindBefore));
    EXPECT_EQ(doc->m_saveKind, c.kind);
    EXPECT_EQ(doc->m_loadedFormat, c.kind == kSaveKind_Book ? kDocFormat_Current : kDocFormat_Previous)
        << "only the current format changes the loaded format";
  }
}

TEST_F(FilePromptTest, EachKindOfPromptStartsWhereTheLastOfItsKindEnded) {
  const QString documents = QString::fromStdString(Port_GetDocumentsFolder()) + "/";
  // The first web page is proposed in the documents folder, by its name alone.
  doc->SetPathName(Folder() + "/deep/circle.fgx");
  ASSERT_TRUE(Save(Folder() + "/web/page.html", 0, kSaveKind_WebPage));
  EXPECT_EQ(U(answer.seen.back().folder), documents);
  EXPECT_EQ(answer.seen.back().name, u"proposed.html");
  ASSERT_TRUE(Save(Folder() + "/web/next.html", 0, kSaveKind_WebPage));
  EXPECT_EQ(U(answer.seen.back().folder), Folder() + "/web/");
  EXPECT_EQ(gLastDocumentFolder[0], 0) << "web pages do not move the documents' folder";

  // Document saves and opens remember their own folder and leave the web folder.
  doc->SetPathName(QString());
  ASSERT_TRUE(Save(Folder() + "/books/shape.fgx", 0));
  EXPECT_EQ(U(gLastDocumentFolder), Folder() + "/books/");
  QString name;
  answer.paths = {(Folder() + "/more/a.fgx").toStdU16String()};
  // An open prompt is answered here with no template at all and an empty name, and it still
  // succeeds and moves the documents' folder.
  ASSERT_TRUE(CFgxDocManager::DoPromptFileName(name, kIDS_OpenTitle, true, nullptr, doc));
  EXPECT_EQ(U(answer.seen.back().folder), Folder() + "/books/");
  EXPECT_EQ(U(gLastDocumentFolder), Folder() + "/more/");
  EXPECT_EQ(U(gLastWebExportFolder), Folder() + "/web/");

  // A file at the root leaves "/"; a folder too long to remember leaves the last one, whole.
  ASSERT_TRUE(Save(QStringLiteral("/shape.fgx"), 0));
  EXPECT_EQ(U(gLastDocumentFolder), QStringLiteral("/"));
  // The folder is 302 characters with its slashes and the whole path 311. The prompt still accepts
  // the path; only the remembering is skipped, and "/" stays rather than a cut-off piece of the
  // long folder.
  ASSERT_TRUE(Save(QStringLiteral("/") + QString(300, QLatin1Char('d')) + "/shape.fgx", 0));
  EXPECT_EQ(U(gLastDocumentFolder), QStringLiteral("/"));

  // Cancel moves nothing.
  answer.cancel = true;
  EXPECT_FALSE(Save(Folder() + "/elsewhere/x.fgx", 1, kSaveKind_Compatibility));
  EXPECT_EQ(U(gLastDocumentFolder), QStringLiteral("/"));
  EXPECT_EQ(doc->m_saveKind, kSaveKind_Compatibility);
}

TEST_F(FilePromptTest, APathLongerThanAPromptTakesIsRefusedWithAMessage) {
  // The run of letters alone fills the capacity, so the folder and extension put the path over it
  // wherever the private folder lies.
  const QString longPath = Folder() + "/" + QString(kFilePromptPathCapacity, QLatin1Char('n')) + ".fgx";
  // Type 1 would have turned the kind to compatibility had the path been accepted, so the
  // unchanged kind below shows that the refusal comes before any change.
  EXPECT_FALSE(Save(longPath, 1, kSaveKind_Book));
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(U(boxes[0].message).contains("too long"));
  EXPECT_EQ(doc->m_saveKind, kSaveKind_Book);
  EXPECT_EQ(gLastDocumentFolder[0], 0);
}

TEST_F(FilePromptTest, SeveralFilesOpenInTheOrderChosenAndAFailureStopsNoOther) {
  const QByteArray book = doc->SerializeBook();
  ASSERT_GT(book.size(), 100);
  std::vector<std::u16string> paths;
  // The names are out of alphabetical order, so sorting them would be noticed, and the missing one
  // stands before the last, so stopping at the failure would leave "b.fg4" unopened.
  for (const char* name : {"c.fgx", "a.fgx", "missing.fgx", "b.fg4"}) {
    const QString path = Folder() + "/" + name;
    if (QByteArray(name) != "missing.fgx") {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(book);
    }
    paths.push_back(path.toStdU16String());
  }
  CFgxDocManager manager;
  // The manager now owns the template and with it the untitled document from SetUp. The fixture's
  // docs is null from here on, so the template is reached through the manager.
  manager.AddDocTemplate(std::move(docs));
  answer.paths = paths;
  manager.OnFileOpen();
  ASSERT_EQ(answer.seen.size(), 1u);
  EXPECT_TRUE(answer.seen[0].open);
  EXPECT_FALSE(TestReports_TakeMessageBoxes().empty()) << "the missing file is reported";
  CFGXDocTemplate* opened = manager.GetDocTemplate();
  ASSERT_EQ(opened->DocumentCount(), 4);  // the untitled one and three of the four
  EXPECT_EQ(opened->DocumentAt(1)->GetPathName(), Folder() + "/c.fgx");
  EXPECT_EQ(opened->DocumentAt(2)->GetPathName(), Folder() + "/a.fgx");
  EXPECT_EQ(opened->DocumentAt(3)->GetPathName(), Folder() + "/b.fg4");
  EXPECT_EQ(U(gLastDocumentFolder), Folder() + "/");

  // Cancel opens nothing and remembers nothing.
  gLastDocumentFolder[0] = 0;
  answer.cancel = true;
  manager.OnFileOpen();
  EXPECT_EQ(opened->DocumentCount(), 4);
  EXPECT_EQ(gLastDocumentFolder[0], 0);
}

TEST_F(FilePromptTest, NewDocumentsAreUniquelyTitledAndAStreamDocumentHasNoPath) {
  CFGXAppDoc* second = docs->OpenDocumentFile(QString(), true);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(doc->GetTitleText().isEmpty());
  EXPECT_NE(doc->GetTitleText(), second->GetTitleText());
  EXPECT_TRUE(second->GetPathName().isEmpty());

  const QByteArray book = doc->SerializeBook();
  StreamID stream = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
  ASSERT_EQ(StreamWriteBytes(stream, book.constData(), static_cast<uint32_t>(book.size())), 0);
  // Writing leaves the position at the end, so the stream is wound back for the document to be
  // read from its first byte.
  ASSERT_EQ(StreamSeekByte(stream, 0, 0), 0);
  CFGXAppDoc* fetched = docs->OpenDocumentFile(stream, QStringLiteral("Fetched Sketch.fgx"), true);
  ASSERT_NE(fetched, nullptr);
  EXPECT_EQ(fetched->GetTitleText(), QStringLiteral("Fetched Sketch.fgx"));
  EXPECT_TRUE(fetched->GetPathName().isEmpty()) << "its first Save asks where";
  // A zero stream gives no document, even with a title supplied.
  EXPECT_EQ(docs->OpenDocumentFile(StreamID{0}, QStringLiteral("none"), true), nullptr);

  // Starts as a real document, so the null found afterwards proves that the call writes its output
  // even when no open document matches. The upper-case "A.FGX" shows that the extension is
  // compared without regard to case.
  CFGXAppDoc* matching = doc;
  EXPECT_EQ(docs->MatchDocType(Folder() + "/A.FGX", &matching), CFGXDocTemplate::yesAttemptNative);
  EXPECT_EQ(matching, nullptr);
  EXPECT_EQ(docs->MatchDocType(Folder() + "/a.fg4", &matching), CFGXDocTemplate::yesAttemptForeign);
}

TEST(FilePromptHelpersTest, FoldersAndExtensionsOfNames) {
  // The folder is everything up to and including the last slash, so a path ending in a slash comes
  // back whole and a bare name gives an empty string.
  const std::pair<const char*, const char*> folders[] = {
      {"/a/b/c.fgx", "/a/b/"}, {"/c.fgx", "/"}, {"/", "/"}, {"c.fgx", ""}, {"/a/b/", "/a/b/"}, {"", ""}};
  for (const auto& [path, folder] : folders) EXPECT_EQ(StripToFolder(path), QString(folder)) << path;
  // Only the last extension of the last path component is replaced: the dot in "/a.b/shape"
  // belongs to a folder, and a leading dot as in ".hidden" starts a name, not an extension. A name
  // without an extension is returned as it is and gains none.
  const std::pair<const char*, const char*> names[] = {{"shape.fgx", "shape.html"},
                                                       {"/a.b/shape", "/a.b/shape"},
                                                       {"/a/.hidden", "/a/.hidden"},
                                                       {"a.svg.fgx", "a.svg.html"},
                                                       {"noext", "noext"}};
  for (const auto& [name, replaced] : names)
    EXPECT_EQ(ReplaceFileExtension(name, QStringLiteral("html")), QString(replaced)) << name;
}

}  // namespace
