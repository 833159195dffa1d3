/*
 * Makes, opens and closes documents, and runs the file prompts. An open from a path, from a stream
 * or from nothing goes through one routine, which lists the document and gives it a frame before
 * the book is read, and takes both away again when the reading fails. A prompt fills a chooser
 * request with types, a folder and a name. It then turns the answer into a remembered folder and,
 * for a save, into the document's save kind. Two folder buffers, one for web exports and one for
 * all else, carry a place from one prompt to the next.
 */
#include "shell/documents/doc_template.h"

#include <QFileInfo>
#include <QMdiArea>
#include <algorithm>
#include <string>
#include <utility>

#include "books/book_file.h"
#include "books/file_util.h"
#include "port/dialogs/file_chooser.h"
#include "port/front_end/front_end_app.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/stream.h"
#include "shell/app/fgx_app.h"
#include "shell/views/main_frame.h"
#include "shell/app/resource_strings.h"
#include "sketch/sketch.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "shell/documents/fgx_file_dialog.h"

namespace {

// 127 characters and the terminator.
constexpr int32_t kUntitledCapacity = 128;

}  // namespace

// A zero first character means that nothing is remembered yet; GetLastWebExportFolder tests just
// that.
char16_t gLastWebExportFolder[kAppPathCapacity] = {};

CFGXDocTemplate::CFGXDocTemplate() = default;

// Closing each document destroys its frames while the document still exists; letting the vector
// delete the documents would skip that step.
CFGXDocTemplate::~CFGXDocTemplate() { CloseAllDocuments(); }

// The template keeps no pointer to the frame. With an area, Qt makes the frame part of it; without
// one, the caller's pointer and the document's own frame list are what lead to it.
CChildFrame* CFGXDocTemplate::CreateNewFrame(CFGXAppDoc* document) {
  auto* frame = new CChildFrame(document);
  if (m_pMdiArea) m_pMdiArea->addSubWindow(frame);
  frame->resize(640, 480);
  return frame;
}

CFGXAppDoc* CFGXDocTemplate::Open(const QString& path, StreamID stream, const QString& name, bool makeVisible) {
  // The document joins the list before it has a book, so a search of the list during the load
  // meets it too; IsOpenElsewhere therefore skips the document that asks.
  m_documents.push_back(std::make_unique<CFGXAppDoc>(this));
  CFGXAppDoc* document = m_documents.back().get();
  // The frame comes before the book, so that views registered with the document by then are
  // repainted and recoloured by OpenBook itself.
  CChildFrame* frame = CreateNewFrame(document);
  // An empty path alone does not mean a new book: with a stream it means a fetched one, and
  // OpenBook then works without a path.
  const bool made = path.isEmpty() && stream == 0 ? document->OnNewDocument() : document->OpenBook(path, stream);
  if (!made) {
    // The new frame goes; nothing else changes.
    frame->DestroyFrame();
    // This deletes the document, so the frame has to go first and the pointer must not be used
    // afterwards.
    RemoveDocument(document);
    return nullptr;
  }
  if (stream != 0) {
    document->SetTitle(name);
  } else if (path.isEmpty()) {
    SetDefaultTitle(document);
  } else {
    // The path goes in before the title because SetTitle is the call that refreshes the frames; at
    // that moment both values are current.
    document->SetPathName(path);
    document->SetTitle(QFileInfo(path).fileName());
  }
  // This waits for the load, since GetBook has nothing to attach before it.
  if (CFGXView* view = frame->GetView()) {
    view->OnInitialUpdate();
    view->AttachToBook(document->GetBook());
  }
  document->RebuildPageTabs();
  if (makeVisible) frame->ActivateFrame();
  return document;
}

CFGXAppDoc* CFGXDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
  return Open(path, 0, QString(), makeVisible);
}

CFGXAppDoc* CFGXDocTemplate::OpenDocumentFile(StreamID stream, const QString& name, bool makeVisible) {
  // Open would take a zero stream with its empty path for a request to make a new book.
  if (stream == 0) return nullptr;
  return Open(QString(), stream, name, makeVisible);
}

