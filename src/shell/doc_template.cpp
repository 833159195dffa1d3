/*
 * Creates, owns and closes the open documents, and asks the user for file names. The manager holds
 * one template and forwards to it; the template keeps each document in m_documents and brings new,
 * file and stream documents alike through Open, which undoes its work if loading fails. The file
 * prompt remembers separate folders for web exports and other files, and leaves the chosen format
 * in the document's m_saveKind.
 */
#include "shell/doc_template.h"

#include <QFileInfo>
#include <QMdiArea>
#include <algorithm>
#include <string>
#include <utility>

#include "books/book_file.h"
#include "books/file_util.h"
#include "port/file_chooser.h"
#include "port/front_end_app.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/stream.h"
#include "shell/cfgx_app.h"
#include "shell/main_frame.h"
#include "shell/resource_strings.h"
#include "sketch/sketch.h"
#include "shell/cfgx_doc.h"
#include "shell/cfgx_view.h"
#include "shell/child_frame.h"

namespace {

constexpr int32_t kUntitledCapacity = 64;

QString UntitledName() {
  char16_t name[kUntitledCapacity] = {};
  File_GenerateUniqueUntitledName(name, kUntitledCapacity);
  return QString::fromUtf16(name);
}

}  // namespace

CFGXDocTemplate::CFGXDocTemplate() = default;

// Closes the documents while the template's members still exist, since closing works on
// m_documents.
CFGXDocTemplate::~CFGXDocTemplate() { CloseAllDocuments(); }

CChildFrame* CFGXDocTemplate::CreateNewFrame(CFGXAppDoc* document) {
  auto* frame = new CChildFrame(document);
  if (m_pMdiArea) m_pMdiArea->addSubWindow(frame);
  frame->resize(640, 480);
  return frame;
}

// No path and no stream makes a new document; either one alone, or both, goes to OpenBook. A
// stream without a path is loaded but gets an untitled name.
CFGXAppDoc* CFGXDocTemplate::Open(const QString& path, StreamID stream, bool makeVisible) {
  m_documents.push_back(std::make_unique<CFGXAppDoc>(this));
  CFGXAppDoc* document = m_documents.back().get();
  CChildFrame* frame = CreateNewFrame(document);
  const bool made = path.isEmpty() && stream == 0 ? document->OnNewDocument() : document->OpenBook(path, stream);
  if (!made) {
    // The new frame goes; nothing else changes.
    frame->DestroyFrame();
    // The frame was built on the document, so it goes first. RemoveDocument only compares the
    // pointer, so a document that has already left the list does no harm.
    RemoveDocument(document);
    return nullptr;
  }
  if (path.isEmpty()) {
    document->SetTitle(UntitledName());
  } else {
    document->SetPathName(path);
    document->SetTitle(QFileInfo(path).fileName());
  }
  // Reached only after loading has succeeded, because the view is attached to the document's book.
  if (CFGXView* view = frame->GetView()) {
    view->OnInitialUpdate();
    view->AttachToBook(document->GetBook());
  }
  document->RebuildPageTabs();
  if (makeVisible) frame->ActivateFrame();
  return document;
}

CFGXAppDoc* CFGXDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
  return Open(path, 0, makeVisible);
}

CFGXAppDoc* CFGXDocTemplate::OpenDocumentStream(const QString& path, StreamID stream, bool makeVisible) {
  return Open(path, stream, makeVisible);
}

void CFGXDocTemplate::RemoveDocument(CFGXAppDoc* document) {
  const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                  [document](const std::unique_ptr<CFGXAppDoc>& d) { return d.get() == document; });
  if (found == m_documents.end()) return;
  // Ownership moves out before the erase, so the document is destroyed on return, when the list is
  // already consistent. A call back into RemoveDocument from its destructor finds no entry.
  std::unique_ptr<CFGXAppDoc> gone = std::move(*found);
  m_documents.erase(found);
}

// Relies on OnCloseDocument taking the document out of m_documents. The last element is fetched
// anew each time because closing changes the list.
void CFGXDocTemplate::CloseAllDocuments() {
  while (!m_documents.empty()) m_documents.back()->OnCloseDocument();
}

void CFgxDocManager::AddDocTemplate(std::unique_ptr<CFGXDocTemplate> docTemplate) {
  // There is room for one template: adding a second destroys the first, whose destructor closes
  // its documents.
  m_template = std::move(docTemplate);
}

// The empty path is what makes Open start a new document.
CFGXAppDoc* CFgxDocManager::OnFileNew() { return m_template ? m_template->OpenDocumentFile(QString(), true) : nullptr; }

CFGXAppDoc* CFgxDocManager::OpenDocumentFile(const QString& path, bool makeVisible) {
  return m_template ? m_template->OpenDocumentFile(path, makeVisible) : nullptr;
}

// ---- the file prompts