// The result is one of two yes values. With a filter extension of ".fgz", "Plan.FGZ" is native and
// "notes.txt" foreign; a foreign file is still tried, and the reader decides whether it opens.
CFGXDocTemplate::Confidence CFGXDocTemplate::MatchDocType(const QString& path, CFGXAppDoc** matching) const {
  if (matching) *matching = nullptr;
  // A document that is open already is opened again as another document, not brought
  // forward: the second one comes up read-only under a copy's name.
  const QString extension = FilterExtension();
  if (!extension.isEmpty() && QFileInfo(path).fileName().endsWith(extension, Qt::CaseInsensitive))
    return yesAttemptNative;
  return yesAttemptForeign;
}

void CFGXDocTemplate::SetDefaultTitle(CFGXAppDoc* document) {
  if (!document) return;
  char16_t name[kUntitledCapacity] = {};
  // The buffer starts zeroed and its last element is held back, so fromUtf16 finds a terminator
  // even after a name of full length.
  File_GenerateUniqueUntitledName(name, kUntitledCapacity - 1);
  document->SetTitle(QString::fromUtf16(name));
}

// The resource string is a list of fields parted by line feeds, counted from 0. A missing field
// gives an empty string, not an error.
QString CFGXDocTemplate::FilterName() {
  return Win_LoadResourceString(kIDS_DocumentType).split(QLatin1Char('\n')).value(3);
}

QString CFGXDocTemplate::FilterExtension() {
  return Win_LoadResourceString(kIDS_DocumentType).split(QLatin1Char('\n')).value(4);
}

void CFGXDocTemplate::RemoveDocument(CFGXAppDoc* document) {
  const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                  [document](const std::unique_ptr<CFGXAppDoc>& d) { return d.get() == document; });
  if (found == m_documents.end()) return;
  // The pointer is moved out before the erase, so the document's destructor runs on leaving this
  // function, when the list no longer holds the entry.
  std::unique_ptr<CFGXAppDoc> gone = std::move(*found);
  m_documents.erase(found);
}

// The loop ends because OnCloseDocument leads to RemoveDocument, which shortens the list. The last
// entry is fetched anew each round, as the one before it has been deleted.
void CFGXDocTemplate::CloseAllDocuments() {
  while (!m_documents.empty()) m_documents.back()->OnCloseDocument();
}

// A template set earlier is destroyed here, and its destructor closes all its documents.
void CFgxDocManager::AddDocTemplate(std::unique_ptr<CFGXDocTemplate> docTemplate) {
  m_template = std::move(docTemplate);
}

CFGXAppDoc* CFgxDocManager::OnFileNew() { return m_template ? m_template->OpenDocumentFile(QString(), true) : nullptr; }

CFGXAppDoc* CFgxDocManager::OpenDocumentFile(const QString& path, bool makeVisible) {
  if (!m_template) return nullptr;
  CFGXAppDoc* matching = nullptr;
  // The template's own MatchDocType never answers noAttempt; the test serves a derived template
  // that overrides it to turn paths away.
  if (m_template->MatchDocType(path, &matching) == CFGXDocTemplate::noAttempt) return nullptr;
  return m_template->OpenDocumentFile(path, makeVisible);
}

// ---- the file prompts

QString StripToFolder(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // The slash stays in the result: "books/a.fgz" has it at 5, and left(6) gives "books/".
  return slash < 0 ? QString() : path.left(slash + 1);
}

QString ReplaceFileExtension(const QString& name, const QString& extension) {
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // One test covers three cases: no dot at all, a dot in a folder ("/a.b/plan": dot 2, slash 4)
  // and a dot that starts the name ("/a/.fgx": dot 3, slash 2). For "plan.fgz" the dot is at 4 and
  // the slash at -1, so "plan." is kept and extended.
  if (dot <= slash + 1) return name;
  return name.left(dot + 1) + extension;
}

namespace {

QString FolderText(const char16_t* folder) { return QString::fromUtf16(folder); }

// Remembers the folder of a chosen path. A folder that does not fit is not cut, for a cut
// path names another place: the folder remembered before stays.
void RememberFolder(char16_t (&buffer)[kAppPathCapacity], const QString& path) {
  const QString folder = StripToFolder(path);
  // A folder of exactly kAppPathCapacity characters is refused as well, since the terminator needs
  // the last element.
  if (folder.isEmpty() || folder.size() >= kAppPathCapacity) return;
  std::copy_n(folder.utf16(), folder.size(), buffer);
  buffer[folder.size()] = 0;
}

using FileType = std::pair<std::u16string, std::u16string>;

FileType Type(int32_t descriptionId, const char* patterns) {
  return {Win_LoadResourceString(descriptionId).toStdU16String(), QString::fromLatin1(patterns).toStdU16String()};
}

// Adds the template's file type (its filter name and "*" + its extension); the default
// extension is the template's extension without its dot.
void AppendTemplateFilter(std::vector<FileType>& types, std::u16string* defaultExtension) {
  const QString extension = CFGXDocTemplate::FilterExtension();
  types.emplace_back(CFGXDocTemplate::FilterName().toStdU16String(), (QStringLiteral("*") + extension).toStdU16String());
  // An extension of ".fgz" gives the pattern "*.fgz" and the suffix "fgz"; without a leading dot
  // the suffix is left as it was.
  if (defaultExtension && extension.startsWith(QLatin1Char('.'))) *defaultExtension = extension.mid(1).toStdU16String();
}

// The 0-based type that the chosen path means. Only the file name counts: a folder named
// "x.svg" says nothing of the file saved in it.
int32_t TypeMeant(const QString& path, const std::vector<FileType>& types, int32_t selected) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLower();
  // The extension may stand anywhere in the name, so "plan.fgx.bak" still matches "*.fgx". The
  // pattern "*" leaves an empty extension and matches nothing.
  const auto matches = [&](size_t type) {
    const QString pattern = QString::fromStdU16String(types[type].second);
    const QString extension = pattern.startsWith(QLatin1Char('*')) ? pattern.mid(1) : pattern;
    return !extension.isEmpty() && name.contains(extension.toLower());
  };
  // The selected type is tried first, which settles names that hold two extensions: "page.fgx.svg"
  // stays with whichever of the two was selected. With "*.fgx" selected, "page.svg" fails here and
  // is found by the search below.
  if (selected >= 0 && static_cast<size_t>(selected) < types.size() && matches(static_cast<size_t>(selected)))
    return selected;
  for (size_t type = 0; type < types.size(); ++type)
    if (matches(type)) return static_cast<int32_t>(type);
  return selected;
}

}  // namespace

QString GetLastWebExportFolder() {
  // When the documents folder is unknown or too long the buffer stays empty, and the next call
  // tries again.
  if (!gLastWebExportFolder[0]) {
    QString documents = QString::fromStdString(Port_GetDocumentsFolder());
    // RememberFolder keeps the text up to the last slash; without a closing one,
    // "/home/u/Documents" would be stored as "/home/u/".
    if (!documents.isEmpty() && !documents.endsWith(QLatin1Char('/'))) documents += QLatin1Char('/');
    RememberFolder(gLastWebExportFolder, documents);
  }
  return FolderText(gLastWebExportFolder);
}