namespace {

// Where the web exports went last; the documents folder until the first one.
QString& LastWebExportFolder() {
  // Returned by reference, so DoPromptFileName can store the next folder by assigning to the call.
  static QString folder;
  if (folder.isEmpty()) {
    const std::string documents = Port_GetDocumentsFolder();
    folder = QString::fromStdString(documents);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  }
  return folder;
}

QString StripToFolder(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // Keeps the slash: "/a/b.html" gives "/a/". A path without a slash comes back whole.
  return slash < 0 ? path : path.left(slash + 1);
}

// The name with the text after its last "." (not its first character) replaced.
QString ReplaceFileExtension(const QString& name, const QString& extension) {
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // "plan.fgz" becomes "plan.html", but "/a/.rc" (slash 2, dot 3) and "dir.x/plan" (slash 5, dot
  // 3) stay as they are, as does a name without a dot.
  if (dot <= slash + 1) return name;
  return name.left(dot + 1) + extension;
}

std::pair<std::u16string, std::u16string> Type(int32_t descriptionId, const char* patterns) {
  return {Win_LoadResourceString(descriptionId).toStdU16String(), QString::fromLatin1(patterns).toStdU16String()};
}

void SetDialogFolder(const QString& folder) {
  // Cut to one unit less than the capacity, to leave room for the closing zero.
  const std::u16string units = folder.left(kAppPathCapacity - 1).toStdU16String();
  std::copy(units.begin(), units.end(), gFileDialogFolder);
  gFileDialogFolder[units.size()] = 0;
}

// The template's filter name and extension, from its document string.
void TemplateFilter(QString* name, QString* extension) {
  // The extension comes with its dot: DoPromptFileName puts "*" before it for the pattern and
  // drops the first character for the default suffix.
  const QStringList parts = Win_LoadResourceString(kIDS_DocumentType).split(QLatin1Char('\n'));
  *name = parts.value(3);
  *extension = parts.value(4);
}

}  // namespace

// Fills a chooser request, runs it and, for a save, records the chosen format in the document. The
// position of each entry in request.types matters, as selectedType is compared with it afterwards.
bool CFgxDocManager::DoPromptFileName(QString& fileName, int32_t titleId, bool open, CFGXDocTemplate*,
                                      CFGXAppDoc* document, QStringList* chosen) {
  Port_FileChooserRequest request;
  const QString title = Win_LoadResourceString(titleId);
  Porvane_Assert(!title.isEmpty(), 1, "CFgxDocManager::DoPromptFileName has no title string.");
  request.title = title.toStdU16String();
  request.open = open;
  if (!document && gFrontmostSketch)
    document = dynamic_cast<CFGXAppDoc*>(static_cast<Win_FrontEndDocument*>(gFrontmostSketch->frontEndDocument));
  const bool web = !open && document &&
                   (document->m_saveKind == kSaveKind_WebPage || document->m_saveKind == kSaveKind_ConstructionSpec);
  QString name = fileName;
  if (open) {
    request.types = {Type(kIDS_OpenDocumentType, "*.fgz;*.fgx;*.fg4"), Type(kIDS_AllFilesType, "*")};
  } else if (web) {
    request.types = {Type(kIDS_WebPageType, "*.html"), Type(kIDS_ConstructionSpecType, "*.json")};
    request.folder = LastWebExportFolder().toStdU16String();
    request.defaultSuffix = u"html";
    name = ReplaceFileExtension(name, QStringLiteral("html"));
  } else {
    QString filterName, extension;
    TemplateFilter(&filterName, &extension);
    request.types = {{filterName.toStdU16String(), (QStringLiteral("*") + extension).toStdU16String()},
                     Type(kIDS_CompatibilityType, "*.fgx")};
    // Pictures are offered once the program can write one of the selection.
    request.defaultSuffix = extension.mid(1).toStdU16String();
    if (document && document->m_loadedFormat == kDocFormat_Previous) request.selectedType = 1;
  }
  if (request.folder.empty() && gFileDialogFolder[0]) request.folder = gFileDialogFolder;
  // A proposed name with a folder starts there.
  const QFileInfo proposed(name);
  if (!name.isEmpty() && name.contains(QLatin1Char('/'))) {
    // Overrides both remembered folders, including the web export folder set above.
    request.folder = proposed.absolutePath().toStdU16String();
    request.name = proposed.fileName().toStdU16String();
  } else {
    request.name = name.toStdU16String();
  }

  QWidget* owner = theApp ? theApp->MainFrame() : nullptr;
  // On cancel the file name, the remembered folders and the document are all left untouched.
  if (!Win_RunFileChooser(owner, request)) return false;

  const QString first = QString::fromStdU16String(request.chosen.front());
  if (web)
    LastWebExportFolder() = StripToFolder(first);
  else
    SetDialogFolder(StripToFolder(first));
  fileName = first;
  if (chosen) {
    chosen->clear();
    for (const std::u16string& path : request.chosen) chosen->append(QString::fromStdU16String(path));
  }
  if (!open && document) {
    if (web) {
      document->m_saveKind = request.selectedType == 0 ? kSaveKind_WebPage : kSaveKind_ConstructionSpec;
    } else if (request.selectedType == 1) {
      document->m_saveKind = kSaveKind_Compatibility;
    } else {
      Porvane_Assert(request.selectedType == 0, 1, "CFgxDocManager::DoPromptFileName found an unknown file type.");
      document->m_saveKind = kSaveKind_Book;
      // The next save prompt then no longer preselects the compatibility type; choosing that type
      // leaves the loaded format alone.
      document->m_loadedFormat = kDocFormat_Current;
    }
  }
  return true;
}

void CFgxDocManager::OnFileOpen() {
  QString name;
  QStringList paths;
  if (!DoPromptFileName(name, kIDS_OpenTitle, true, nullptr, nullptr, &paths)) return;
  // Results are not looked at, so one file that fails to open does not keep the others from being
  // tried.
  for (const QString& path : paths) {
    if (theApp)
      theApp->OpenDocumentFile(path);
    else
      OpenDocumentFile(path, true);
  }
}