bool CFgxDocManager::DoPromptFileName(QString& fileName, int32_t titleId, bool open, CFGXDocTemplate*,
                                      CFGXAppDoc* document, QStringList* chosen) {
  Port_FileChooserRequest request;
  const QString title = Win_LoadResourceString(titleId);
  Porvane_Assert(!title.isEmpty(), 1, "CFgxDocManager::DoPromptFileName has no title string.");
  request.title = title.toStdU16String();
  request.open = open;
  // The cast yields null when the front-end document is of another class; the prompt then runs as
  // for no document and sets no save kind.
  if (!document && gFrontmostSketch)
    document = dynamic_cast<CFGXAppDoc*>(static_cast<Win_FrontEndDocument*>(gFrontmostSketch->frontEndDocument));
  // This is settled before the save kind can change below, because it picks the type list, the
  // folder buffer and the meaning of the type index alike.
  const bool web = !open && document &&
                   (document->m_saveKind == kSaveKind_WebPage || document->m_saveKind == kSaveKind_ConstructionSpec);
  QString name = fileName;
  if (open) {
    request.types = {Type(kIDS_OpenDocumentType, "*.fgz;*.fgx;*.fg4"), Type(kIDS_AllFilesType, "*")};
    request.mustExist = true;
  } else if (web) {
    request.types = {Type(kIDS_WebPageType, "*.html"), Type(kIDS_ConstructionSpecType, "*.json")};
    request.defaultSuffix = u"html";
    // Web pages go where the last one went, whatever folder the document came from.
    name = ReplaceFileExtension(name.mid(name.lastIndexOf(QLatin1Char('/')) + 1), QStringLiteral("html"));
    request.folder = GetLastWebExportFolder().toStdU16String();
  } else {
    // The order of these entries is fixed: 0, 1 and 2 are read back as book, compatibility and
    // picture after the prompt.
    AppendTemplateFilter(request.types, &request.defaultSuffix);
    request.types.push_back(Type(kIDS_CompatibilityType, "*.fgx"));
    // The picture of the page is written as SVG here, under its own type.
    request.types.push_back(Type(kIDS_PictureType, "*.svg"));
    if (document && document->m_loadedFormat == kDocFormat_Previous) {
      // A document read from the previous major format is offered that format again.
      request.selectedType = 1;
      name = ReplaceFileExtension(name, QStringLiteral("fgx"));
    }
  }
  // The general folder is only a fallback; a proposed name that carries a folder replaces it just
  // below.
  if (request.folder.empty() && gLastDocumentFolder[0]) request.folder = gLastDocumentFolder;
  // A proposed name with a folder starts there.
  if (!web && name.contains(QLatin1Char('/'))) {
    const QFileInfo proposed(name);
    request.folder = proposed.absolutePath().toStdU16String();
    request.name = proposed.fileName().toStdU16String();
  } else {
    request.name = name.toStdU16String();
  }

  QWidget* owner = theApp ? theApp->MainFrame() : nullptr;
  if (!Win_RunFileChooser(owner, request, &CFgxFileDialog::RunRequest)) return false;
  // All paths are checked before anything is stored, so one that is too long refuses the whole
  // answer and leaves the name, folders and save kind alone.
  for (const std::u16string& path : request.chosen) {
    // The file dialog refuses such paths; an answer from elsewhere is refused here.
    if (path.size() >= static_cast<size_t>(kFilePromptPathCapacity)) {
      Win_MessageBox(QStringLiteral("The path is too long.\nChoose a shorter name or another folder."),
                     kMB_OK | kMB_ICONEXCLAMATION, owner);
      return false;
    }
  }

  // This needs at least one chosen path whenever the chooser reports success.
  const QString first = QString::fromStdU16String(request.chosen.front());
  RememberFolder(web ? gLastWebExportFolder : gLastDocumentFolder, first);
  fileName = first;
  if (chosen) {
    chosen->clear();
    for (const std::u16string& path : request.chosen) chosen->append(QString::fromStdU16String(path));
  }
  if (!open && document) {
    const int32_t type = TypeMeant(first, request.types, request.selectedType);
    if (web) {
      document->m_saveKind = type == 0 ? kSaveKind_WebPage : kSaveKind_ConstructionSpec;
    } else if (type == 0) {
      document->m_saveKind = kSaveKind_Book;
      // The format is reset with the kind, so the next save prompt no longer preselects the
      // compatibility type. Choosing type 1 or 2 leaves the format as it was.
      document->m_loadedFormat = kDocFormat_Current;
    } else if (type == 1) {
      document->m_saveKind = kSaveKind_Compatibility;
    } else if (type == 2) {
      document->m_saveKind = kSaveKind_Picture;
    } else {
      Porvane_Assert(false, 1, "CFgxDocManager::DoPromptFileName found an unknown file type.");
    }
  }
  return true;
}

void CFgxDocManager::OnFileOpen() {
  QString name;
  QStringList paths;
  if (!DoPromptFileName(name, kIDS_OpenTitle, true, nullptr, nullptr, &paths)) return;
  // With an application object each path goes through it; otherwise this manager's template opens
  // the path. Neither result is looked at.
  for (const QString& path : paths) {
    if (theApp)
      theApp->OpenDocumentFile(path);
    else
      OpenDocumentFile(path, true);
  }
}
